#include "platform/dialogs/described_area.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace {

const QString kAreaName = QStringLiteral("describedArea");

class DescribedArea : public QWidget {
  public:
    explicit DescribedArea(QWidget* window) : QWidget(window) {
        setObjectName(kAreaName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
};

class AreaAccessible : public QAccessibleWidget {
  public:
    explicit AreaAccessible(QWidget* area) : QAccessibleWidget(area, QAccessible::Chart) {}
};

QAccessibleInterface* AreaFactory(const QString&, QObject* object) {
    auto* area = dynamic_cast<DescribedArea*>(object);
    return area != nullptr ? new AreaAccessible(area) : nullptr;
}

}  // namespace

void DescribeArea(QWidget& window, const QRect& area, const QString& name,
                  const QString& description) {
    static const bool installed = [] {
        QAccessible::installFactory(AreaFactory);
        return true;
    }();
    (void)installed;
    // By its name: the class has no meta-object of its own, so a search by type would take
    // any child widget for it.
    auto* described = dynamic_cast<DescribedArea*>(
        window.findChild<QWidget*>(kAreaName, Qt::FindDirectChildrenOnly));
    if (described == nullptr) described = new DescribedArea(&window);
    if (described->accessibleName() != name) described->setAccessibleName(name);
    if (described->accessibleDescription() != description)
        described->setAccessibleDescription(description);
    if (described->geometry() == area && described->isVisible()) return;
    // Called while the window paints: a child shown or moved in the middle of a paint disturbs
    // the paint under way (a grab of the window lost the panel's fill), so that waits for the
    // event loop.
    QPointer<DescribedArea> later(described);
    QMetaObject::invokeMethod(
        described,
        [later, area] {
            if (later.isNull()) return;
            later->setGeometry(area);
            later->show();
        },
        Qt::QueuedConnection);
}
