#pragma once
// libcurl, loaded the first time a transfer needs it. A widget render that does not fetch never
// maps curl and the TLS, SSH, LDAP and Kerberos libraries behind it: several megabytes of every
// render process that the widget would otherwise carry for nothing.
#include <curl/curl.h>

#include <string>

namespace purrcast::weather {

struct CurlLibrary {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_multi_init) multiInit = nullptr;
  decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
  decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&::curl_multi_perform) multiPerform = nullptr;
  decltype(&::curl_multi_poll) multiPoll = nullptr;
  decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&::curl_slist_append) slistAppend = nullptr;
  decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

// The loaded and globally initialised library, or nullptr with the reason in `problem`. Loads
// once per process; thread-safe.
const CurlLibrary* curlLibrary(std::string* problem = nullptr);

}  // namespace purrcast::weather
