#pragma once

#include <QCheckBox>
#include <QRadioButton>

// Radio buttons and check boxes that never change their own state: a click only notifies.
class ProgramRadio : public QRadioButton {
    Q_OBJECT

  public:
    using QRadioButton::QRadioButton;

  protected:
    void nextCheckState() override {}
};

class ProgramCheck : public QCheckBox {
    Q_OBJECT

  public:
    using QCheckBox::QCheckBox;

  protected:
    void nextCheckState() override {}
};
