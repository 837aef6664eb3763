/*
 * Draws a picture and saves it as PNG, SVG or PDF through the same drawing calls. Open creates the
 * file and the context that suits the format, the drawing methods pass their calls to that
 * context, and Close completes the output and returns an I/O code. A PNG is painted in memory and
 * an SVG kept as text, both written at Close, while a PDF goes through Qt's writer. Their bytes
 * share one device, which gathers them into pieces and remembers the first write error.
 */
#include "platform/drawing/picture_dc.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/base/template_font.h"
#include "platform/drawing/painter_dc.h"
#include "platform/drawing/pdf_dc.h"
#include "platform/drawing/pdf_document_info.h"
#include "platform/drawing/picture_platform.h"
#include "platform/drawing/svg_dc.h"
#include "platform/files/text_file.h"

namespace {

constexpr int kDotsPerInch = 96;

// The picture's bytes on their way to the file, in pieces of a useful size. The first failed
// write of the file is kept and ends the writing.
class FileDevice final : public QIODevice {
  public:
    explicit FileDevice(TextFile& file) : file_(file) {}
    int Code() const { return code_; }
    // The last bytes written and how many were written in all.
    const std::string& Tail() const { return tail_; }
    // Counts bytes still held back too, so it is the offset at which the next byte will stand in
    // the file.
    std::uint64_t Total() const { return total_; }
    // Writes what is still held back; returns the I/O result code of the whole writing.
    int Flush() {
        // After a failure the held bytes are dropped without another attempt, so the code stays
        // that of the first failure.
        if (code_ == IoCode::Ok && !pending_.empty()) code_ = file_.Write(pending_);
        pending_.clear();
        return code_;
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (code_ != IoCode::Ok) return -1;
        pending_.append(data, static_cast<std::size_t>(size));
        total_ += static_cast<std::uint64_t>(size);
        tail_.append(data, static_cast<std::size_t>(size));
        // Trimming only past 8192 bytes, down to 4096, avoids moving the text on each small write
        // and still leaves the last 4096 bytes for finding a PDF's trailer.
        if (tail_.size() > 2 * kTail) tail_.erase(0, tail_.size() - kTail);
        if (pending_.size() >= kPiece && Flush() != IoCode::Ok) return -1;
        return size;
    }

  private:
    static constexpr std::size_t kPiece = 256 * 1024;
    static constexpr std::size_t kTail = 4096;
    TextFile& file_;
    std::string pending_;
    std::string tail_;
    std::uint64_t total_ = 0;
    int code_ = IoCode::Ok;
};

// The program name and platform for an application made only for drawing: a platform that
// needs no display, so that pictures do not depend on one.
int graphicsArgc = 3;
// Qt keeps referring to the argument count and array while the application lives, so they are
// static and writable.
char graphicsName[] = "vadov";
char graphicsPlatformOption[] = "-platform";
char* graphicsArgv[] = {graphicsName, graphicsPlatformOption,
                        const_cast<char*>(PicturePlatformName()), nullptr};

}  // namespace

struct PictureGraphicsCore {
    // Stays null when the program already had an application; the destructor then has nothing to
    // undo.
    std::unique_ptr<QGuiApplication> qt;
    QtMessageHandler previousHandler = nullptr;
};

namespace {
// Qt's notes on its own set-up (a missing runtime directory, say) are not the program's
// messages; only its errors are shown.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
}  // namespace

PictureGraphics::PictureGraphics() : core_(new PictureGraphicsCore) {
    if (QCoreApplication::instance() != nullptr) return;
    // Installed before the application is made, so that messages from its start-up are filtered
    // too.
    core_->previousHandler = qInstallMessageHandler(QtErrorsOnly);
    core_->qt = std::make_unique<QGuiApplication>(graphicsArgc, graphicsArgv);
}

PictureGraphics::~PictureGraphics() {
    if (!core_->qt) return;
    // The application goes first, so that messages from its shutdown still meet the filter.
    core_->qt.reset();
    qInstallMessageHandler(core_->previousHandler);
}

TSize DialogClientSize(const DialogTemplate& tpl) {
    const PixelRect r = DialogUnitsToPixels(BaseUnitsOf(tpl), tpl.x, tpl.y, tpl.cx, tpl.cy);
    return TSize{r.width, r.height};
}

