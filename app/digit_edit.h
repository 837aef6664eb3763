#pragma once

#include <cstdint>

#include "platform/dialogs/window.h"

// How a number edit behaves in an edition.
struct DigitEditRules {
    int textLength;           // counting the terminating zero: the edit takes one less
    bool beepOnRefusal;       // a refused character sounds the default beep
    std::int32_t emptyValue;  // what an empty edit reads as
};

// An edit of the main window that takes only Tab and the digits, and reads back as a number.
class TDigitEdit : public TEdit {
  public:
    TDigitEdit(TDialog* parent, int id, const DigitEditRules& rules);
    bool WMChar(int code) override;
    // The number in the edit; 1 when the text is not a number.
    std::int32_t GetValue() const;

    static bool Accepts(int code);

  private:
    DigitEditRules rules_;
};
