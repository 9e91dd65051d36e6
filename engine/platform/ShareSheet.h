#pragma once
// The system share sheet. The desktop has none: the text goes to the clipboard (when there is a
// window) and to the log. The browser's opens the share sheet with the image where it has one,
// else copies the text and says so on the page. Every share is recorded for tests.
#include <string>
#include <vector>

namespace engine {

class ShareSheet {
 public:
  struct Request {
    std::string imagePath, title, subject, text;
  };
  static void Share(const Request& request);
  static const std::vector<Request>& record();
  static void ResetRecord();
};

}  // namespace engine
