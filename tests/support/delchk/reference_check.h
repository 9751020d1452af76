// The delimiter check written plainly: one recursive call per open
// delimiter, whole lines kept and cut only when shown.  Kept for the tests
// and the fuzz target as the yardstick of Checker's stack of levels.
#ifndef SUITE_TESTS_SUPPORT_DELCHK_REFERENCE_CHECK_H_
#define SUITE_TESTS_SUPPORT_DELCHK_REFERENCE_CHECK_H_

#include <string>

#include "programs/delchk/delimiters.h"

namespace delchk {

// The report that Checker::check_file writes for `input`.
std::string plain_check_report(const DelimiterLists& lists, const std::string& input);

}  // namespace delchk

#endif  // SUITE_TESTS_SUPPORT_DELCHK_REFERENCE_CHECK_H_
