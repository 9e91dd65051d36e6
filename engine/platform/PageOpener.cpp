/*
 * Open first checks that the scheme is on the allow list and that the address has something after
 * the colon and no blanks. A scheme marked as not handled here then ends as Unhandled; what
 * remains is recorded and, with launching on, passed to xdg-open. The allow list, record, launch
 * switch and child pids live in one process-wide State without locking.
 */
#include "engine/platform/PageOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

struct State {
  std::map<std::string, bool> schemes{{"https", true}};  // scheme -> handled here
  bool launching = false;
  std::vector<std::string> record;
  std::vector<pid_t> children;  // started, not yet reaped
};

State& state() {
  static State s;
  return s;
}

// Blanks and control characters never belong in an address; a command line split on them
// would become something else.
bool HasUnsafeCharacters(std::string_view address) {
  // Bytes are compared as unsigned, so those from 0x80 up (UTF-8 text) pass. As signed values they
  // would be negative and count as below the blank.
  return std::any_of(address.begin(), address.end(),
                     [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// xdg-open may stay until the browser it started is closed: reaped later, never waited for.
void ReapFinished(std::vector<pid_t>& children) {
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void Launch(const std::string& address, std::vector<pid_t>& children) {
  // Children are reaped only here, so an xdg-open that has ended keeps its process entry until the
  // next launch.
  ReapFinished(children);
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::Warning("Could not start xdg-open for " + address);
    return;
  }
  children.push_back(pid);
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
  // The size test refuses a bare scheme: "https:" has 6 characters, no more than 5 + 1.
  if (scheme.empty() || allowed == s.schemes.end() || HasUnsafeCharacters(address) ||
      address.size() <= scheme.size() + 1) {
    Log::Warning("Refused to open \"" + address + "\": not an address of an allowed scheme");
    return Result::Refused;
  }
  // Returns before recording, so a caller that falls back to a web page leaves only that page in
  // the record.
  if (!allowed->second) return Result::Unhandled;
  s.record.push_back(address);
  if (s.launching) Launch(address, s.children);
  return Result::Opened;
}

void PageOpener::AllowScheme(const std::string& scheme, bool handledHere) {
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
