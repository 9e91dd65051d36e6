/*
 * Names results as text, finds response headers by name, and puts a request's shared state into
 * its cancelled end.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>

namespace engine {

const char* ToString(WebResult result) {
  switch (result) {
    case WebResult::Ok:
      return "Ok";
    case WebResult::Cancelled:
      return "Cancelled";
    case WebResult::Timeout:
      return "Timeout";
    case WebResult::ConnectFailed:
      return "ConnectFailed";
    case WebResult::BadCertificate:
      return "BadCertificate";
    case WebResult::TooLarge:
      return "TooLarge";
    case WebResult::Truncated:
      return "Truncated";
    case WebResult::TooManyRedirects:
      return "TooManyRedirects";
    case WebResult::NotAllowed:
      return "NotAllowed";
    case WebResult::Failed:
      return "Failed";
  }
  // Reached only by a value outside the enumerators.
  return "Failed";
}

// The view points into this response's headers, so it is valid only while they stay unchanged.
std::string_view WebResponse::Header(std::string_view name) const {
  auto same = [name](const std::string& other) {
    // Names of different lengths never match, since both ends are given.
    return std::equal(name.begin(), name.end(), other.begin(), other.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) ==
             std::tolower(static_cast<unsigned char>(b));
    });
  };
  for (const auto& [key, value] : headers) {
    if (same(key)) return value;
  }
  return {};
}

void WebRequestState::MarkCancelled() {
  cancelled = true;
  response = {};
  response.result = WebResult::Cancelled;
  response.error = "cancelled";
  succeeded = false;
  error = "cancelled";
  // Stored last: the release pairs with the acquire in WebRequest::done, so whoever sees true also
  // sees the cancelled response.
  done.store(true, std::memory_order_release);
}

}  // namespace engine
