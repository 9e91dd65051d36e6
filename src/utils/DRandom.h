#pragma once
// The system's only source of randomness: uniform ranges, indices, weighted choices, picks and
// shuffles, from the shared generator or from a fresh one built from a seed for one call.
//
// Seeded draws must be the same on every device and in every run (the fixed order of the
// repeatable levels, saved notification texts), so the generator is a subtractive generator of
// our own, not one of the standard library's engines and distributions.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "utils/DCollection.h"

class DRandom {
 public:
  // Knuth's subtractive generator.
  class Generator {
   public:
    explicit Generator(std::int32_t seed);
    // 0 <= result < MBIG.
    std::int32_t NextRaw();
    // [0, 1).
    double NextDouble();
    // 0 <= result < n, 0 for n = 0; a negative n is an argument error.
    int Next(int n);
    // min <= result < max, min for min = max; min > max is an argument error.
    int Next(int min, int max);

    static constexpr std::int32_t MBIG = 2147483647;
    static constexpr std::int32_t MSEED = 161803398;

   private:
    std::int32_t state_[56];  // index 0 unused
    int inext_ = 0;
    int inextp_ = 21;
  };

  template <class T>
  struct Domain {
    T min;
    T max;
    Domain(T min, T max) : min(min), max(max) {}
  };

  // The shared generator, seeded once with the millisecond tick count.
  static Generator& R();

  static float Range(float min, float max) { return Range(min, max, R()); }
  static float Range(float min, float max, int seed);
  // max is excluded.
  static int Range(int min, int max) { return R().Next(min, max); }
  static int Range(int min, int max, int seed) { return Generator(seed).Next(min, max); }
  static float Range(const Domain<float>& d) { return Range(d.min, d.max); }
  static float Range(const Domain<float>& d, int seed) { return Range(d.min, d.max, seed); }
  static int Range(const Domain<int>& d) { return Range(d.min, d.max); }
  static int Range(const Domain<int>& d, int seed) { return Range(d.min, d.max, seed); }

  static int Index(int size) { return R().Next(size); }
  static int Index(int size, int seed) { return Generator(seed).Next(size); }

  // Weighted choice: the index of one weight, drawn in proportion to it; -1 when nothing can be
  // chosen. With chosenObjects (one flag per weight), flagged weights are skipped and the chosen
  // one is flagged, so repeated calls draw without replacement.
  static int Index(std::span<const float> probabilities,
                   std::vector<bool>* chosenObjects = nullptr);
  static int Index(std::span<const float> probabilities, std::vector<bool>* chosenObjects,
                   int seed);
  static int Index(std::span<const int> probabilities, std::vector<bool>* chosenObjects = nullptr);
  static int Index(std::span<const int> probabilities, std::vector<bool>* chosenObjects, int seed);
  static int IndexInternal(std::span<const float> probabilities, std::vector<bool>* chosenObjects,
                           Generator& generator);

  // One element; an empty collection is a programming error (out_of_range).
  template <class C>
  static auto& Random(C& items) {
    return Pick(items, R());
  }
  template <class C>
  static auto& Random(C& items, int seed) {
    Generator generator(seed);
    return Pick(items, generator);
  }

  // count distinct elements in draw order; absent when count exceeds the number of elements.
  template <class C>
  static auto Randoms(const C& items, int count) {
    return Randoms(items, count, R());
  }
  template <class C>
  static auto Randoms(const C& items, int count, int seed) {
    Generator generator(seed);
    return Randoms(items, count, generator);
  }
  template <class C>
  static auto Randoms(const C& items, int count, Generator& generator)
      -> std::optional<std::vector<std::decay_t<decltype(*std::begin(items))>>>;

  // Shuffles in place; the same seed always gives the same order.
  template <class C>
  static void Shuffle(C& items) {
    Shuffle(items, R());
  }
  template <class C>
  static void Shuffle(C& items, int seed) {
    Generator generator(seed);
    Shuffle(items, generator);
  }
  template <class C>
  static void Shuffle(C& items, Generator& generator);

 private:
  static float Range(float min, float max, Generator& generator);
  template <class C>
  static auto& Pick(C& items, Generator& generator) {
    auto size = static_cast<int>(std::size(items));
    auto index = static_cast<std::size_t>(generator.Next(size));
    if (index >= std::size(items)) DCollection::ThrowOutOfRange("DRandom::Random");
    return items[index];
  }
};

template <class C>
auto DRandom::Randoms(const C& items, int count, Generator& generator)
    -> std::optional<std::vector<std::decay_t<decltype(*std::begin(items))>>> {
  using T = std::decay_t<decltype(*std::begin(items))>;
  if (count < 0 || static_cast<std::size_t>(count) > std::size(items)) return std::nullopt;
  std::vector<T> working(std::begin(items), std::end(items));
  std::vector<T> result;
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto k = working.begin() + generator.Next(static_cast<int>(working.size()));
    result.push_back(std::move(*k));
    working.erase(k);
  }
  return result;
}

template <class C>
void DRandom::Shuffle(C& items, Generator& generator) {
  int n = static_cast<int>(std::size(items));
  while (n > 1) {
    int k = generator.Next(n);
    n -= 1;
    DCollection::Swap(items, k, n);
  }
}