// A PNG is painted as the window paints; a PDF and an SVG are drawn by vector contexts.
struct PictureCore {
    // Members are destroyed in reverse order: the painter before the image and the PDF writer it
    // may paint on, the writer before its device, and the device before the file it refers to.
    explicit PictureCore(const QFont& f) : device(file), font(f) {}
    TextFile file;
    FileDevice device;
    QFont font;
    QImage image;
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    std::unique_ptr<PainterDC> raster;
    std::unique_ptr<VectorDC> vector;
    SvgDC* svg = nullptr;  // the vector context when it is an SVG's
    TDC* dc = nullptr;     // the context drawn on, once the picture is open
    std::optional<PdfDocumentInfo> info;
};

PictureDC::PictureDC(PictureFormat format, TSize size, const DialogTemplate& fontOf)
    : PictureDC(format, size, fontOf, false) {}

PictureDC::PictureDC(PictureFormat format, TSize size, const DialogTemplate& fontOf, bool a4)
    : format_(format), size_(size), a4_(a4), core_(new PictureCore(TemplateFont(fontOf))) {}

std::unique_ptr<PictureDC> PictureDC::A4Document(const DialogTemplate& fontOf) {
    // 210 x 297 mm at 96 pixels per inch.
    return std::unique_ptr<PictureDC>(
        new PictureDC(PictureFormat::Pdf, TSize{794, 1123}, fontOf, true));
}

PictureDC::~PictureDC() {
    // The contexts draw on the painter, so they go before it ends. Bytes still held back are
    // written by Close, not here.
    core_->dc = nullptr;
    core_->raster.reset();
    core_->vector.reset();
    if (core_->painter.isActive()) core_->painter.end();
}

