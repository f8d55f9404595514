#include "weather/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace purrcast::weather {
namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  std::size_t maximumBodyBytes = 0;
  bool tooLarge = false;
  std::stop_token stop;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->maximumBodyBytes) {
    transfer->tooLarge = true;
    return 0;  // makes curl fail the transfer with a write error
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int checkCancelled(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<const Transfer*>(context);
  return transfer->stop.stop_requested() ? 1 : 0;
}

struct EasyHandle {
  CURL* handle = curl_easy_init();
  ~EasyHandle() { curl_easy_cleanup(handle); }
};

struct MultiHandle {
  CURLM* handle = curl_multi_init();
  ~MultiHandle() { curl_multi_cleanup(handle); }
};

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
};

WeatherError transferError(CURLcode code, const Transfer& transfer) {
  if (transfer.stop.stop_requested()) return {WeatherError::Kind::cancelled, "request cancelled"};
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return {WeatherError::Kind::malformed, "response body is larger than allowed"};
  if (code == CURLE_OPERATION_TIMEDOUT) return {WeatherError::Kind::timedOut, curl_easy_strerror(code)};
  return {WeatherError::Kind::network, curl_easy_strerror(code)};
}

}  // namespace

HttpResult httpGet(const HttpRequest& request, std::stop_token stop) {
  initialiseCurlOnce();
  if (stop.stop_requested()) return WeatherError{WeatherError::Kind::cancelled, "request cancelled"};

  EasyHandle easy;
  MultiHandle multi;
  if (easy.handle == nullptr || multi.handle == nullptr) {
    return WeatherError{WeatherError::Kind::network, "could not set up an HTTP transfer"};
  }
  Transfer transfer;
  transfer.maximumBodyBytes = request.maximumBodyBytes;
  transfer.stop = stop;

  HeaderList headers;
  for (const auto& header : request.headers) headers.list = curl_slist_append(headers.list, header.c_str());

  CURL* handle = easy.handle;
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "purrcast-widgets/1.0");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, checkCancelled);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  if (request.maximumBodyBytes > 0) {
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maximumBodyBytes));
  }

  curl_multi_add_handle(multi.handle, handle);
  CURLcode result = CURLE_OK;
  {
    // Wakes the poll below the moment the caller gives up, so the abort does not wait for the
    // next progress callback. Destroyed before the multi handle.
    std::stop_callback wake(stop, [&multi] { curl_multi_wakeup(multi.handle); });
    int running = 1;
    while (running > 0) {
      if (stop.stop_requested()) break;
      if (curl_multi_perform(multi.handle, &running) != CURLM_OK) break;
      if (running > 0) curl_multi_poll(multi.handle, nullptr, 0, 1000, nullptr);
    }
    int queued = 0;
    result = CURLE_ABORTED_BY_CALLBACK;
    while (CURLMsg* message = curl_multi_info_read(multi.handle, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == handle) result = message->data.result;
    }
  }
  curl_multi_remove_handle(multi.handle, handle);

  if (stop.stop_requested() || result != CURLE_OK) return transferError(result, transfer);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return HttpResponse{status, std::move(transfer.body)};
}

WeatherError statusError(const HttpResponse& response, std::string_view provider) {
  const std::string status = std::to_string(response.status);
  if (response.status == 401 || response.status == 403) {
    return {WeatherError::Kind::unauthorised, std::string(provider) + " refused the credentials (HTTP " + status + ")"};
  }
  std::string excerpt = response.body.substr(0, 200);
  std::replace_if(excerpt.begin(), excerpt.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return {WeatherError::Kind::service, std::string(provider) + " answered HTTP " + status +
                                           (excerpt.empty() ? "" : ": " + excerpt)};
}

}  // namespace purrcast::weather
