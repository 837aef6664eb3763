#include "platform/dialogs/control_captions.h"

#include <QLabel>
#include <QString>
#include <cstdlib>
#include <limits>

#include "platform/base/dialog_template.h"
#include "platform/dialogs/dialog_window.h"

namespace {

bool Captionable(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::List;
}

bool IsCaption(const ControlWidget& c) {
    return c.tpl->kind == ControlKind::Text && c.tpl->text != nullptr && c.tpl->text[0] != '\0' &&
           qobject_cast<QLabel*>(c.widget) != nullptr;
}

// How far a caption stands from the control it would caption, or -1 when it does not stand
// where a caption does: on the control's row and ending left of it, or above the control,
// overlapping its columns.
int CaptionDistance(const ControlTemplate& caption, const ControlTemplate& control) {
    // Gaps in dialog units: a caption stands close to its control, and a text farther away
    // captions something else.
    constexpr int kMostGap = 8;
    const int gapRight = control.x - (caption.x + caption.cx);
    const bool sameRow = caption.y < control.y + control.cy && control.y < caption.y + caption.cy;
    // On a row, a caption misaligned with its control by a few units stands nearer another
    // control of a tight column (the three edits of "Distracción").
    const int offRow = std::abs((caption.y + caption.cy / 2) - (control.y + control.cy / 2));
    if (sameRow && gapRight >= -2 && gapRight <= kMostGap) return gapRight + 8 * offRow;
    const int gapBelow = control.y - (caption.y + caption.cy);
    const bool sameColumns =
        caption.x < control.x + control.cx && control.x < caption.x + caption.cx;
    if (sameColumns && gapBelow >= -2 && gapBelow <= kMostGap) return control.y - caption.y;
    return -1;
}

// The name a caption gives: its text without the access key's '&' and the closing colon.
QString NameOf(const char* text) {
    QString name = QString::fromUtf8(text).remove(QLatin1Char('&')).trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name;
}

}  // namespace

void NameControlsByCaptions(std::vector<ControlWidget>& controls, const char* windowCaption) {
    for (ControlWidget& c : controls) {
        if (c.tpl->kind == ControlKind::Icon) {
            c.widget->setAccessibleName(QStringLiteral("Icono de Vadov"));
            continue;
        }
        if (!Captionable(c.tpl->kind)) continue;
        ControlWidget* best = nullptr;
        int bestDistance = std::numeric_limits<int>::max();
        for (ControlWidget& other : controls) {
            if (!IsCaption(other)) continue;
            const int distance = CaptionDistance(*other.tpl, *c.tpl);
            if (distance >= 0 && distance < bestDistance) {
                best = &other;
                bestDistance = distance;
            }
        }
        if (best != nullptr) {
            // The buddy is what Qt's accessibility reports as the labelled-by relation.
            static_cast<QLabel*>(best->widget)->setBuddy(c.widget);
            c.widget->setAccessibleName(NameOf(best->tpl->text));
        } else if (c.tpl->kind == ControlKind::List && windowCaption != nullptr) {
            c.widget->setAccessibleName(NameOf(windowCaption));
        }
    }
}
