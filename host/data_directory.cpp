/*
 * Resolves a named data folder in a fixed order: a non-empty environment variable first, then the
 * build's source tree, then the install folder, and finally a path relative to the working
 * directory. Both folder roots are compile-time macros with fallbacks.
 */
#include "host/data_directory.h"

#include <cstdlib>
#include <system_error>

#ifndef PURRCAST_SOURCE_DIR
#define PURRCAST_SOURCE_DIR "."
#endif
#ifndef PURRCAST_DATA_DIR
#define PURRCAST_DATA_DIR "/usr/share/purrcast-widgets"
#endif

namespace purrcast::host {

std::filesystem::path dataDirectory(std::string_view name, const char* environmentVariable) {
  // A set variable is returned without checking that it names a folder.
  if (const char* configured = std::getenv(environmentVariable); configured && *configured) return configured;
  std::error_code error;
  for (const char* root : {PURRCAST_SOURCE_DIR, PURRCAST_DATA_DIR}) {
    std::filesystem::path candidate = std::filesystem::path(root) / name;
    // The error_code overload makes an unreadable candidate count as absent instead of throwing.
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return std::filesystem::path(name);
}

}  // namespace purrcast::host
