/*
 * Checks ad ids and turns the promo server's JSON into plain structs without throwing on malformed
 * text. Parse walks the root object and hands each list entry to AdOf, which refuses the entry
 * over a bad id but replaces other unusable fields with defaults. Absent keys stay distinguishable
 * from empty ones, because the manager keeps its current value for the former.
 */
#include "monetization/TovrenAdData.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"

using nlohmann::json;

// Only the descriptive fields can come from a template; the click and show history is not among
// them.
void TovrenAdData::Reflect(engine::Fields<TovrenAdData>& f) {
  f.Add("gameName", &TovrenAdData::gameName)
      .Add("gameId", &TovrenAdData::gameId)
      .Add("gameStoreSuffix", &TovrenAdData::gameStoreSuffix)
      .Add("adId", &TovrenAdData::adId)
      .Add("probability", &TovrenAdData::probability);
}

bool TovrenAdData::IsValidAdId(std::string_view adId) {
  // The limit is inclusive: 64 characters pass, 65 do not.
  if (adId.empty() || adId.size() > MAX_AD_ID_LENGTH) return false;
  if (adId.find("..") != std::string_view::npos) return false;
  // ".", and hidden names, are not files of their own in the download folder.
  if (adId.front() == '.') return false;
  // A name of an unfinished download would be cleaned away at every start and fetched again.
  if (adId.ends_with(engine::FileIo::TEMP_SUFFIX)) return false;
  // Explicit ranges keep the test independent of the locale. "promo_2.mp4" passes, while a slash,
  // a space or a byte outside ASCII refuses the whole id.
  for (char c : adId) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '.' || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

namespace {

void SkipKey(const char* key, const json& value) {
  engine::Log::Warning(std::string("Cross-promotion document: \"") + key + "\" is a " +
                       value.type_name() + "; ignored");
}

// A value of the wrong type is reported and then treated like an absent key, so one bad field does
// not cost the entry.
std::optional<std::string> StringAt(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_string()) {
    SkipKey(key, *it);
    return std::nullopt;
  }
  return it->get<std::string>();
}

// The weight is taken from its text form, so "3" and 3 both count; anything that is not a whole
// int keeps the default weight.
int ProbabilityOf(const json& entry) {
  auto it = entry.find("prob");
  if (it == entry.end()) return 1;
  if (it->is_number_integer()) {
    const auto value = it->get<long long>();
    // A number beyond the int range, such as 3000000000, falls through to the warning and gets
    // weight 1.
    if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int>(value);
  } else if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12" gives 12, but "3.5" stops at the point and "12 " at
    // the space, so both give weight 1. "-2" is taken as it is, and the manager treats it as no
    // weight.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
  }
  engine::Log::Warning("Cross-promotion document: \"prob\" " + it->dump() +
                       " is not a whole number; weight 1 used");
  return 1;
}

std::optional<TovrenAdData> AdOf(const json& entry) {
  if (!entry.is_object()) {
    SkipKey("ads[]", entry);
    return std::nullopt;
  }
  TovrenAdData ad;
  // The id is checked before the other keys are read, so a refused entry logs no further warnings
  // about its fields.
  ad.adId = StringAt(entry, "adId").value_or("");
  if (!TovrenAdData::IsValidAdId(ad.adId)) {
    engine::Log::Error(
        "Cross-promotion document: ad with adId " + json(ad.adId).dump() +
        " refused (letters, digits, '.', '_', '-' only, no \"..\" and no leading '.', 1 to " +
        std::to_string(TovrenAdData::MAX_AD_ID_LENGTH) + " characters)");
    return std::nullopt;
  }
  ad.probability = ProbabilityOf(entry);
  ad.gameName = StringAt(entry, "gName").value_or("");
  ad.gameId = StringAt(entry, "gId").value_or("");
  ad.gameStoreSuffix = StringAt(entry, "strSuff").value_or("");
  return ad;
}

}  // namespace

std::optional<TovrenServerDocument> TovrenDocument::Parse(std::string_view text,
                                                          std::string& outError) {
  // Malformed text comes back as a discarded value instead of an exception, so it can be told from
  // valid JSON that is not an object.
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    outError = "not JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    outError = std::string("a JSON ") + root.type_name() + ", not an object";
    return std::nullopt;
  }
  TovrenServerDocument document;
  document.storePath = StringAt(root, "str");
  document.downloadPath = StringAt(root, "dl");
  if (auto ads = root.find("ads"); ads != root.end()) {
    if (!ads->is_array()) {
      SkipKey("ads", *ads);
    } else {
      // Makes the list present even when it stays empty: "ads": [] clears the manager's list,
      // while a missing or mistyped key leaves it alone.
      document.ads.emplace();
      for (const json& entry : *ads) {
        if (auto ad = AdOf(entry)) document.ads->push_back(std::move(*ad));
      }
    }
  }
  return document;
}
