/*
 * Returns a string literal, so the caller never frees it.
 */
#include "platform/drawing/picture_platform.h"

const char* PicturePlatformName() { return "offscreen"; }
