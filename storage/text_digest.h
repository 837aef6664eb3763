#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// A digest of a stream of bytes that comes in pieces: the same bytes give the same digest
// however they are cut into pieces. It tells a text that changed from one that did not (it is
// no protection against a text made to match).
class TextDigest {
  public:
    void Feed(std::string_view bytes) {
        length_ += static_cast<long long>(bytes.size());
        std::size_t at = 0;
        while (fill_ != 0 && at < bytes.size()) Take(static_cast<unsigned char>(bytes[at++]));
        for (; at + 8 <= bytes.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at, 8);
            Mix(word);
        }
        while (at < bytes.size()) Take(static_cast<unsigned char>(bytes[at++]));
    }
    long long Length() const { return length_; }
    std::uint64_t Value() const {
        std::uint64_t h = hash_;
        h = Mixed(h, carry_ ^ (static_cast<std::uint64_t>(fill_) << 60));
        return Mixed(h, static_cast<std::uint64_t>(length_));
    }

  private:
    static std::uint64_t Mixed(std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    void Mix(std::uint64_t word) { hash_ = Mixed(hash_, word); }
    // Bytes are gathered into a word as a copy of memory would give them (little-endian).
    void Take(unsigned char byte) {
        carry_ |= static_cast<std::uint64_t>(byte) << (8 * fill_);
        if (++fill_ == 8) {
            Mix(carry_);
            carry_ = 0;
            fill_ = 0;
        }
    }

    std::uint64_t hash_ = 0xCBF29CE484222325ull;
    std::uint64_t carry_ = 0;
    unsigned fill_ = 0;
    long long length_ = 0;
};
