#pragma once

#include "app/edition.h"
#include "platform/dialogs/application.h"

// The application object, named "Vadov": its main window is the edition's TMainWindow.
class TVadovApp : public TApplication {
  public:
    explicit TVadovApp(const Edition& edition);
    void InitMainWindow() override;

  private:
    const Edition& edition_;
};
