#pragma once

#include <memory>
#include <string>

#include "platform/base/dc.h"
#include "platform/base/dialog_template.h"
#include "platform/base/geometry.h"
#include "platform/drawing/pdf_document_info.h"
#include "platform/drawing/picture_format.h"

// Pictures drawn as windows are painted and written to files: PNG images, SVG drawings and
// PDF documents.

class QFont;
struct PictureGraphicsCore;

// What drawing pictures needs of the window system in a program that shows no window: while
// one lives, fonts can be measured and pictures drawn, with or without a display, and always
// alike. A program with a TApplication needs none.
class PictureGraphics {
  public:
    PictureGraphics();
    ~PictureGraphics();
    PictureGraphics(const PictureGraphics&) = delete;
    PictureGraphics& operator=(const PictureGraphics&) = delete;

  private:
    std::unique_ptr<PictureGraphicsCore> core_;
};

// The size in pixels of the client area of a dialog built on a template.
TSize DialogClientSize(const DialogTemplate& tpl);

struct PictureCore;

// A drawing context over a picture that is written to a file. Coordinates are pixels at 96 per
// inch; the context's font is that of a dialog template, so that what a window of that
// template paints comes out alike, pixel for pixel in a PNG. A PNG or SVG holds one picture; a
// PDF holds one page and one more for each NewPage. The file is written through the results
// files' handle (TextFile), so its failures come as the same I/O result codes.
class PictureDC final : public TDC {
  public:
    // A picture of size pixels; a PDF's pages have that size.
    PictureDC(PictureFormat format, TSize size, const DialogTemplate& fontOf);
    // A PDF of A4 pages, 794 x 1123 pixels each.
    static std::unique_ptr<PictureDC> A4Document(const DialogTemplate& fontOf);
    ~PictureDC() override;

    // Creates the file (or empties it) and starts the picture; nothing can be drawn before.
    // Returns the I/O result code.
    int Open(const std::string& path);
    // PDF: the document's title, author, subject and creator, once it is open.
    void SetDocumentInfo(const PdfDocumentInfo& info);
    // PDF: ends the page and starts the next one.
    void NewPage();
    // Whatever is drawn from now on lands moved by (x, y).
    void SetViewportOrg(int x, int y);
    // The font from now on: that of a dialog template as it is, or in another height in
    // pixels, bold or not. Pen, brush, mode and alignment go back to the context's defaults.
    void SetFont(const DialogTemplate& tpl);
    void SetFont(const DialogTemplate& tpl, int pixelHeight, bool bold);
    // Ends the picture and writes the rest of the file. Returns the I/O result code of the
    // first failure of the whole writing, or 0.
    int Close();
    TSize Size() const { return size_; }

    void SelectPen(const TPen* pen) override;
    void SelectBrush(const TBrush* brush) override;
    void SetROP2(Rop2 mode) override;
    void SetTextAlign(unsigned align) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    TSize GetTextExtent(const std::string& text) override;

  private:
    PictureDC(PictureFormat format, TSize size, const DialogTemplate& fontOf, bool a4);
    void setFont(const QFont& font);

    PictureFormat format_;
    TSize size_;
    bool a4_;
    std::unique_ptr<PictureCore> core_;
};
