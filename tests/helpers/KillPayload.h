#pragma once
// The content the kill test's writer saves over and over: a counter, a run of one letter whose
// length depends on the counter, and the counter again. A file mixed from two writes, or cut
// short, cannot pass Check.
#include <cstdint>
#include <string>

#include "persistence/GameSave.h"

namespace kill_payload {

inline constexpr const char* FILE_NAME = "kill.bin";
inline constexpr std::int32_t VERSION = 1;

inline std::string Filler(std::int32_t counter) {
  const auto length =
      4096 + static_cast<std::size_t>((static_cast<std::uint32_t>(counter) * 7919u) % 60000u);
  return std::string(length, static_cast<char>('a' + counter % 26));
}

inline void Write(GameSave& save, std::int32_t counter) {
  save.WriteInt(counter);
  save.WriteString(Filler(counter));
  save.WriteInt(counter);
}

// True when the loaded save is one complete payload; its counter goes to outCounter.
inline bool Check(GameSave& save, std::int32_t& outCounter) {
  const std::int32_t counter = save.ReadInt(-1);
  const std::string filler = save.ReadString("");
  const std::int32_t again = save.ReadInt(-2);
  outCounter = counter;
  return save.GetVersion() == VERSION && counter >= 0 && counter == again &&
         filler == Filler(counter);
}

}  // namespace kill_payload
