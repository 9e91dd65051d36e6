// Fuzz target for reading save files, from memory. The input's first byte picks how many
// fields are read, the next bytes pick their types, and the rest is the file. Whatever the file
// holds, reading must stay in bounds, a failed read must mark the save damaged, and every value
// read must survive writing it and reading it back. Built with GAME_BUILD_FUZZ (the fuzz preset)
// and run by tools/fuzz.sh.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "persistence/BinaryReader.h"
#include "persistence/BinaryWriter.h"
#include "persistence/GameSave.h"

namespace {

using Value = std::variant<bool, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t,
                           std::string>;  // floats and doubles kept as their bits

constexpr int TYPE_COUNT = 7;
constexpr const char* FILE_NAME = "fuzz.bin";

Value ReadField(GameSave& save, int type) {
  switch (type) {
    case 0:
      return save.ReadBool(false);
    case 1:
      return save.ReadInt(0);
    case 2:
      return save.ReadLong(0);
    case 3:
      return std::bit_cast<std::uint32_t>(save.ReadFloat(0));
    case 4:
      return std::bit_cast<std::uint64_t>(save.ReadDouble(0));
    case 5:
      return save.ReadString("");
    default:
      return save.ReadCount(4);  // an int again when written back
  }
}

void WriteField(BinaryWriter& writer, const Value& value) {
  std::visit(
      [&writer](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) writer.WriteBool(v);
        if constexpr (std::is_same_v<T, std::int32_t>) writer.WriteInt(v);
        if constexpr (std::is_same_v<T, std::int64_t>) writer.WriteLong(v);
        if constexpr (std::is_same_v<T, std::uint32_t>) writer.WriteFloat(std::bit_cast<float>(v));
        if constexpr (std::is_same_v<T, std::uint64_t>)
          writer.WriteDouble(std::bit_cast<double>(v));
        if constexpr (std::is_same_v<T, std::string>) writer.WriteString(v);
      },
      value);
}

Value ReadBack(BinaryReader& reader, const Value& like) {
  switch (like.index()) {
    case 0:
      return reader.ReadBool();
    case 1:
      return reader.ReadInt();
    case 2:
      return reader.ReadLong();
    case 3:
      return std::bit_cast<std::uint32_t>(reader.ReadFloat());
    case 4:
      return std::bit_cast<std::uint64_t>(reader.ReadDouble());
    default:
      return reader.ReadString();
  }
}

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetConsoleOutput(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  if (size == 0) return 0;
  const std::size_t fieldCount = std::min<std::size_t>(data[0] % 16, size - 1);
  const std::uint8_t* types = data + 1;
  const std::uint8_t* file = types + fieldCount;
  const std::size_t fileSize = size - 1 - fieldCount;

  GameSave save(GameSave::Type::READ, -1);
  save.LoadBytes(FILE_NAME, std::vector<std::uint8_t>(file, file + fileSize));
  if (save.IsDamaged() != (fileSize < 4)) abort();
  std::vector<Value> values;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    const bool damagedBefore = save.IsDamaged();
    values.push_back(ReadField(save, types[i] % TYPE_COUNT));
    if (damagedBefore && !save.IsDamaged()) abort();
  }

  BinaryWriter writer;
  writer.WriteInt(save.GetVersion());
  for (const Value& value : values) WriteField(writer, value);
  BinaryReader reader(writer.data());
  if (reader.ReadInt() != save.GetVersion()) abort();
  for (const Value& value : values) {
    if (ReadBack(reader, value) != value) abort();
  }
  if (reader.remaining() != 0) abort();
  return 0;
}
