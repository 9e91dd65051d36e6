#pragma once
// Appends values to a byte buffer in the save files' encodings: little-endian integers and IEEE
// floats, bools as one byte, strings as a 7-bit variable-length byte count and the UTF-8 bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class BinaryWriter {
 public:
  BinaryWriter() = default;
  // Writes into `storage`, emptied first: its room is kept, so a reused buffer allocates nothing.
  explicit BinaryWriter(std::vector<std::uint8_t> storage) : data_(std::move(storage)) {
    data_.clear();
  }

  void WriteBool(bool value);
  void WriteInt(std::int32_t value);
  void WriteLong(std::int64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteString(std::string_view value);
  // The unsigned variable-length integer of string prefixes: 7 bits per byte, lowest first.
  void Write7BitEncodedInt(std::uint32_t value);

  // Makes room for that many bytes up front, so that small files are written with one allocation.
  void Reserve(std::size_t bytes) { data_.reserve(bytes); }

  const std::vector<std::uint8_t>& data() const { return data_; }
  // Hands the buffer over (for another writer to reuse); the writer is empty afterwards.
  std::vector<std::uint8_t> TakeBuffer() { return std::move(data_); }

 private:
  void WriteLittleEndian(std::uint64_t bits, int byteCount);

  std::vector<std::uint8_t> data_;
};
