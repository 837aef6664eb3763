/*
 * Reports SVG devices as unavailable and makes none, returning null.
 */
#include "platform/svg_device.h"

bool SvgDevicesAvailable() { return false; }

std::unique_ptr<QPaintDevice> MakeSvgDevice(QIODevice&, QSize, int) { return nullptr; }
