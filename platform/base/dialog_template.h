#pragma once

#include <vector>

// Dialog templates as tables: the window, its font and its controls in creation order.
// Positions and sizes are in dialog units: x pixels = x units * baseX / 4 and
// y pixels = y units * baseY / 8, with the base units of the template's font.

enum WindowStyle : unsigned {
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_CAPTION = 0x00C00000u,
    WS_BORDER = 0x00800000u,
    WS_VSCROLL = 0x00200000u,
    WS_SYSMENU = 0x00080000u,
    WS_GROUP = 0x00020000u,
    WS_TABSTOP = 0x00010000u,
    WS_MINIMIZEBOX = 0x00020000u,  // shares its bit with WS_GROUP, as on the window system
    DS_MODALFRAME = 0x80u,
    ES_AUTOHSCROLL = 0x80u,
    LBS_NOTIFY = 0x1u,
    LBS_SORT = 0x2u,
};

enum class ControlKind {
    Text,          // left-aligned static text
    CenteredText,  // centred static text
    Icon,          // static icon; its text names the icon
    Group,         // group box
    Button,        // push button
    Radio,         // radio button the program checks itself
    Check,         // check box the program checks itself
    Edit,          // single-line edit with border
    List,          // list box with border and vertical scroll bar
};

constexpr int ID_NONE = -1;

// A picture of 16 colours: one row of hexadecimal palette indices per line, in the palette of
// the classic 16-colour display (0 black, 1 dark red, 2 dark green, 3 olive, 4 navy, 5 purple,
// 6 teal, 7 light grey, 8 dark grey, 9 red, A green, B yellow, C blue, D magenta, E cyan,
// F white).
struct IconImage {
    int width;
    int height;
    const char* const* rows;
};

struct ControlTemplate {
    ControlKind kind;
    int id;
    const char* text;  // UTF-8; "&" marks a mnemonic
    int x, y, cx, cy;
    unsigned style;                   // further style: WS_TABSTOP, WS_GROUP, ES_AUTOHSCROLL, LBS_*
    const IconImage* icon = nullptr;  // the picture of an icon control
};

struct DialogTemplate {
    const char* name;
    const char* caption;    // UTF-8
    const char* className;  // nullptr: the platform's dialog class
    int x, y, cx, cy;
    unsigned style;
    const char* fontName;  // nullptr: the system font
    int fontPoints;
    std::vector<ControlTemplate> controls;
};

// Dialog base units of a template's font, in pixels.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};
DialogBaseUnits BaseUnitsOf(const DialogTemplate& tpl);

struct PixelRect {
    int x, y, width, height;
    bool operator==(const PixelRect&) const = default;
};
PixelRect DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int cx, int cy);
