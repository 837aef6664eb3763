#include "engine/random.h"

TRandomGenerator RandomGenerator;

// At 10:30:15.50 the low half is 2590 and the high half 3890.
void TRandomGenerator::SeedFrom(const TimeOfDay& time) {
    const std::uint32_t low = static_cast<std::uint32_t>(time.hours * 256 + time.minutes) & 0xFFFFu;
    const std::uint32_t high =
        static_cast<std::uint32_t>(time.seconds * 256 + time.hundredths) & 0xFFFFu;
    seed_ = (high << 16) | low;
}

int TRandomGenerator::Random(int n) {
    seed_ = seed_ * 134775813u + 1u;
    // Scaling the upper 16 bits keeps results within 0 to n - 1: 32768 with n = 100 gives 50.
    const std::uint64_t high = seed_ >> 16;
    return static_cast<int>((high * static_cast<std::uint32_t>(n)) >> 16);
}
