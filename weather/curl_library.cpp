#include "weather/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace purrcast::weather {
namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
  CurlLibrary library;
  bool ok = false;
  std::string problem;
};

template <class Function>
bool resolve(void* handle, const char* name, Function& into, std::string& problem) {
  into = reinterpret_cast<Function>(dlsym(handle, name));
  if (into == nullptr && problem.empty()) problem = std::string(kLibraryName) + " lacks " + name;
  return into != nullptr;
}

Loaded load() {
  Loaded loaded;
  // Never unloaded: the handles it gives out live as long as the process.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    loaded.problem = std::string("could not load ") + kLibraryName + (error != nullptr ? ": " + std::string(error) : "");
    return loaded;
  }
  CurlLibrary& curl = loaded.library;
  std::string& problem = loaded.problem;
  const bool resolved = resolve(handle, "curl_global_init", curl.globalInit, problem) &
                        resolve(handle, "curl_easy_init", curl.easyInit, problem) &
                        resolve(handle, "curl_easy_cleanup", curl.easyCleanup, problem) &
                        resolve(handle, "curl_easy_setopt", curl.easySetopt, problem) &
                        resolve(handle, "curl_easy_getinfo", curl.easyGetinfo, problem) &
                        resolve(handle, "curl_easy_strerror", curl.easyStrerror, problem) &
                        resolve(handle, "curl_multi_init", curl.multiInit, problem) &
                        resolve(handle, "curl_multi_cleanup", curl.multiCleanup, problem) &
                        resolve(handle, "curl_multi_add_handle", curl.multiAddHandle, problem) &
                        resolve(handle, "curl_multi_remove_handle", curl.multiRemoveHandle, problem) &
                        resolve(handle, "curl_multi_perform", curl.multiPerform, problem) &
                        resolve(handle, "curl_multi_poll", curl.multiPoll, problem) &
                        resolve(handle, "curl_multi_wakeup", curl.multiWakeup, problem) &
                        resolve(handle, "curl_multi_info_read", curl.multiInfoRead, problem) &
                        resolve(handle, "curl_slist_append", curl.slistAppend, problem) &
                        resolve(handle, "curl_slist_free_all", curl.slistFreeAll, problem);
  if (!resolved) return loaded;
  if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    problem = "libcurl could not initialise";
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace

const CurlLibrary* curlLibrary(std::string* problem) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok && problem != nullptr) *problem = loaded.problem;
  return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace purrcast::weather
