#include "platform/svg_device.h"

#include <QSvgGenerator>

bool SvgDevicesAvailable() { return true; }

std::unique_ptr<QPaintDevice> MakeSvgDevice(QIODevice& output, QSize size, int dotsPerInch) {
    auto svg = std::make_unique<QSvgGenerator>();
    // The generator does not own output, which must outlive the painting.
    svg->setOutputDevice(&output);
    svg->setSize(size);
    // With equal view box and size, one drawing unit is one pixel.
    svg->setViewBox(QRect(QPoint(0, 0), size));
    svg->setResolution(dotsPerInch);
    return svg;
}
