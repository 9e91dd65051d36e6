/*
 * Checks an address against a table of allowed schemes before anything is opened, with the table,
 * the launch switch and the record in one shared state. Open looks up the scheme, refuses or
 * reports what it cannot handle, then records the address and launches it only when that is
 * switched on.
 */
#include "engine/platform/PageOpener.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"

namespace engine {

namespace {

struct State {
  std::map<std::string, bool> schemes{{"https", true}};  // scheme -> handled here
  bool launching = false;
  std::vector<std::string> record;
};

State& state() {
  static State s;
  return s;
}

// Blanks and control characters never belong in an address; a command line split on them
// would become something else.
bool HasUnsafeCharacters(std::string_view address) {
  // Read as unsigned, since bytes of UTF-8 text above 0x7f could otherwise be negative and count
  // as control characters.
  return std::any_of(address.begin(), address.end(),
                     [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}  // namespace

std::string PageOpener::SchemeOf(std::string_view address) {
  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(address.substr(0, colon));
  bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
               std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                 return std::isalnum(c) || c == '+' || c == '-' || c == '.';
               });
  if (!valid) return {};
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

PageOpener::Result PageOpener::Open(const std::string& address) {
  State& s = state();
  const std::string scheme = SchemeOf(address);
  auto allowed = s.schemes.find(scheme);
  // Something must follow the colon: "https:" has 6 characters, which is 5 + 1, and is refused.
  if (scheme.empty() || allowed == s.schemes.end() || HasUnsafeCharacters(address) ||
      address.size() <= scheme.size() + 1) {
    Log::Warning("Refused to open \"" + address + "\": not an address of an allowed scheme");
    return Result::Refused;
  }
  // Returns before the record, so only addresses reported as opened are listed there.
  if (!allowed->second) return Result::Unhandled;
  s.record.push_back(address);
  if (s.launching) device::OpenPage(address);
  return Result::Opened;
}

void PageOpener::AllowScheme(const std::string& scheme, bool handledHere) {
  // Overwrites an earlier entry, and the key is stored as given, so an upper-case one would never
  // match SchemeOf's result.
  state().schemes[scheme] = handledHere;
}

void PageOpener::SetLaunching(bool launch) {
  state().launching = launch;
}

const std::vector<std::string>& PageOpener::record() {
  return state().record;
}

void PageOpener::ResetRecord() {
  state().record.clear();
}

void PageOpener::Reset() {
  State& s = state();
  s.schemes = {{"https", true}};
  s.launching = false;
  s.record.clear();
}

}  // namespace engine
