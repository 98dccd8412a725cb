/*
 * One 64-bit Mersenne Twister, built on first call with its default seed until SeedRandom reseeds
 * it.
 */
#include "core/low/random.hpp"

namespace core::low {

std::mt19937_64& RandomGenerator() {
  static std::mt19937_64 generator;
  return generator;
}

void SeedRandom(std::uint64_t seed) { RandomGenerator().seed(seed); }

}  // namespace core::low
