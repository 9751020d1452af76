// The sizes of DRESKO's tables: its ONC description's token storage and
// the text space of its orthography change table.
#ifndef SUITE_PROGRAMS_DRESKO_SIZES_H_
#define SUITE_PROGRAMS_DRESKO_SIZES_H_

namespace dresko {

constexpr int kOncTextSpace = 5000;
constexpr int kOncTokenSlots = 2500;
constexpr int kChangeSpace = 5000;

}  // namespace dresko

#endif  // SUITE_PROGRAMS_DRESKO_SIZES_H_
