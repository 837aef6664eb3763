/*
 * Makes HandledInputEvent take the time handling begins, not the stamp.
 */
#include "platform/system/input_time.h"

bool InputStampsArePrecise() { return false; }
