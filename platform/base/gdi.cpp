#include "platform/base/gdi.h"

#include <unordered_set>

namespace {

// The system's table of live drawing objects.
struct ObjectTable {
    std::unordered_set<const TGdiObject*> live;
    GdiCounts counts;
};

ObjectTable& table() {
    static ObjectTable objects;
    return objects;
}

template <typename T>
T* remember(T* object) {
    table().live.insert(object);
    ++table().counts.created;
    return object;
}

}  // namespace

TPen* CreatePen(PenStyle style, int width, TColor color) {
    return remember(new TPen(style, width, color));
}

TBrush* CreateSolidBrush(TColor color) { return remember(new TBrush(color)); }

void DeleteObject(TGdiObject* object) {
    if (object == nullptr) return;
    if (table().live.erase(object) == 0) {
        ++table().counts.deletedTwiceOrUnknown;
        return;
    }
    ++table().counts.deleted;
    delete object;
}

GdiCounts GetGdiCounts() { return table().counts; }
