#pragma once
// A tiny HTTP/1.1 server for local tools: loopback only, GET only, one request per connection,
// requests bounded in size and time. Parsing is separate from the sockets so it can be tested.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace purrcast::host {

inline constexpr std::size_t kMaximumRequestBytes = 8 * 1024;

struct HttpRequest {
  std::string method;                        // "GET" or "HEAD"
  std::string path;                          // percent-decoded, starts with "/"
  std::map<std::string, std::string> query;  // percent-decoded; each name at most once
  std::string host;                          // the Host header, as sent
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers
};

// A request, or the status and reason to answer a malformed one with.
struct ParsedRequest {
  std::optional<HttpRequest> request;
  int errorStatus = 0;
  std::string error;
};

// "%41b+c" -> "Ab c" (with plusIsSpace). None for a truncated or non-hex escape, and for an
// encoded NUL, which no name we serve contains.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// Parses the head of a request (request line and headers, up to the blank line). The text must
// be complete; reading it is the caller's job.
ParsedRequest parseRequest(std::string_view head);

// Status line, headers (with Content-Length and Connection: close) and, unless headOnly, the body.
std::string serializeResponse(const HttpResponse& response, bool headOnly = false);
std::string_view statusReason(int status);
HttpResponse errorResponse(int status, std::string_view message);

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  struct Options {
    int port = 0;  // 0: the system picks a free port
    unsigned workers = 4;
    int readTimeoutMilliseconds = 5000;   // for the whole request head
    int writeTimeoutMilliseconds = 10000;
    std::size_t maximumQueuedConnections = 64;
  };

  explicit HttpServer(Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1 (never any other address) and listens. Throws std::runtime_error on failure.
  void listen(const Options& options);
  int port() const { return port_; }

  // Accepts and answers until stop() is called; then stops accepting, lets the workers finish
  // the connections already accepted, and returns.
  void run();
  // Safe to call from a signal handler and from any thread.
  void stop();

 private:
  void work();
  void answer(int connection);

  Handler handler_;
  Options options_;
  int listener_ = -1;
  int port_ = 0;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<int> queue_;
  bool draining_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace purrcast::host
