#pragma once
// Array and list helpers.
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class DCollection {
 public:
  template <class C>
  static void Swap(C& items, int index1, int index2) {
    using std::swap;
    swap(items[static_cast<std::size_t>(index1)], items[static_cast<std::size_t>(index2)]);
  }

  // An empty collection is a programming error (out_of_range).
  template <class C>
  static auto& First(C& items) {
    if (std::size(items) == 0) ThrowOutOfRange("DCollection::First");
    return *std::begin(items);
  }
  template <class C>
  static auto& Last(C& items) {
    if (std::size(items) == 0) ThrowOutOfRange("DCollection::Last");
    return *std::prev(std::end(items));
  }

  // height rows of width columns, row-major: (i, j) = flattenDatas[i * width + j]. Too few
  // elements for the shape is a programming error (invalid_argument).
  template <class T>
  static std::vector<std::vector<T>> Reshape(const std::vector<T>& flattenDatas, int width,
                                             int height) {
    if (width < 0 || height < 0 ||
        flattenDatas.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
      throw std::invalid_argument("DCollection::Reshape: " + std::to_string(flattenDatas.size()) +
                                  " elements do not fill " + std::to_string(width) + " x " +
                                  std::to_string(height));
    }
    std::vector<std::vector<T>> shaped(static_cast<std::size_t>(height));
    auto from = flattenDatas.begin();
    for (auto& row : shaped) {
      row.assign(from, from + width);
      from += width;
    }
    return shaped;
  }

  // All elements, row by row.
  template <class T>
  static std::vector<T> Flat(const std::vector<std::vector<T>>& shapedData) {
    std::vector<T> flat;
    for (const auto& row : shapedData) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
  }

  [[noreturn]] static void ThrowOutOfRange(const char* where) {
    throw std::out_of_range(std::string(where) + " on an empty collection");
  }
};
