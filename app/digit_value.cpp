/*
 * Converts a number edit's text to 32 bits. DigitTextValue settles the empty text and cuts the
 * rest at a control character, then ConvertNumberText reads sign, base and digits.
 */
#include "app/digit_value.h"

#include <cstdint>

std::optional<std::int32_t> ConvertNumberText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    std::int64_t value = 0;
    size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * base + d;
        // Checked after each digit, so that even a very long text cannot overflow the 64-bit
        // value.
        if (value > 0xFFFFFFFFll) return std::nullopt;  // does not fit 32 bits
    }
    if (digits == 0) return std::nullopt;
    // The negative range reaches one further: "-2147483648" converts, "2147483648" does not.
    if (base == 10 && value > (negative ? 2147483648ll : 2147483647ll)) return std::nullopt;
    // Hexadecimal digits give the 32-bit pattern as it stands.
    const auto bits = static_cast<std::uint32_t>(value);
    const auto magnitude = static_cast<std::int32_t>(bits);
    // Unsigned negation has no overflow, even for 0x80000000; "-$1" gives 0xFFFFFFFF, which is -1.
    return negative ? static_cast<std::int32_t>(0u - bits) : magnitude;
}

std::int32_t DigitTextValue(std::string_view text, std::int32_t emptyValue) {
    if (text.empty()) return emptyValue;
    // The text as the edit's buffer holds it: up to its first control character.
    size_t end = 1;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32) ++end;
    // The first character stays even if it is a control character; the conversion then fails and
    // the result is 1.
    const auto value = ConvertNumberText(text.substr(0, end));
    return value ? *value : 1;
}
