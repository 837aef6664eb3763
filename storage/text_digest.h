#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A digest of a stream of bytes that comes in pieces: the same bytes give the same digest
// however they are cut into pieces. It tells a text that changed from one that did not (it is
// no protection against a text made to match). A file is digested as it is listed, at about the
// speed of the kernel's copy of it into the program, so that the digest costs the chooser little
// next to the reading: the stream is taken 64 bytes at a time into eight 64-bit accumulators,
// each word xored with its lane's key and the key's two 32-bit halves multiplied together, the
// word itself added to the neighbouring lane (so that no word is lost where a product is 0);
// every 1 KB each accumulator is scrambled, so that changes in different blocks do not cancel.
// The arithmetic is that of SSE2's 32 x 32 -> 64-bit multiply; without SSE2 it is done a word
// at a time and gives the same digest.
class TextDigest {
  public:
    void Feed(std::string_view bytes) {
        length_ += static_cast<long long>(bytes.size());
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        if (fill_ != 0) {
            const std::size_t take = std::min<std::size_t>(kBlock - fill_, bytes.size());
            std::memcpy(block_ + fill_, at, take);
            fill_ += static_cast<unsigned>(take);
            at += take;
            if (fill_ < kBlock) return;
            Blocks(block_, 1);
            fill_ = 0;
        }
        const auto whole = static_cast<std::size_t>(end - at) / kBlock;
        Blocks(at, whole);
        at += whole * kBlock;
        fill_ = static_cast<unsigned>(end - at);
        std::memcpy(block_, at, fill_);
    }
    long long Length() const { return length_; }
    std::uint64_t Value() const {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (std::uint64_t lane : Lanes()) h = Mixed(h, lane);
        // The bytes of an unfinished block, gathered into words as a copy of memory gives them,
        // the last padded with zeros (the length tells it from a block that holds zeros).
        for (unsigned at = 0; at < fill_; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, block_ + at, std::min(8u, fill_ - at));
            h = Mixed(h, word);
        }
        return Mixed(h, static_cast<std::uint64_t>(length_));
    }

  private:
    static constexpr std::size_t kBlock = 64;
    static constexpr unsigned kBlocksPerScramble = 16;
    static constexpr std::uint64_t kPrime = 0x9E3779B1u;
    static constexpr std::uint64_t kKeys[8] = {
        0xBE4BA423396CFEB8ull, 0x1CAD21F72C81017Cull, 0xDB979083E96DD4DEull, 0x1F67B3B7A4A44072ull,
        0x78E5C0CC4EE679CBull, 0x2172FFCC7DD05A82ull, 0x8E2443F7744608B8ull, 0x4C263A81E69035E0ull};

    static std::uint64_t Mixed(std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }

#if defined(__SSE2__)
    static __m128i Key(unsigned i) {
        return _mm_set_epi64x(static_cast<long long>(kKeys[2 * i + 1]),
                              static_cast<long long>(kKeys[2 * i]));
    }
    static __m128i Accumulated(__m128i acc, __m128i data, __m128i key) {
        const __m128i keyed = _mm_xor_si128(data, key);
        const __m128i product = _mm_mul_epu32(keyed, _mm_srli_epi64(keyed, 32));
        const __m128i swapped = _mm_shuffle_epi32(data, _MM_SHUFFLE(1, 0, 3, 2));
        return _mm_add_epi64(acc, _mm_add_epi64(product, swapped));
    }
    static __m128i Scrambled(__m128i acc, __m128i key) {
        const __m128i prime = _mm_set1_epi64x(static_cast<long long>(kPrime));
        const __m128i a = _mm_xor_si128(_mm_xor_si128(acc, _mm_srli_epi64(acc, 47)), key);
        const __m128i low = _mm_mul_epu32(a, prime);
        const __m128i high = _mm_mul_epu32(_mm_srli_epi64(a, 32), prime);
        return _mm_add_epi64(low, _mm_slli_epi64(high, 32));
    }
    // count blocks from bytes, the accumulators kept in registers meanwhile.
    void Blocks(const char* bytes, std::size_t count) {
        const __m128i k0 = Key(0), k1 = Key(1), k2 = Key(2), k3 = Key(3);
        __m128i a0 = acc_[0], a1 = acc_[1], a2 = acc_[2], a3 = acc_[3];
        unsigned blocks = blocks_;
        for (; count != 0; --count, bytes += kBlock) {
            const auto* in = reinterpret_cast<const __m128i*>(bytes);
            a0 = Accumulated(a0, _mm_loadu_si128(in), k0);
            a1 = Accumulated(a1, _mm_loadu_si128(in + 1), k1);
            a2 = Accumulated(a2, _mm_loadu_si128(in + 2), k2);
            a3 = Accumulated(a3, _mm_loadu_si128(in + 3), k3);
            if (++blocks == kBlocksPerScramble) {
                blocks = 0;
                a0 = Scrambled(a0, k0);
                a1 = Scrambled(a1, k1);
                a2 = Scrambled(a2, k2);
                a3 = Scrambled(a3, k3);
            }
        }
        acc_[0] = a0, acc_[1] = a1, acc_[2] = a2, acc_[3] = a3;
        blocks_ = blocks;
    }
    struct LaneValues {
        std::uint64_t values[8];
        const std::uint64_t* begin() const { return values; }
        const std::uint64_t* end() const { return values + 8; }
    };
    LaneValues Lanes() const {
        LaneValues lanes;
        std::memcpy(lanes.values, acc_, sizeof lanes.values);
        return lanes;
    }

    __m128i acc_[4] = {_mm_set_epi64x(2, 1), _mm_set_epi64x(4, 3), _mm_set_epi64x(6, 5),
                       _mm_set_epi64x(8, 7)};
#else
    void Blocks(const char* bytes, std::size_t count) {
        for (; count != 0; --count, bytes += kBlock) Block(bytes);
    }
    void Block(const char* bytes) {
        for (unsigned lane = 0; lane < 8; ++lane) {
            std::uint64_t data;
            std::memcpy(&data, bytes + 8 * lane, 8);
            const std::uint64_t keyed = data ^ kKeys[lane];
            acc_[lane] += (keyed & 0xFFFFFFFFu) * (keyed >> 32);
            acc_[lane ^ 1] += data;
        }
        if (++blocks_ == kBlocksPerScramble) Scramble();
    }
    void Scramble() {
        blocks_ = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            const std::uint64_t a = acc_[lane] ^ (acc_[lane] >> 47) ^ kKeys[lane];
            acc_[lane] = (a & 0xFFFFFFFFu) * kPrime + (((a >> 32) * kPrime) << 32);
        }
    }
    const std::uint64_t (&Lanes() const)[8] { return acc_; }

    std::uint64_t acc_[8] = {1, 2, 3, 4, 5, 6, 7, 8};
#endif
    char block_[kBlock];
    unsigned fill_ = 0;
    unsigned blocks_ = 0;
    long long length_ = 0;
};
