#pragma once
// The HTTP server of local tools, on libmicrohttpd: loopback only, GET and HEAD only, strict
// request targets, a bounded number of connections each closed after an idle timeout. One
// thread watches every connection; handlers run on a fixed pool of workers, so an idle or slow
// client never holds up another. When every worker is busy and the queue is full, requests are
// answered 503. Target parsing is separate from the sockets so it can be tested.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace purrcast::host {

// The request line and headers together, at most.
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

// A request target's path and query, or the status and reason to refuse it with.
struct ParsedTarget {
  std::string path;
  std::map<std::string, std::string> query;
  int errorStatus = 0;  // 0: parsed
  std::string error;
};

// "%41b+c" -> "Ab c" (with plusIsSpace). None for a truncated or non-hex escape, and for an
// encoded NUL, which no name we serve contains.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// The target of a request line as sent ("/render?kind=A&family=B"): a path starting with "/",
// visible ASCII only, no fragment; every escape well formed; at most 32 query parameters, each
// name at most once.
ParsedTarget parseRequestTarget(std::string_view target);

HttpResponse errorResponse(int status, std::string_view message);

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  struct Options {
    int port = 0;                            // 0: the system picks a free port
    unsigned workers = 0;                    // threads running the handler; 0: one per core
    std::size_t maximumQueuedRequests = 64;  // waiting for a worker; more are answered 503
    unsigned maximumConnections = 256;       // open at once; more are closed at once
    unsigned idleTimeoutSeconds = 10;        // a connection silent this long is closed
  };

  explicit HttpServer(Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1 (never any other address) and listens. Throws std::runtime_error on failure.
  void listen(const Options& options);
  int port() const { return port_; }

  // Serves until stop() is called; then answers what the workers have started, refuses what
  // waits for them (503), closes every connection, idle or not, and returns.
  void run();
  // Safe to call from a signal handler and from any thread.
  void stop();

 private:
  struct Running;

  Handler handler_;
  Options options_;
  int listener_ = -1;
  int port_ = 0;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
};

}  // namespace purrcast::host
