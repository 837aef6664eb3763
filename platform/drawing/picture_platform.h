#pragma once

// The window system's platform that a program showing no window draws its pictures on: one
// that needs no display and has the system's fonts (offscreen on Linux; on Windows the windows
// platform itself, whose fonts are the system's, while its offscreen one has none).
const char* PicturePlatformName();
