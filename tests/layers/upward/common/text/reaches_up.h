// A text unit that reaches the floor of the correction programs.
#include "common/console/stream.h"
#include "correct/editor.h"
