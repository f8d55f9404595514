/*
 * Runs one GET by driving a single easy handle inside a multi handle, so the loop waits in bounded
 * polls and can be woken when stop is requested. Transfer is shared by the write and progress
 * callbacks: it collects the body, flags a body over the cap and carries the stop token. The small
 * RAII wrappers release the handles and header list on every return path. After the loop,
 * transferError turns curl's outcome into a WeatherError kind.
 */
#include "weather/http_client.h"

#include <algorithm>

#include "weather/curl_library.h"

namespace purrcast::weather {
namespace {

struct Transfer {
  std::string body;
  std::size_t maximumBodyBytes = 0;
  bool tooLarge = false;
  std::stop_token stop;
};

// Returning fewer bytes than curl passed in fails the transfer. The cap is checked before
// appending, so body never grows past maximumBodyBytes; with a cap of 0, any non-empty chunk is
// refused.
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

// A non-zero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, so a stop request ends the
// transfer at the next progress tick.
int checkCancelled(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<const Transfer*>(context);
  return transfer->stop.stop_requested() ? 1 : 0;
}

// Members initialise in declaration order, so curl is bound before easyInit runs. The handle may
// come back null, which httpGet checks before using it.
struct EasyHandle {
  const CurlLibrary& curl;
  CURL* handle = curl.easyInit();
  ~EasyHandle() { curl.easyCleanup(handle); }
};

struct MultiHandle {
  const CurlLibrary& curl;
  CURLM* handle = curl.multiInit();
  ~MultiHandle() { curl.multiCleanup(handle); }
};

struct HeaderList {
  const CurlLibrary& curl;
  curl_slist* list = nullptr;
  ~HeaderList() { curl.slistFreeAll(list); }
};

// Cancellation is tested first, so a stop request outranks whatever code curl reported. An
// over-cap body comes next, whether caught by appendBody or by curl's own size limit.
WeatherError transferError(const CurlLibrary& curl, CURLcode code, const Transfer& transfer) {
  if (transfer.stop.stop_requested()) return {WeatherError::Kind::cancelled, "request cancelled"};
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return {WeatherError::Kind::malformed, "response body is larger than allowed"};
  if (code == CURLE_OPERATION_TIMEDOUT) return {WeatherError::Kind::timedOut, curl.easyStrerror(code)};
  return {WeatherError::Kind::network, curl.easyStrerror(code)};
}

}  // namespace

HttpResult httpGet(const HttpRequest& request, std::stop_token stop) {
  if (stop.stop_requested()) return WeatherError{WeatherError::Kind::cancelled, "request cancelled"};
  std::string problem;
  const CurlLibrary* library = curlLibrary(&problem);
  if (library == nullptr) return WeatherError{WeatherError::Kind::network, problem};
  const CurlLibrary& curl = *library;

  EasyHandle easy{curl};
  MultiHandle multi{curl};
  if (easy.handle == nullptr || multi.handle == nullptr) {
    return WeatherError{WeatherError::Kind::network, "could not set up an HTTP transfer"};
  }
  Transfer transfer;
  transfer.maximumBodyBytes = request.maximumBodyBytes;
  transfer.stop = stop;

  HeaderList headers{curl};
  for (const auto& header : request.headers) headers.list = curl.slistAppend(headers.list, header.c_str());

  CURL* handle = easy.handle;
  curl.easySetopt(handle, CURLOPT_URL, request.url.c_str());
  // Only http and https are allowed, and with redirects off, a response cannot move the transfer
  // to another scheme.
  curl.easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for timeouts, which would be unsafe with several threads.
  curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  curl.easySetopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
  // An empty string asks curl to offer every encoding it supports and to decode the response
  // before appendBody sees it.
  curl.easySetopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl.easySetopt(handle, CURLOPT_USERAGENT, "purrcast-widgets/1.0");
  curl.easySetopt(handle, CURLOPT_HTTPHEADER, headers.list);
  curl.easySetopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl.easySetopt(handle, CURLOPT_WRITEDATA, &transfer);
  // Progress must be enabled, or checkCancelled is never called.
  curl.easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl.easySetopt(handle, CURLOPT_XFERINFOFUNCTION, checkCancelled);
  curl.easySetopt(handle, CURLOPT_XFERINFODATA, &transfer);
  // Lets curl refuse a body whose announced size is over the cap before downloading it; appendBody
  // still enforces the cap when no size is announced.
  if (request.maximumBodyBytes > 0) {
    curl.easySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maximumBodyBytes));
  }

  curl.multiAddHandle(multi.handle, handle);
  CURLcode result = CURLE_OK;
  {
    // Wakes the poll below the moment the caller gives up, so the abort does not wait for the
    // next progress callback. Destroyed before the multi handle.
    std::stop_callback wake(stop, [&curl, &multi] { curl.multiWakeup(multi.handle); });
    // Starts at 1 so the loop is entered; multiPerform then sets it to the count of active
    // transfers, 0 once done. Each poll waits at most 1000 ms and returns sooner on socket
    // activity or a wakeup from the stop callback.
    int running = 1;
    while (running > 0) {
      if (stop.stop_requested()) break;
      if (curl.multiPerform(multi.handle, &running) != CURLM_OK) break;
      if (running > 0) curl.multiPoll(multi.handle, nullptr, 0, 1000, nullptr);
    }
    int queued = 0;
    // Preset to aborted, so leaving the loop on stop or a multi error, with no done message for
    // this handle, counts as failure. Only a matching CURLMSG_DONE replaces it.
    result = CURLE_ABORTED_BY_CALLBACK;
    while (CURLMsg* message = curl.multiInfoRead(multi.handle, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == handle) result = message->data.result;
    }
  }
  // Detached while both handles still exist; the wrappers' destructors clean them up afterwards.
  curl.multiRemoveHandle(multi.handle, handle);

  // Any HTTP status, including 4xx and 5xx, returns as a response rather than an error; callers
  // check status themselves.
  if (stop.stop_requested() || result != CURLE_OK) return transferError(curl, result, transfer);
  long status = 0;
  curl.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return HttpResponse{status, std::move(transfer.body)};
}

// Keeps only the first 200 bytes of the body, with line breaks turned into spaces so the message
// stays on one line. An empty body gives just the status text.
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
