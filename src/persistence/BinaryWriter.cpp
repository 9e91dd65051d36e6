/*
 * Appends each value to the end of one buffer, so the order of the calls is the layout of the
 * file. Floats and doubles are written as their bit patterns, without rounding.
 */
#include "persistence/BinaryWriter.h"

#include <bit>

void BinaryWriter::WriteBool(bool value) {
  data_.push_back(value ? 1 : 0);
}

void BinaryWriter::WriteInt(std::int32_t value) {
  WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
}

void BinaryWriter::WriteLong(std::int64_t value) {
  WriteLittleEndian(static_cast<std::uint64_t>(value), 8);
}

void BinaryWriter::WriteFloat(float value) {
  WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
}

void BinaryWriter::WriteDouble(double value) {
  WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}

void BinaryWriter::WriteString(std::string_view value) {
  Write7BitEncodedInt(static_cast<std::uint32_t>(value.size()));
  data_.insert(data_.end(), value.begin(), value.end());
}

// Writes the low 7 bits first, with the high bit set while more follow: 300 becomes AC, then 300
// >> 7 = 2 becomes 02. Zero still takes one byte.
void BinaryWriter::Write7BitEncodedInt(std::uint32_t value) {
  while (value >= 0x80) {
    data_.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  data_.push_back(static_cast<std::uint8_t>(value));
}

// One append per value: byte by byte, a save's first int alone would grow the buffer three times.
void BinaryWriter::WriteLittleEndian(std::uint64_t bits, int byteCount) {
  std::uint8_t bytes[8];
  for (int i = 0; i < byteCount; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  data_.insert(data_.end(), bytes, bytes + byteCount);
}
