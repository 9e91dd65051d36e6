/*
 * Produces repeatable pseudo-random numbers from a table of 55 values, and weighted choices from
 * those numbers. The constructor fills the table from the seed; NextRaw advances it, and
 * NextDouble and both Next forms take one raw draw per valid call. Seeded calls build their own
 * generator, while the others share R() and depend on the draws made before. Changing the
 * arithmetic, or the number or order of draws, changes the results for existing seeds.
 */
#include "utils/DRandom.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {
// The generator's arithmetic is 32-bit signed with wrap-around, exactly as the method defines
// it; done wider and narrowed afterwards, large seeds give other (and negative) draws.
std::int32_t Wrap(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);
}
std::int32_t Sub(std::int32_t a, std::int32_t b) {
  return Wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t AddMbigWhenNegative(std::int32_t v) {
  // -1 becomes 2147483646.
  return v < 0 ? Wrap(static_cast<std::uint32_t>(v) + DRandom::Generator::MBIG) : v;
}
}  // namespace

DRandom::Generator::Generator(std::int32_t seed) {
  // The absolute value of the smallest int does not fit in 32 bits, hence the special case. The
  // sign is dropped, so seeds 5 and -5 give the same sequence.
  const std::int32_t s = seed == std::numeric_limits<std::int32_t>::min() ? MBIG : std::abs(seed);
  std::int32_t mj = Sub(MSEED, s);
  state_[0] = 0;
  state_[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps 21, 42, 8 and so on fill each of the slots 1 to 54
    // once.
    const int ii = (21 * i) % 55;
    state_[ii] = mk;
    mk = AddMbigWhenNegative(Sub(mj, mk));
    mj = state_[ii];
  }
  for (int round = 0; round < 4; ++round) {
    for (int i = 1; i < 56; ++i) {
      // Slot 1 is mixed with slot 32, and from i = 25 the partner wraps to slots this round has
      // already changed, so the loop order affects the result.
      state_[i] = AddMbigWhenNegative(Sub(state_[i], state_[1 + (i + 30) % 55]));
    }
  }
}

std::int32_t DRandom::Generator::NextRaw() {
  // Both indices cycle through 1..55 and stay 21 slots apart; the first draw uses slots 1 and 22.
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  std::int32_t r = Sub(state_[inext_], state_[inextp_]);
  // MBIG itself would make NextDouble return 1, which must stay excluded.
  if (r == MBIG) r = MBIG - 1;
  r = AddMbigWhenNegative(r);
  state_[inext_] = r;
  return r;
}

double DRandom::Generator::NextDouble() {
  return NextRaw() * (1.0 / MBIG);
}

int DRandom::Generator::Next(int n) {
  if (n < 0) throw std::invalid_argument("DRandom: Next needs a non-negative bound");
  // The cast cuts off the fraction: 0.99 * 5 = 4.95 gives 4. A bound of 0 still uses up a draw.
  return static_cast<int>(NextDouble() * n);
}

int DRandom::Generator::Next(int min, int max) {
  if (min > max) throw std::invalid_argument("DRandom: Next needs min <= max");
  // The difference can exceed an int. Truncating before min is added keeps negative ranges even:
  // -3 to 3 with a draw of 0.25 gives 1 - 3 = -2.
  std::int64_t range = std::int64_t{max} - min;
  return static_cast<int>(static_cast<std::int64_t>(NextDouble() * static_cast<double>(range)) +
                          min);
}

DRandom::Generator& DRandom::R() {
  // Built on the first call. The cast keeps the low 32 bits of the tick count, and a negative seed
  // is fine for the constructor.
  static Generator shared(
      static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count()));
  return shared;
}

float DRandom::Range(float min, float max, int seed) {
  Generator generator(seed);
  return Range(min, max, generator);
}

float DRandom::Range(float min, float max, Generator& generator) {
  // Rounding the draw to float can yield 1, so max itself is possible here, unlike in the int
  // ranges.
  return min + (max - min) * static_cast<float>(generator.NextDouble());
}

namespace {
std::vector<float> ToFloats(std::span<const int> weights) {
  return std::vector<float>(weights.begin(), weights.end());
}
}  // namespace

int DRandom::Index(std::span<const float> probabilities, std::vector<bool>* chosenObjects) {
  return IndexInternal(probabilities, chosenObjects, R());
}

int DRandom::Index(std::span<const float> probabilities, std::vector<bool>* chosenObjects,
                   int seed) {
  Generator generator(seed);
  return IndexInternal(probabilities, chosenObjects, generator);
}

int DRandom::Index(std::span<const int> probabilities, std::vector<bool>* chosenObjects) {
  return Index(ToFloats(probabilities), chosenObjects);
}

int DRandom::Index(std::span<const int> probabilities, std::vector<bool>* chosenObjects, int seed) {
  return Index(ToFloats(probabilities), chosenObjects, seed);
}

int DRandom::IndexInternal(std::span<const float> probabilities, std::vector<bool>* chosenObjects,
                           Generator& generator) {
  if (probabilities.empty()) return -1;
  if (chosenObjects && chosenObjects->size() != probabilities.size()) return -1;
  auto skipped = [&](std::size_t i) { return chosenObjects && (*chosenObjects)[i]; };
  float sum = 0;
  for (std::size_t i = 0; i < probabilities.size(); ++i) {
    if (!skipped(i)) sum += probabilities[i];
  }
  // Returns before drawing, so a choice that cannot be made leaves the generator where it was.
  if (sum <= 0) return -1;
  double u = generator.NextDouble();
  float total = 0;
  for (std::size_t i = 0; i < probabilities.size(); ++i) {
    if (skipped(i)) continue;
    total += probabilities[i];
    // Weights 1 and 3 with u = 0.5 give 2, which is not below 1 but is below 4, so index 1 wins.
    // The strict comparison keeps a weight of 0 from being chosen.
    if (sum * u < total) {
      if (chosenObjects) (*chosenObjects)[i] = true;
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(probabilities.size()) - 1;
}
