#pragma once

#include <cstddef>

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
