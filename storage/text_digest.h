#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// A digest of a stream of bytes that comes in pieces: the same bytes give the same digest
// however they are cut into pieces. It tells a text that changed from one that did not (it is
// no protection against a text made to match). The stream's 8-byte words are mixed into four
// lanes in turn (word i into lane i mod 4), so that four multiplications run side by side: a
// file is digested as it is listed, and one chain would take longer than the listing itself.
class TextDigest {
  public:
    void Feed(std::string_view bytes) {
        length_ += static_cast<long long>(bytes.size());
        std::size_t at = 0;
        while (fill_ != 0 && at < bytes.size()) Take(static_cast<unsigned char>(bytes[at++]));
        // Whole words up to the next group of four, then groups, then the words left.
        for (; lane_ != 0 && at + 8 <= bytes.size(); at += 8) Mix(Word(bytes.data() + at));
        for (; at + 32 <= bytes.size(); at += 32) {
            for (unsigned lane = 0; lane < 4; ++lane)
                hash_[lane] = Mixed(hash_[lane], Word(bytes.data() + at + 8 * lane));
        }
        for (; at + 8 <= bytes.size(); at += 8) Mix(Word(bytes.data() + at));
        while (at < bytes.size()) Take(static_cast<unsigned char>(bytes[at++]));
    }
    long long Length() const { return length_; }
    std::uint64_t Value() const {
        std::uint64_t h = hash_[0];
        for (unsigned lane = 1; lane < 4; ++lane) h = Mixed(h, hash_[lane]);
        h = Mixed(h, carry_ ^ (static_cast<std::uint64_t>(fill_) << 60));
        return Mixed(h, static_cast<std::uint64_t>(length_));
    }

  private:
    static std::uint64_t Mixed(std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    static std::uint64_t Word(const char* bytes) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        return word;
    }
    void Mix(std::uint64_t word) {
        hash_[lane_] = Mixed(hash_[lane_], word);
        lane_ = (lane_ + 1) % 4;
    }
    // Bytes are gathered into a word as a copy of memory would give them (little-endian).
    void Take(unsigned char byte) {
        carry_ |= static_cast<std::uint64_t>(byte) << (8 * fill_);
        if (++fill_ == 8) {
            Mix(carry_);
            carry_ = 0;
            fill_ = 0;
        }
    }

    std::uint64_t hash_[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull,
                              0x7C159E3779B97F4Aull};
    std::uint64_t carry_ = 0;
    unsigned fill_ = 0;
    unsigned lane_ = 0;  // the lane of the stream's next whole word
    long long length_ = 0;
};
