#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The standard decimal conversion of a number edit's text: leading spaces are skipped, an
// optional "+" or "-" follows, an optional "$" makes the digits after it hexadecimal, and digits
// must run to the end of the text. Nothing when no digit is found or anything is left over.
std::optional<std::int32_t> ConvertNumberText(std::string_view text);

// The value of a number edit's text: the conversion above, or 1 when the text is not a number;
// an empty text yields emptyValue.
std::int32_t DigitTextValue(std::string_view text, std::int32_t emptyValue);
