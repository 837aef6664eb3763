#pragma once

#include <cstdint>

// Drawing objects of the window system: pens and brushes made by their owner, selected into
// drawing contexts and deleted by their owner once.

struct TColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TColor&) const = default;
};

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return TColor{r, g, b}; }

enum PenStyle { PS_SOLID = 0 };

class TGdiObject {
  public:
    virtual ~TGdiObject() = default;

  protected:
    TGdiObject() = default;
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
};

class TPen final : public TGdiObject {
  public:
    TPen(PenStyle style, int width, TColor color) : style_(style), width_(width), color_(color) {}
    PenStyle Style() const { return style_; }
    int Width() const { return width_; }
    TColor Color() const { return color_; }

  private:
    PenStyle style_;
    int width_;
    TColor color_;
};

class TBrush final : public TGdiObject {
  public:
    explicit TBrush(TColor color) : color_(color) {}
    TColor Color() const { return color_; }

  private:
    TColor color_;
};

// Creation and deletion go through the system's object table, so that a leaked or twice
// deleted object can be found.
TPen* CreatePen(PenStyle style, int width, TColor color);
TBrush* CreateSolidBrush(TColor color);
void DeleteObject(TGdiObject* object);

// The object table as tests see it.
struct GdiCounts {
    int created = 0;
    int deleted = 0;
    int deletedTwiceOrUnknown = 0;
    int Live() const { return created - deleted; }
};
GdiCounts GetGdiCounts();
