/*
 * Decodes primitive fields one after another from a byte span, with position_ as the cursor they
 * share. Fixed-width values pass through ReadLittleEndian, while strings start with a 7-bit
 * encoded length. Lengths are checked before the bytes are used, and a failure ends in Fail, which
 * throws std::runtime_error. The data carries no type marks here, so callers must read fields in
 * the order and widths they were written.
 */
#include "persistence/BinaryReader.h"

#include <bit>
#include <stdexcept>

namespace {
// A 32-bit count takes at most five groups of 7 bits.
constexpr int MAX_7BIT_BYTES = 5;

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::span<const std::uint8_t> text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::uint8_t lead = text[i];
    int length = 1;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 80 80 would be an overlong form of a value below U+0800.
      if (lead == 0xE0) low = 0xA0;
      // ED A0 80 would decode to the surrogate U+D800.
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      // F4 90 80 80 would be U+110000, just past the limit.
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Must precede the reads of text[i + 1] and beyond, since a sequence may be cut off at the
    // end.
    if (text.size() - i < static_cast<std::size_t>(length)) return false;
    if (text[i + 1] < low || text[i + 1] > high) return false;
    for (int k = 2; k < length; ++k) {
      if ((text[i + k] & 0xC0) != 0x80) return false;
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}
}  // namespace

// A failed read leaves the reader at the end: what follows a damaged field is not aligned to
// the fields any more, so every later read falls back too.
[[noreturn]] void BinaryReader::Fail(const std::string& reason) {
  position_ = data_.size();
  throw std::runtime_error(reason);
}

bool BinaryReader::ReadBool() {
  return ReadLittleEndian(1) != 0;
}

std::int32_t BinaryReader::ReadInt() {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
}

std::int64_t BinaryReader::ReadLong() {
  return static_cast<std::int64_t>(ReadLittleEndian(8));
}

float BinaryReader::ReadFloat() {
  // Reinterprets the bits: 0x3F800000 becomes 1.0f, where a numeric conversion would give
  // 1065353216.
  return std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4)));
}

double BinaryReader::ReadDouble() {
  return std::bit_cast<double>(ReadLittleEndian(8));
}

std::string BinaryReader::ReadString() {
  const auto length = static_cast<std::size_t>(Read7BitEncodedInt());
  Require(length);
  if (!IsUtf8(data_.subspan(position_, length))) Fail("String in save data is not valid UTF-8");
  std::string value(reinterpret_cast<const char*>(data_.data() + position_), length);
  position_ += length;
  return value;
}

std::int32_t BinaryReader::Read7BitEncodedInt() {
  std::uint64_t value = 0;
  for (int i = 0; i < MAX_7BIT_BYTES; ++i) {
    // Require throws here, as i + 1 exceeds what remains.
    if (position_ + static_cast<std::size_t>(i) >= data_.size()) Require(i + 1);
    const std::uint8_t byte = data_[position_ + i];
    // Lowest group first: AC 02 gives 44 + (2 << 7) = 300. Five groups span 35 bits, hence the
    // 64-bit accumulator.
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      if (value > 0x7FFFFFFF) Fail("String length in save data is too large");
      position_ += static_cast<std::size_t>(i) + 1;
      return static_cast<std::int32_t>(value);
    }
  }
  // Reached when the fifth byte still has its continuation bit set.
  Fail("Bad 7-bit encoded string length in save data");
}

std::int32_t BinaryReader::ReadCount(std::size_t bytesPerItem) {
  const std::int32_t count = ReadInt();
  if (count < 0) Fail("Negative count " + std::to_string(count) + " in save data");
  // Dividing avoids an overflowing product: 10 bytes left at 4 per item allow a count of 2.
  // Passing 0 skips this check.
  if (bytesPerItem > 0 && static_cast<std::size_t>(count) > remaining() / bytesPerItem) {
    Fail("Count " + std::to_string(count) + " in save data is more than the " +
         std::to_string(remaining()) + " bytes left can hold");
  }
  return count;
}

std::uint64_t BinaryReader::ReadLittleEndian(int byteCount) {
  Require(static_cast<std::size_t>(byteCount));
  std::uint64_t bits = 0;
  // Bytes 01 02 00 00 give 1 + (2 << 8) = 513 on any host byte order.
  for (int i = 0; i < byteCount; ++i)
    bits |= static_cast<std::uint64_t>(data_[position_ + i]) << (8 * i);
  position_ += static_cast<std::size_t>(byteCount);
  return bits;
}

void BinaryReader::Require(std::size_t byteCount) {
  if (byteCount > remaining()) {
    Fail("Unexpected end of save data: " + std::to_string(byteCount) + " bytes needed, " +
         std::to_string(remaining()) + " left");
  }
}
