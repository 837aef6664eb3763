/*
 * Registers a factory that gives each ProgramRadio an accessible interface with the role of a
 * radio button. State, name and press action are read from or passed to the live button, so
 * nothing is cached here.
 */
#include "platform/dialogs/radio_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRadioButton>

#include "platform/dialogs/program_buttons.h"

namespace {

class RadioAccessible : public QAccessibleWidget {
  public:
    explicit RadioAccessible(QRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = button()->accessibleName();
            // A name set for assistive technology goes before the button's visible text.
            return name.isEmpty() ? button()->text() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // click() sends the same notification as a mouse click. ProgramRadio does not check
            // itself on it, so the state changes when the program answers by setting it.
            if (button()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

// Asked first with the button's own class name, before Qt's answer for QRadioButton.
QAccessibleInterface* RadioFactory(const QString&, QObject* object) {
    auto* radio = qobject_cast<ProgramRadio*>(object);
    // A null answer lets Qt go on to its other factories. Qt takes ownership of the interface
    // returned.
    return radio ? new RadioAccessible(radio) : nullptr;
}

}  // namespace

void InstallRadioAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(RadioFactory);
}
