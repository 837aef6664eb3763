#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Number fields in the form the program writes them, digits and at most one decimal comma or
// point, told apart from any other text without a branch per character: millions of fields
// pass here when a large file is read.

#if defined(__SSE2__)
// A field of at most 16 characters whose 16 bytes from its start can all be read, looked at at
// once: its bytes, which of them are separators, and whether it is such a number (at least one
// digit, no other character).
struct ShortField {
    __m128i bytes;
    __m128i separator;
    bool plain;
};

[[gnu::always_inline]] inline ShortField ClassifyShortField(const char* field, std::size_t length) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    const __m128i separator = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
    const unsigned inField = (1u << length) - 1;
    const auto digits = static_cast<unsigned>(_mm_movemask_epi8(digit)) & inField;
    const auto separators = static_cast<unsigned>(_mm_movemask_epi8(separator)) & inField;
    const bool plain =
        (digits | separators) == inField && digits != 0 && (separators & (separators - 1)) == 0;
    return ShortField{bytes, separator, plain};
}
#endif

// Whether every field of span, TAB-separated text, is such a number: each holds an optional "-"
// first, then at least one digit, at most one separator and nothing else. A record's line holds
// about a hundred of them, told apart here 64 bytes at a time rather than one field at a time;
// where it answers false, the fields are looked at one by one to tell which.
//
// In 64-bit masks of the bytes, adding the TABs' bits to those of the bytes that are not digits
// carries from each TAB through the separators after it up to the first digit; a carry that
// reaches the next TAB (or the end) tells a field without a digit. Adding the separators' bits
// to those of the bytes that are not TABs carries from each separator to the end of its field;
// one that reaches another separator tells a field with two.
inline bool AllPlainNumbers(std::string_view span) {
    const char* p = span.data();
    const std::size_t size = span.size();
    if (size == 0) return false;
    std::uint64_t noDigitCarry = 1;  // the field before the span's start ends there
    std::uint64_t twoSeparatorsCarry = 0;
    std::uint64_t fieldStarts = 1;  // the bit of the next word's first byte: after a TAB
    for (std::size_t at = 0; at < size; at += 64) {
        const std::size_t count = size - at < 64 ? size - at : 64;
        std::uint64_t tabs = 0, separators = 0, digits = 0, minus = 0;
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= count; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + i));
            const auto mask = [](__m128i m) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
            };
            tabs |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))) << i;
            separators |= mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))))
                          << i;
            digits |= mask(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                         _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1))))
                      << i;
            minus |= mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))) << i;
        }
#endif
        for (; i < count; ++i) {
            const char c = p[at + i];
            tabs |= static_cast<std::uint64_t>(c == '\t') << i;
            separators |= static_cast<std::uint64_t>(c == ',' || c == '.') << i;
            digits |= static_cast<std::uint64_t>(static_cast<unsigned char>(c - '0') < 10) << i;
            minus |= static_cast<std::uint64_t>(c == '-') << i;
        }
        const std::uint64_t inSpan =
            count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
        if ((tabs | separators | digits | minus) != inSpan) return false;
        if ((minus & ~(tabs << 1 | fieldStarts)) != 0) return false;
        fieldStarts = tabs >> 63;
        std::uint64_t sum;
        // Bits past the span's end are digits here: a carry stops at the span's end.
        const std::uint64_t notDigits = tabs | separators | minus;
        std::uint64_t carry = __builtin_add_overflow(notDigits, tabs, &sum);
        carry |= __builtin_add_overflow(sum, noDigitCarry, &sum);
        if ((sum & tabs) != 0) return false;
        if (count < 64 && (sum >> count & 1) != 0) return false;  // the last field
        noDigitCarry = carry;
        const std::uint64_t notTabs = separators | digits | minus;
        carry = __builtin_add_overflow(notTabs, separators, &sum);
        carry |= __builtin_add_overflow(sum, twoSeparatorsCarry, &sum);
        if ((sum & separators) != 0) return false;
        twoSeparatorsCarry = carry;
    }
    return size % 64 != 0 || noDigitCarry == 0;
}
