// Fuzz target for the promo server's configuration document. Whatever the server sends, the
// reader must not crash, every ad it keeps must have an adId that is safe as a file name, and
// what it read must read the same when written out again. Built with GAME_BUILD_FUZZ (the fuzz
// preset) and run by tools/fuzz.sh.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "monetization/TovrenAdData.h"

namespace {

nlohmann::json Written(const TovrenServerDocument& document) {
  nlohmann::json out = nlohmann::json::object();
  if (document.storePath) out["str"] = *document.storePath;
  if (document.downloadPath) out["dl"] = *document.downloadPath;
  if (document.ads) {
    out["ads"] = nlohmann::json::array();
    for (const TovrenAdData& ad : *document.ads) {
      out["ads"].push_back({{"adId", ad.adId},
                            {"prob", ad.probability},
                            {"gName", ad.gameName},
                            {"gId", ad.gameId},
                            {"strSuff", ad.gameStoreSuffix}});
    }
  }
  return out;
}

bool Same(const TovrenServerDocument& a, const TovrenServerDocument& b) {
  if (a.storePath != b.storePath || a.downloadPath != b.downloadPath) return false;
  if (a.ads.has_value() != b.ads.has_value()) return false;
  if (!a.ads) return true;
  if (a.ads->size() != b.ads->size()) return false;
  for (std::size_t i = 0; i < a.ads->size(); ++i) {
    const TovrenAdData &x = (*a.ads)[i], &y = (*b.ads)[i];
    if (x.adId != y.adId || x.probability != y.probability || x.gameName != y.gameName ||
        x.gameId != y.gameId || x.gameStoreSuffix != y.gameStoreSuffix) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::SetConsoleOutput(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto document = TovrenDocument::Parse(text, error);
  if (!document) {
    if (error.empty()) abort();  // a refusal always says why
    return 0;
  }
  if (document->ads) {
    for (const TovrenAdData& ad : *document->ads) {
      if (!TovrenAdData::IsValidAdId(ad.adId)) abort();
    }
  }
  // Invalid UTF-8 in a string cannot be written back as JSON; the reader keeps such text as it
  // came, which is all the game needs of it.
  std::string again;
  try {
    again = Written(*document).dump();
  } catch (const nlohmann::json::type_error&) {
    return 0;
  }
  const auto reread = TovrenDocument::Parse(again, error);
  if (!reread || !Same(*document, *reread)) abort();
  return 0;
}
