#include "platform/dialogs/described_area.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/dialogs/described_area_role.h"

namespace {

const QString kAreaName = QStringLiteral("describedArea");

// What the element says, kept on the window as a plain object: a widget would take part in
// the window's painting.
class AreaDescription : public QObject {
  public:
    explicit AreaDescription(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kAreaName);
    }

    QWidget* Window() const { return window_; }

    QRect area;
    QString name;
    QString description;

  private:
    QWidget* window_;
};

class AreaAccessible : public QAccessibleObject {
  public:
    explicit AreaAccessible(AreaDescription* area) : QAccessibleObject(area) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Area()->Window());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QAccessible::Role role() const override { return kDescribedAreaRole; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Area()->name;
        if (t == QAccessible::Description) return Area()->description;
        return {};
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !Area()->Window()->isVisible();
        s.readOnly = true;
        return s;
    }

    QRect rect() const override {
        const AreaDescription* area = Area();
        if (!area->Window()->isVisible()) return {};
        return QRect(area->Window()->mapToGlobal(area->area.topLeft()), area->area.size());
    }

  private:
    AreaDescription* Area() const { return static_cast<AreaDescription*>(object()); }
};

QAccessibleInterface* AreaFactory(const QString&, QObject* object) {
    auto* area = dynamic_cast<AreaDescription*>(object);
    return area != nullptr ? new AreaAccessible(area) : nullptr;
}

AreaDescription* AreaOf(const QWidget& window) {
    return dynamic_cast<AreaDescription*>(
        window.findChild<QObject*>(kAreaName, Qt::FindDirectChildrenOnly));
}

void Tell(AreaDescription* area, QAccessible::Event event) {
    QAccessibleEvent changed(area, event);
    QAccessible::updateAccessibility(&changed);
}

}  // namespace

void DescribeArea(QWidget& window, const QRect& area, const QString& name,
                  const QString& description) {
    static const bool installed = [] {
        QAccessible::installFactory(AreaFactory);
        return true;
    }();
    (void)installed;
    AreaDescription* described = AreaOf(window);
    const bool created = described == nullptr;
    if (created) described = new AreaDescription(&window);
    const bool moved = described->area != area;
    const bool renamed = described->name != name;
    const bool redescribed = described->description != description;
    described->area = area;
    described->name = name;
    described->description = description;
    if (created) return Tell(described, QAccessible::ObjectCreated);
    if (moved) Tell(described, QAccessible::LocationChanged);
    if (renamed) Tell(described, QAccessible::NameChanged);
    if (redescribed) Tell(described, QAccessible::DescriptionChanged);
}

QAccessibleInterface* DescribedAreaOf(const QWidget& window) {
    AreaDescription* area = AreaOf(window);
    return area != nullptr ? QAccessible::queryAccessibleInterface(area) : nullptr;
}
