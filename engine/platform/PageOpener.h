#pragma once
// Opens a web page or another app's page by its address. Only the schemes allowed here are
// opened (https, plus what the game allows: store and app deep links); anything else is refused
// with a log line. The desktop back end hands the address to xdg-open as one argument, never
// through a shell; the browser's opens it in a new tab. Until SetLaunching(true) (the windowed
// game) it only records the requests, so headless runs and tests never open anything.
//
//   PageOpener::AllowScheme("market", /*handledHere=*/false);
//   if (PageOpener::Open(address) == PageOpener::Result::Unhandled) PageOpener::Open(webPage);
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PageOpener {
 public:
  enum class Result {
    Opened,     // handed to the system (or recorded)
    Unhandled,  // an allowed scheme nothing on this device opens; try the web page instead
    Refused,    // not an address we open
  };

  static Result Open(const std::string& address);
  // Allows a scheme (lower case, without ':'). A scheme not handled here is refused by this
  // device's system, as a deep link to an app the desktop lacks is.
  static void AllowScheme(const std::string& scheme, bool handledHere);
  // The scheme of an address ("https" for "https://x"); empty when it has none.
  static std::string SchemeOf(std::string_view address);

  static void SetLaunching(bool launch);
  // Every address opened (or recorded) since start-up or the last reset, in order.
  static const std::vector<std::string>& record();
  static void ResetRecord();
  // Back to https only, recording.
  static void Reset();
};

}  // namespace engine
