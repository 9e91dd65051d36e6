// Fuzz target for loading save files. The input's first byte picks how many fields are read,
// the next bytes pick their types, and the rest is the file. Whatever the file holds, loading
// and reading must stay in bounds, and every value read must survive writing it and reading it
// back. Built and run by tools/fuzz_save.sh.
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataFolders.h"
#include "persistence/BinaryReader.h"
#include "persistence/BinaryWriter.h"
#include "persistence/GameSave.h"

namespace {

using Value = std::variant<bool, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t,
                           std::string>;  // floats and doubles kept as their bits

constexpr int TYPE_COUNT = 6;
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
    default:
      return save.ReadString("");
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
  char pattern[] = "/tmp/save-fuzz-XXXXXX";
  engine::DataFolders::setPersistent(mkdtemp(pattern));
  std::filesystem::create_directories(GameSave::GetSavesDirectory());
  std::atexit([] { std::filesystem::remove_all(engine::DataFolders::persistent()); });
}

void PutFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(GameSave::GetSaveFilePath(name).c_str(), "wb");
  if (!file) abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpOnce();
  if (size == 0) return 0;
  const std::size_t fieldCount = std::min<std::size_t>(data[0] % 16, size - 1);
  const std::uint8_t* types = data + 1;
  const std::uint8_t* file = types + fieldCount;
  const std::size_t fileSize = size - 1 - fieldCount;

  // An empty file is read from its backup: let the input serve as both.
  PutFile(FILE_NAME, file, fileSize);
  if (fileSize == 0) PutFile(std::string(FILE_NAME) + GameSave::BACKUP_SUFFIX, types, fieldCount);

  GameSave save(GameSave::Type::READ, -1);
  save.Load(FILE_NAME);
  std::vector<Value> values;
  for (std::size_t i = 0; i < fieldCount; ++i)
    values.push_back(ReadField(save, types[i] % TYPE_COUNT));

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