int PictureDC::Open(const std::string& path) {
    const int code = core_->file.Create(path);
    if (code != IoCode::Ok) return code;
    core_->device.open(QIODevice::WriteOnly);
    switch (format_) {
        case PictureFormat::Png:
            core_->image = QImage(QSize(size_.cx, size_.cy), QImage::Format_RGB32);
            // A new image has undefined pixels, so the background must be filled before painting.
            core_->image.fill(Qt::white);
            core_->painter.begin(&core_->image);
            core_->raster = std::make_unique<PainterDC>(core_->painter, core_->font);
            core_->dc = core_->raster.get();
            break;
        case PictureFormat::Svg: {
            auto svg = std::make_unique<SvgDC>(size_, core_->font);
            // A second, typed pointer to the same context, because Close needs the SVG's text; the
            // vector member owns it.
            core_->svg = svg.get();
            core_->vector = std::move(svg);
            core_->dc = core_->vector.get();
            break;
        }
        case PictureFormat::Pdf: {
            core_->pdf = std::make_unique<QPdfWriter>(&core_->device);
            core_->pdf->setCreator(QStringLiteral("vadov"));
            // Makes one painter unit one pixel; set before the painter begins, which is when it
            // takes the device's scale.
            core_->pdf->setResolution(kDotsPerInch);
            // The page size is in points, 72 to the inch: 400 pixels become 400 * 72 / 96 = 300
            // points.
            const QPageSize page =
                a4_ ? QPageSize(QPageSize::A4)
                    : QPageSize(
                          QSizeF(size_.cx * 72.0 / kDotsPerInch, size_.cy * 72.0 / kDotsPerInch),
                          QPageSize::Point, QString(), QPageSize::ExactMatch);
            // Without margins the painter's origin is the corner of the page.
            core_->pdf->setPageLayout(
                QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            core_->painter.begin(core_->pdf.get());
            core_->vector = std::make_unique<PdfDC>(core_->painter, core_->font);
            core_->dc = core_->vector.get();
            break;
        }
    }
    return IoCode::Ok;
}

void PictureDC::SetDocumentInfo(const PdfDocumentInfo& info) {
    // Kept until Close, which appends it to the finished PDF, so it may be set before or after
    // Open.
    core_->info = info;
    if (core_->pdf) core_->pdf->setTitle(QString::fromStdString(info.title));
}

void PictureDC::NewPage() {
    if (!core_->pdf || !core_->painter.isActive()) return;
    // Finishing first puts anything the context still holds on the old page.
    core_->vector->Finish();
    core_->pdf->newPage();
}

void PictureDC::SetViewportOrg(int x, int y) {
    if (core_->vector) {
        core_->vector->SetOrigin(x, y);
        return;
    }
    // The origin replaces the former one instead of adding to it: 10 and then 20 gives 20, not 30.
    core_->painter.resetTransform();
    core_->painter.translate(x, y);
}

void PictureDC::SetFont(const DialogTemplate& tpl) { setFont(TemplateFont(tpl)); }

void PictureDC::SetFont(const DialogTemplate& tpl, int pixelHeight, bool bold) {
    QFont font = TemplateFont(tpl);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    setFont(font);
}

void PictureDC::setFont(const QFont& font) {
    // Before Open this only stores the font, which Open then gives to the new context.
    core_->font = font;
    if (core_->vector) {
        core_->vector->SetFont(font);
    } else if (core_->raster) {
        // A raster context takes its font when built, so a new one replaces it on the same
        // painter. It starts with the default pen, brush, mode, alignment and position: select
        // those after the font.
        core_->raster = std::make_unique<PainterDC>(core_->painter, core_->font);
        core_->dc = core_->raster.get();
    }
}

int PictureDC::Close() {
    // A picture never opened, or already closed, has nothing to write and counts as a success.
    if (!core_->file.IsOpen()) return IoCode::Ok;
    if (core_->vector) core_->vector->Finish();
    // The SVG's text is taken after Finish and before its context is destroyed below.
    if (core_->svg) {
        const std::string text = core_->svg->Text();
        core_->device.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Drawing calls after this point are ignored instead of reaching a destroyed context.
    core_->dc = nullptr;
    core_->raster.reset();
    core_->svg = nullptr;
    core_->vector.reset();
    // Ending the painter makes Qt write the rest of the PDF, including the trailer that the
    // information update has to find in the device's tail.
    if (core_->painter.isActive()) core_->painter.end();
    if (core_->pdf && core_->info) {
        const std::string update =
            PdfInfoUpdate(core_->device.Tail(), core_->device.Total(), *core_->info);
        core_->device.write(update.data(), static_cast<qint64>(update.size()));
    }
    // The image is encoded only if no write has failed. The code is checked again afterwards to
    // tell an encoder's failure, reported here as a write error, from a failed file write, whose
    // own code is returned below.
    if (format_ == PictureFormat::Png && core_->device.Code() == IoCode::Ok &&
        !core_->image.save(&core_->device, "PNG") && core_->device.Code() == IoCode::Ok) {
        core_->file.Close();
        return IoCode::WriteError;
    }
    // The held bytes must reach the file before it is closed.
    const int written = core_->device.Flush();
    core_->device.close();
    const int closed = core_->file.Close();
    // A write error takes precedence over the result of closing, since it came first.
    return written != IoCode::Ok ? written : closed;
}

// Until the picture is open nothing is drawn, but texts are measured in its font.
void PictureDC::SelectPen(const TPen* pen) {
    if (core_->dc) core_->dc->SelectPen(pen);
}
void PictureDC::SelectBrush(const TBrush* brush) {
    if (core_->dc) core_->dc->SelectBrush(brush);
}
void PictureDC::SetROP2(Rop2 mode) {
    if (core_->dc) core_->dc->SetROP2(mode);
}
void PictureDC::SetTextAlign(unsigned align) {
    if (core_->dc) core_->dc->SetTextAlign(align);
}
void PictureDC::Rectangle(int left, int top, int right, int bottom) {
    if (core_->dc) core_->dc->Rectangle(left, top, right, bottom);
}
void PictureDC::MoveTo(int x, int y) {
    if (core_->dc) core_->dc->MoveTo(x, y);
}
void PictureDC::LineTo(int x, int y) {
    if (core_->dc) core_->dc->LineTo(x, y);
}
void PictureDC::TextOut(int x, int y, const std::string& text) {
    if (core_->dc) core_->dc->TextOut(x, y, text);
}
TSize PictureDC::GetTextExtent(const std::string& text) {
    if (core_->dc) return core_->dc->GetTextExtent(text);
    // Also reached after Close, when the context is gone but the font remains.
    const QFontMetrics metrics(core_->font);
    return TSize{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}
