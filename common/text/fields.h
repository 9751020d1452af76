// Field selection: the markers of a marker field file, and whether the
// word of the current record lies in one of those fields.
#ifndef SUITE_COMMON_TEXT_FIELDS_H_
#define SUITE_COMMON_TEXT_FIELDS_H_

#include <string_view>

#include "common/text/pool.h"
#include "common/text/unicode.h"
#include "common/text/wordstream.h"

namespace text {

// A list of markers in the pool: each node is a record of two links, the
// address of the marker's pool text and the address of the
// next node.  The list is the address of its first node; 0 is the empty
// list, which selects every field.
using MarkerList = PoolAddress;
constexpr unsigned marker_node_links = 2;
// A marker keeps at most 99 characters, its backslash included, whatever
// their bytes; its buffers hold marker_bytes, room for that many of the
// longest UTF-8 sequence.  A longer name keeps its first 99 characters.
// Markers are kept and compared in NFC, the list's and the text's alike.
constexpr int marker_capacity = 100;
constexpr int marker_bytes = marker_capacity * unicode::max_sequence;

inline const char* marker_text(PoolAddress node) { return pool_text(pool_link(node, 0)); }
inline PoolAddress next_marker(PoolAddress node) { return pool_link(node, 1); }

// Loads the markers of the file called name.  With no name it asks for
// one ("<RETURN> for all fields").  When the answers are redirected the
// name is repeated once the file has opened.  An empty name gives the
// empty list.
MarkerList load_marker_fields(const char* name);

// The same for a name taken from a setup file: an empty line prints that
// every field will be checked, any other that its markers are loaded
// from it; the name, no answer of the standard input, is not repeated.
MarkerList load_marker_fields_from_setup(const char* line);

// 1 when the word of record is to be worked on.  A record that carries
// markers sets the selection by the last of them; one without keeps the
// selection of the field in force, which starts at 0 when the program
// starts and carries over from one input file to the next.
int field_selected(MarkerList markers, const WordRecord& record);

// The same answer, and the same selection carried on, without the pool
// copy of the marker in force that field_selected makes and frees again.
// That copy costs a search of the pool, which grows with what the pool
// holds (a list of many markers), and it moves the place where the next
// text is put; only a program that puts texts into the pool while it
// reads (VORBEX and QUIMAL, whose list updates report the pool) needs
// field_selected.  DRESKO and HYPHEN fill their pool before the first
// word and use this.
int field_selected_without_pool_copy(MarkerList markers, const WordRecord& record);

// The same answer and selection for a record seen ahead, by the marker
// in force it names (RecordAhead::marker_in_force: the last backslash of
// its marker text and the name after it), empty for a record that
// carries no marker.
int field_selected_by_marker(MarkerList markers, std::string_view in_force);

}  // namespace text

#endif  // SUITE_COMMON_TEXT_FIELDS_H_
