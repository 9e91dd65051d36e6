/*
 * Turns a manager's type_info into one readable error line. The flag that silences repeats belongs
 * to the caller, so each flag passed in allows a single report.
 */
#include "core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"

namespace singleton_detail {

void ReportMissing(const std::type_info& manager, bool& reported) {
  if (reported) return;
  reported = true;
  int status = 0;
  // __cxa_demangle allocates with malloc, hence free as the deleter.
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(manager.name(), nullptr, nullptr, &status), &std::free);
  const std::string name = status == 0 && readable ? readable.get() : manager.name();
  engine::Log::Error("The scene has no " + name + ": " + name + "::instance was used while empty");
}

}  // namespace singleton_detail
