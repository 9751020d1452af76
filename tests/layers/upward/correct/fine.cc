// A correction unit that keeps to its floor and the ones below.
#include "correct/fine.h"
#include "syllable/check.h"
#include "platform/platform.h"
