/*
 * Loads libcurl by name at run time, fills a table of function pointers and runs curl's global
 * initialisation. curlLibrary drives this through std::call_once and keeps the outcome in
 * function-local statics. A failed load is therefore never retried, and every later caller gets
 * the same nullptr and the same reason.
 */
#include "weather/curl_library.h"

#include <mutex>

#include "system/loaded_library.h"

namespace purrcast::weather {
namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
  CurlLibrary library;
  bool ok = false;
  std::string problem;
};

Loaded load() {
  Loaded loaded;
  system::LoadedLibrary library(kLibraryName);
  CurlLibrary& curl = loaded.library;
  // Bitwise & rather than && so every resolve call runs even after one fails; && would stop at the
  // first missing symbol and leave the rest unresolved.
  const bool resolved = library.resolve("curl_global_init", curl.globalInit) &
                        library.resolve("curl_easy_init", curl.easyInit) &
                        library.resolve("curl_easy_cleanup", curl.easyCleanup) &
                        library.resolve("curl_easy_setopt", curl.easySetopt) &
                        library.resolve("curl_easy_getinfo", curl.easyGetinfo) &
                        library.resolve("curl_easy_strerror", curl.easyStrerror) &
                        library.resolve("curl_multi_init", curl.multiInit) &
                        library.resolve("curl_multi_cleanup", curl.multiCleanup) &
                        library.resolve("curl_multi_add_handle", curl.multiAddHandle) &
                        library.resolve("curl_multi_remove_handle", curl.multiRemoveHandle) &
                        library.resolve("curl_multi_perform", curl.multiPerform) &
                        library.resolve("curl_multi_poll", curl.multiPoll) &
                        library.resolve("curl_multi_wakeup", curl.multiWakeup) &
                        library.resolve("curl_multi_info_read", curl.multiInfoRead) &
                        library.resolve("curl_slist_append", curl.slistAppend) &
                        library.resolve("curl_slist_free_all", curl.slistFreeAll);
  // Taken before the early return so a failed resolve carries the loader's reason; it is replaced
  // below if only initialisation fails.
  loaded.problem = library.problem();
  if (!resolved) return loaded;
  // Runs only inside the call_once below, so global initialisation happens at most once per
  // process.
  if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    loaded.problem = "libcurl could not initialise";
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string* problem) {
  static std::once_flag once;
  static Loaded loaded;
  // Concurrent first callers wait while one of them loads. The result, success or failure, is then
  // returned to every later call without loading again.
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok && problem != nullptr) *problem = loaded.problem;
  return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace purrcast::weather
