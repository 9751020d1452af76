// HYPHEN's loop over the records waiting in the input's buffer
// (text::RecordsAhead): the records whose words stay as they are go out
// together, as the bytes they are, up to a word that changes, which goes
// out with its capitals put back, as TXTOUT writes a changed word.
#ifndef SUITE_PROGRAMS_HYPHEN_CHANGE_AHEAD_H_
#define SUITE_PROGRAMS_HYPHEN_CHANGE_AHEAD_H_

#include <cstdint>

#include "common/console/stream.h"
#include "common/text/fields.h"
#include "programs/hyphen/change_memo.h"

namespace hyphen {

// Changes and writes the records waiting in input, taking them; each is
// counted in words_read as next_word counts it, and in altered when a
// change applied to its word.  False, with nothing taken or written,
// when the next record is of another kind (which next_word reads).
// blocks: where the fields are not selected, records are seen 64 bytes
// at a time wherever they can be (tests hold the two ways side by side).
bool change_records_ahead(console::Stream& input, console::Stream& output,
                          text::MarkerList markers, ChangeMemo& changes, int32_t& words_read,
                          int32_t& altered, bool blocks = true);

}  // namespace hyphen

#endif  // SUITE_PROGRAMS_HYPHEN_CHANGE_AHEAD_H_
