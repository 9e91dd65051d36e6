#pragma once
// One advertised game of the studio's cross-promotion, and the reader of the promo server's
// configuration document that lists them.
//
//   std::string error;
//   if (auto document = TovrenDocument::Parse(body, error)) Use(*document);
//
// An adId names a file in the download folder, so it is checked wherever it comes from (the
// server, the save file, the shipped list): IsValidAdId.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"

struct TovrenAdData {
  // Longest adId taken; a longer one is refused rather than cut.
  static constexpr std::size_t MAX_AD_ID_LENGTH = 64;

  std::string gameName;
  std::string gameId;
  std::string gameStoreSuffix;
  std::string adId;
  int probability = 1;
  bool clicked = false;
  int showCount = 0;
  bool installed = false;      // recomputed at every load and refresh, never saved
  bool adFileExisted = false;  // recomputed at every load and refresh, never saved

  static void Reflect(engine::Fields<TovrenAdData>& f);

  // Letters, digits, '.', '_' and '-' only, not empty, no "..", no leading '.' (".", hidden
  // names), at most MAX_AD_ID_LENGTH.
  static bool IsValidAdId(std::string_view adId);
};

// What a configuration document says; a key that is absent stays empty.
struct TovrenServerDocument {
  std::optional<std::string> storePath;     // "str"
  std::optional<std::string> downloadPath;  // "dl"
  // "ads": the complete new list, in order, entries with a bad adId left out. Only gameName,
  // gameId, gameStoreSuffix, adId and probability are set.
  std::optional<std::vector<TovrenAdData>> ads;
};

namespace TovrenDocument {
// Absent, with the reason in outError, when the text is not a JSON object. A key of the wrong
// type is skipped with a warning; the rest of the document still counts.
std::optional<TovrenServerDocument> Parse(std::string_view text, std::string& outError);
}  // namespace TovrenDocument
