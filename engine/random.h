#pragma once

#include <cstdint>

#include "platform/system/clock.h"

// The program's random generator: a 32-bit linear congruential generator,
// seed := seed * 134775813 + 1 (mod 2^32). Random(n) is the high 16 bits of the new seed
// times n, shifted right by 16 bits: a uniform integer 0..n-1.
class TRandomGenerator {
  public:
    void Seed(std::uint32_t seed) { seed_ = seed; }
    std::uint32_t SeedValue() const { return seed_; }
    // Low 16 bits: hours * 256 + minutes; high 16 bits: seconds * 256 + hundredths.
    void SeedFrom(const TimeOfDay& time);
    void SeedFromTimeOfDay() { SeedFrom(GetTimeOfDay()); }
    int Random(int n);

  private:
    std::uint32_t seed_ = 0;
};

extern TRandomGenerator RandomGenerator;
