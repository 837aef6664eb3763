/*
 * Filters typed characters down to Tab and the digits, and turns the edit's text into a number
 * through DigitTextValue.
 */
#include "app/digit_edit.h"

#include "app/digit_value.h"
#include "platform/sound/beep.h"

TDigitEdit::TDigitEdit(TDialog* parent, int id, const DigitEditRules& rules)
    : TEdit(parent, id, rules.textLength), rules_(rules) {}

bool TDigitEdit::Accepts(int code) {
    // Only the low byte decides: 0x139 passes as '9'.
    const int c = code & 0xFF;
    return c == 9 || (c >= '0' && c <= '9');
}

bool TDigitEdit::WMChar(int code) {
    if (Accepts(code)) return true;
    if (rules_.beepOnRefusal) MessageBeep(0);
    return false;
}

std::int32_t TDigitEdit::GetValue() const {
    return DigitTextValue(GetText(rules_.textLength - 1), rules_.emptyValue);
}
