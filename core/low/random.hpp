#pragma once

#include <cstdint>
#include <random>

namespace core::low {

// The process-wide pseudo-random generator; seeded once as the engine starts.
std::mt19937_64& RandomGenerator();

// Seeds the generator, for instance with the wall-clock time in nanoseconds.
void SeedRandom(std::uint64_t seed);

}  // namespace core::low
