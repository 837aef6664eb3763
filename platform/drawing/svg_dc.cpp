/*
 * Builds the SVG document by appending text to one string, body_. The constructor writes the root
 * element's opening tag with size, font family and line defaults, and each Draw method then adds
 * whole elements in painting order, so that later ones cover earlier ones. The root stays open in
 * body_: its end tag goes only into the copy that Text() returns.
 */
#include "platform/drawing/svg_dc.h"

#include <QFontInfo>
#include <charconv>
#include <cmath>

#include "platform/base/qt_bridge.h"

namespace {

// std::to_chars ignores the locale, so the decimal sign is always a point. It writes no
// terminating zero, hence the append up to end.
void AppendNumber(std::string& out, double value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Coordinates to a hundredth of a pixel, as short as they can be written.
void AppendPoint(std::string& out, VectorPoint p) {
    AppendNumber(out, std::round(p.x * 100) / 100);
    out += ' ';
    AppendNumber(out, std::round(p.y * 100) / 100);
}

void AppendColour(std::string& out, TColor c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '#';
    for (const std::uint8_t v : {c.red, c.green, c.blue}) {
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
}

// Text as XML character data: markup characters escaped, and the control characters XML does
// not allow left out.
void AppendEscaped(std::string& out, const std::string& text) {
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // The cast keeps the bytes of UTF-8 letters, which are negative where char is
                // signed and would otherwise be dropped as control characters. Line breaks are
                // left out too.
                if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') out += ch;
        }
    }
}

void AppendValue(std::string& out, double value) { AppendNumber(out, value); }
void AppendValue(std::string& out, TColor value) { AppendColour(out, value); }

// name="value", after a space.
template <typename Value>
void AppendAttribute(std::string& out, const char* name, Value value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendValue(out, value);
    out += '"';
}

}  // namespace

void SvgDC::AppendStroke(std::string& out, Stroke stroke) {
    AppendAttribute(out, "stroke", stroke.colour);
    if (stroke.width != 1) AppendAttribute(out, "stroke-width", stroke.width);
}

SvgDC::SvgDC(TSize size, const QFont& font) : VectorDC(font) {
    body_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    AppendAttribute(body_, "width", size.cx);
    AppendAttribute(body_, "height", size.cy);
    body_ += " viewBox=\"0 0 " + std::to_string(size.cx) + ' ' + std::to_string(size.cy) +
             "\" font-family=\"";
    AppendEscaped(body_, FromQt(QFontInfo(font).family()));
    // Lines end square and join round, as the vector context draws them.
    body_ +=
        ", sans-serif\" stroke-linecap=\"square\" stroke-linejoin=\"round\" "
        "xml:space=\"preserve\">\n";
}

void SvgDC::DrawPolyline(const std::vector<VectorPoint>& points, Stroke stroke) {
    body_ += "<path fill=\"none\"";
    AppendStroke(body_, stroke);
    body_ += " d=\"M";
    AppendPoint(body_, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Pairs after the first L are read as further line ends, so the letter is written once.
        body_ += i == 1 ? "L" : " ";
        AppendPoint(body_, points[i]);
    }
    body_ += "\"/>\n";
}

void SvgDC::DrawRectangle(const TRect& box, Stroke outline, TColor fill) {
    // The outline's centre line half a pixel inside the box, so that outline and fill cover
    // the box's pixels and no more.
    body_ += "<rect";
    // With a one-pixel outline, a box from 10 to 30 gets x 10.5 and width 19; the stroke reaches
    // half a pixel to either side and so covers 10 to 30 exactly.
    AppendAttribute(body_, "x", box.left + 0.5);
    AppendAttribute(body_, "y", box.top + 0.5);
    AppendAttribute(body_, "width", box.Width() - 1);
    AppendAttribute(body_, "height", box.Height() - 1);
    AppendAttribute(body_, "fill", fill);
    // Overrides the root's round join, which would cut into the corner pixels.
    body_ += " stroke-linejoin=\"miter\"";
    AppendStroke(body_, outline);
    body_ += "/>\n";
}

void SvgDC::DrawText(const TRect& box, int baseline, bool centred, const std::string& text,
                     const QFont& font) {
    // The white box has to come first, or it would hide the text.
    body_ += "<rect";
    AppendAttribute(body_, "x", box.left);
    AppendAttribute(body_, "y", box.top);
    AppendAttribute(body_, "width", box.Width());
    AppendAttribute(body_, "height", box.Height());
    body_ += " fill=\"#ffffff\"/>\n<text";
    // Dividing by 2.0 keeps the half pixel of an odd width: left 10 and width 5 give 12.5.
    AppendAttribute(body_, "x", centred ? box.left + box.Width() / 2.0 : box.left);
    AppendAttribute(body_, "y", baseline);
    // Only size and weight are written here; the family is inherited from the root element.
    AppendAttribute(body_, "font-size", QFontInfo(font).pixelSize());
    if (font.bold()) body_ += " font-weight=\"bold\"";
    if (centred) body_ += " text-anchor=\"middle\"";
    body_ += '>';
    AppendEscaped(body_, text);
    body_ += "</text>\n";
}
