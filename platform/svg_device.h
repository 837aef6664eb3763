#pragma once

#include <QIODevice>
#include <QPaintDevice>
#include <QSize>
#include <memory>

// SVG drawings, where the build has Qt's SVG module (not on Windows, whose Qt has only the base
// modules).

// The I/O result code of a picture that asks for SVG where there is none (the classic
// "invalid function").
inline constexpr int kSvgUnavailable = 1;

bool SvgDevicesAvailable();
// A paint device that writes an SVG drawing of size pixels at dotsPerInch to output; null where
// SVG is unavailable.
std::unique_ptr<QPaintDevice> MakeSvgDevice(QIODevice& output, QSize size, int dotsPerInch);
