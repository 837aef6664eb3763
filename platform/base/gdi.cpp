/*
 * Creates pens and brushes and deletes them through one table of live objects, whose counters
 * expose leaks and repeated deletions.
 */
#include "platform/base/gdi.h"

#include <unordered_set>

namespace {

// The system's table of live drawing objects.
struct ObjectTable {
    std::unordered_set<const TGdiObject*> live;
    GdiCounts counts;
};

ObjectTable& Table() {
    static ObjectTable objects;
    return objects;
}

template <typename T>
T* Remember(T* object) {
    Table().live.insert(object);
    ++Table().counts.created;
    return object;
}

}  // namespace

TPen* CreatePen(PenStyle style, int width, TColor color) {
    return Remember(new TPen(style, width, color));
}

TBrush* CreateSolidBrush(TColor color) { return Remember(new TBrush(color)); }

void DeleteObject(TGdiObject* object) {
    if (object == nullptr) return;
    // The lookup compares addresses without touching the object, so a pointer already deleted is
    // only counted, unless a newer live object has taken its address.
    if (Table().live.erase(object) == 0) {
        ++Table().counts.deletedTwiceOrUnknown;
        return;
    }
    ++Table().counts.deleted;
    delete object;
}

GdiCounts GetGdiCounts() { return Table().counts; }
