#pragma once
// Reads values in the save files' encodings (see BinaryWriter) from a byte buffer. A read past
// the end or of a malformed value (a string that is not UTF-8, a count the rest cannot hold)
// throws std::runtime_error with the reason and leaves the reader at the end; the buffer is
// never read out of bounds, whatever its content.
#include <cstdint>
#include <span>
#include <string>

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool ReadBool();
  std::int32_t ReadInt();
  std::int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  std::string ReadString();
  std::int32_t Read7BitEncodedInt();
  // The int that opens a list whose items take at least bytesPerItem bytes each: a negative
  // count, or one the bytes left cannot hold, is damage. Checked before any loop or allocation.
  std::int32_t ReadCount(std::size_t bytesPerItem);

  std::size_t remaining() const { return data_.size() - position_; }

 private:
  std::uint64_t ReadLittleEndian(int byteCount);
  void Require(std::size_t byteCount);
  [[noreturn]] void Fail(const std::string& reason);

  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
};
