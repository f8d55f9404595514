#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for tests of the weather
// clients and the refresh. One thread serves every connection; each request gets one answer
// from the handler and the connection is closed. An answer marked `neverAnswer` keeps the
// connection open without a byte until the client gives up (or the server stops), which is how
// tests play a service that hangs.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace purrcast::testing {

struct HttpTestRequest {
  std::string method;
  std::string target;  // path and query
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of a header, matched without regard to case; "" when absent.
  std::string header(std::string_view name) const;
};

struct HttpTestResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  bool neverAnswer = false;
};

class LocalHttpServer {
 public:
  using Handler = std::function<HttpTestResponse(const HttpTestRequest&)>;

  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string baseUrl() const;  // "http://127.0.0.1:<port>"
  std::vector<HttpTestRequest> requests() const;
  // Waits until `count` held (never answered) connections have been closed by their client;
  // false if that has not happened within `limit`.
  bool waitForAbandonedConnections(int count, std::chrono::milliseconds limit) const;

 private:
  void serve();

  Handler handler_;
  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<HttpTestRequest> requests_;
  int abandonedConnections_ = 0;
  std::thread thread_;
};

}  // namespace purrcast::testing
