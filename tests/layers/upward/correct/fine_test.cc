// Tests may include test support.
#include "tests/support/vt_screen.h"
