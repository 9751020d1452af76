// A program that borrows another program's unit.
#include "programs/hyphen/change_word.h"
#include "programs/dresko/verdict_cache.h"
