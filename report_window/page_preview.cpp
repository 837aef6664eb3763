/*
 * Shows one record's page inside a widget, painting it through PaintPages into an image and
 * copying that image to the screen. Show, SetZoom and, when fitting, a resize drop the image; the
 * next paint event builds it again at the scale then in force.
 */
#include "report_window/page_preview.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "report_window/page_painting.h"

namespace {
constexpr int kBorder = 12;
}

PagePreview::PagePreview(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Vista previa de la página"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 280);
}

void PagePreview::Show(const ReportFile& file) {
    file_ = file;
    page_ = QImage();
    if (file_.pages > 0)
        setAccessibleDescription(QStringLiteral("Página del registro %1").arg(file_.first + 1));
    else
        setAccessibleDescription(QStringLiteral("Ningún registro elegido"));
    update();
}

void PagePreview::SetZoom(int percent) {
    zoom_ = percent;
    page_ = QImage();
    if (zoom_ > 0) {
        // The minimum size makes room for the page and its borders: at 150 per cent, 1191 + 24 by
        // 1684 + 24 pixels.
        setMinimumSize(static_cast<int>(kPageWidth * zoom_ / 100.0) + 2 * kBorder,
                       static_cast<int>(kPageHeight * zoom_ / 100.0) + 2 * kBorder);
    } else {
        setMinimumSize(200, 280);
    }
    updateGeometry();
    update();
}

double PagePreview::Scale() const {
    if (zoom_ > 0) return zoom_ / 100.0;
    // The tighter of the two directions decides, so the whole page fits; the lower limit keeps the
    // scale positive when the widget is smaller than its borders.
    return std::max(0.05, std::min((width() - 2.0 * kBorder) / kPageWidth,
                                   (height() - 2.0 * kBorder) / kPageHeight));
}

void PagePreview::resizeEvent(QResizeEvent*) {
    // At a fixed zoom the page does not depend on the widget's size, so its image is kept.
    if (zoom_ == 0) page_ = QImage();
}

void PagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (file_.pages == 0) return;
    const double scale = Scale();
    const QSize size(static_cast<int>(kPageWidth * scale), static_cast<int>(kPageHeight * scale));
    const qreal ratio = devicePixelRatioF();
    // The size is compared in device pixels, so moving to a screen of another pixel ratio also
    // redraws the page.
    if (page_.isNull() || page_.size() != size * ratio) {
        page_ = QImage(size * ratio, QImage::Format_RGB32);
        page_.setDevicePixelRatio(ratio);
        page_.fill(Qt::white);
        QPainter pagePainter(&page_);
        pagePainter.setRenderHint(QPainter::Antialiasing);
        pagePainter.setRenderHint(QPainter::TextAntialiasing);
        pagePainter.scale(scale, scale);
        PaintPages(pagePainter, {file_}, {}, {});
    }
    const int x = std::max(kBorder, (width() - size.width()) / 2);
    painter.drawImage(QPoint(x, kBorder), page_);
}
