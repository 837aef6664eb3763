#include "platform/picture_platform.h"

const char* PicturePlatformName() { return "offscreen"; }
