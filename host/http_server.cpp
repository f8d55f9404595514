// libmicrohttpd watches the connections on one thread of its own (epoll): it reads requests,
// enforces the connection limit and the idle timeout, and writes answers. A request that
// passes the checks here is handed to a worker and its connection suspended meanwhile, so that
// thread never waits for a handler. The library (and GnuTLS behind it) is loaded only when a
// server starts: every other command would pay for loading it.
#include "host/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "system/loaded_library.h"

namespace purrcast::host {
namespace {

struct MicroHttpd {
  decltype(&::MHD_start_daemon) startDaemon = nullptr;
  decltype(&::MHD_quiesce_daemon) quiesceDaemon = nullptr;
  decltype(&::MHD_stop_daemon) stopDaemon = nullptr;
  decltype(&::MHD_create_response_from_buffer) createResponse = nullptr;
  decltype(&::MHD_add_response_header) addResponseHeader = nullptr;
  decltype(&::MHD_queue_response) queueResponse = nullptr;
  decltype(&::MHD_destroy_response) destroyResponse = nullptr;
  decltype(&::MHD_lookup_connection_value) lookupValue = nullptr;
  decltype(&::MHD_get_connection_values) connectionValues = nullptr;
  decltype(&::MHD_suspend_connection) suspend = nullptr;
  decltype(&::MHD_resume_connection) resume = nullptr;
};

// Loaded once per process (and never unloaded); throws when it cannot be.
const MicroHttpd& microHttpd() {
  static std::once_flag once;
  static MicroHttpd library;
  static std::string problem;
  std::call_once(once, [] {
    system::LoadedLibrary loaded("libmicrohttpd.so.12");
    loaded.resolve("MHD_start_daemon", library.startDaemon);
    loaded.resolve("MHD_quiesce_daemon", library.quiesceDaemon);
    loaded.resolve("MHD_stop_daemon", library.stopDaemon);
    loaded.resolve("MHD_create_response_from_buffer", library.createResponse);
    loaded.resolve("MHD_add_response_header", library.addResponseHeader);
    loaded.resolve("MHD_queue_response", library.queueResponse);
    loaded.resolve("MHD_destroy_response", library.destroyResponse);
    loaded.resolve("MHD_lookup_connection_value", library.lookupValue);
    loaded.resolve("MHD_get_connection_values", library.connectionValues);
    loaded.resolve("MHD_suspend_connection", library.suspend);
    loaded.resolve("MHD_resume_connection", library.resume);
    problem = loaded.problem();
  });
  if (!problem.empty()) throw std::runtime_error(problem);
  return library;
}

// Request line, headers and microhttpd's own bookkeeping for one connection.
constexpr std::size_t kConnectionMemoryBytes = 32 * 1024;

// One request, from its request line to its answer.
struct Exchange {
  std::string target;  // as sent, before microhttpd decodes it
  MHD_Connection* connection = nullptr;
  bool headRead = false;                 // the handler has seen the request line and headers
  std::optional<HttpResponse> response;  // written by a worker before it resumes the connection
};

void queueResponse(MHD_Connection* connection, const HttpResponse& answer) {
  MHD_Response* response = microHttpd().createResponse(
      answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return;
  microHttpd().addResponseHeader(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
  microHttpd().addResponseHeader(response, "X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : answer.headers)
    microHttpd().addResponseHeader(response, name.c_str(), value.c_str());
  microHttpd().queueResponse(connection, static_cast<unsigned int>(answer.status), response);
  microHttpd().destroyResponse(response);
}

HttpResponse busyResponse(std::string_view why) {
  HttpResponse response = errorResponse(503, why);
  response.headers.emplace_back("Retry-After", "1");
  return response;
}

// The handler on a fixed set of threads, fed from a bounded queue.
class WorkerPool {
 public:
  struct Job {
    HttpRequest request;
    Exchange* exchange = nullptr;
  };

  WorkerPool(const HttpServer::Handler& handler, unsigned workers, std::size_t maximumQueued)
      : handler_(handler), maximumQueued_(maximumQueued) {
    for (unsigned index = 0; index < workers; ++index) threads_.emplace_back([this] { work(); });
  }
  ~WorkerPool() { stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False when the queue is full or the pool is stopping: the caller answers instead.
  bool submit(Job job) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || queue_.size() >= maximumQueued_) return false;
      queue_.push_back(std::move(job));
    }
    changed_.notify_one();
    return true;
  }

  // The jobs still queued are answered 503; those running finish. Then the threads end.
  void stop() {
    std::deque<Job> refused;
    {
      std::lock_guard lock(mutex_);
      if (stopping_ && threads_.empty()) return;
      stopping_ = true;
      refused.swap(queue_);
    }
    changed_.notify_all();
    for (Job& job : refused) finish(job, busyResponse("the preview is stopping"));
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  static void finish(Job& job, HttpResponse response) {
    job.exchange->response = std::move(response);
    microHttpd().resume(job.exchange->connection);
  }

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      HttpResponse response;
      try {
        response = handler_(job.request);
      } catch (const std::exception& error) {
        response = errorResponse(500, error.what());
      } catch (...) {
        response = errorResponse(500, "internal error");
      }
      finish(job, std::move(response));
    }
  }

  const HttpServer::Handler& handler_;
  const std::size_t maximumQueued_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

struct HeaderCount {
  std::size_t bytes = 0;
  int hosts = 0;
};

MHD_Result countHeader(void* closure, MHD_ValueKind, const char* name, const char* value) {
  auto* count = static_cast<HeaderCount*>(closure);
  count->bytes += std::strlen(name) + (value != nullptr ? std::strlen(value) : 0) + 4;
  if (strcasecmp(name, MHD_HTTP_HEADER_HOST) == 0) ++count->hosts;
  return MHD_YES;
}

// What can be refused before a worker sees the request; none when it may go on.
std::optional<HttpResponse> refusal(MHD_Connection* connection, const Exchange& exchange,
                                    std::string_view method) {
  if (method != MHD_HTTP_METHOD_GET && method != MHD_HTTP_METHOD_HEAD) {
    HttpResponse response = errorResponse(405, "only GET and HEAD are served");
    response.headers.emplace_back("Allow", "GET, HEAD");
    return response;
  }
  if (microHttpd().lookupValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr) {
    return errorResponse(501, "request bodies are not accepted");
  }
  const char* length = microHttpd().lookupValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (length != nullptr && std::string_view(length) != "0")
    return errorResponse(413, "request bodies are not accepted");
  HeaderCount headers;
  microHttpd().connectionValues(connection, MHD_HEADER_KIND, countHeader, &headers);
  if (exchange.target.size() + headers.bytes > kMaximumRequestBytes) {
    return errorResponse(431, "the request head is larger than 8 KB");
  }
  if (headers.hosts > 1) return errorResponse(400, "the Host header is given twice");
  return std::nullopt;
}

}  // namespace

struct HttpServer::Running {
  explicit Running(HttpServer& server)
      : pool(server.handler_,
             server.options_.workers != 0 ? server.options_.workers
                                          : std::max(1u, std::thread::hardware_concurrency()),
             server.options_.maximumQueuedRequests) {
    daemon = microHttpd().startDaemon(
        MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &Running::answer, this,
        MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(server.listener_), MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned int>(server.options_.maximumConnections), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned int>(server.options_.idleTimeoutSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        kConnectionMemoryBytes, MHD_OPTION_URI_LOG_CALLBACK, &Running::begin, this,
        MHD_OPTION_NOTIFY_COMPLETED, &Running::end, this, MHD_OPTION_END);
    if (daemon == nullptr) throw std::runtime_error("cannot start the HTTP server");
  }

  // Stop accepting, settle the requests the workers hold, then close every connection.
  ~Running() {
    microHttpd().quiesceDaemon(daemon);
    pool.stop();
    microHttpd().stopDaemon(daemon);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  static void* begin(void*, const char* target, MHD_Connection* connection) {
    return new Exchange{target != nullptr ? target : "", connection, false, std::nullopt};
  }

  static void end(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
  }

  static MHD_Result answer(void* closure, MHD_Connection* connection, const char*, const char* method,
                           const char*, const char*, std::size_t*, void** context) {
    auto* self = static_cast<Running*>(closure);
    auto* exchange = static_cast<Exchange*>(*context);
    if (exchange == nullptr) return MHD_NO;
    if (exchange->response) {
      queueResponse(connection, *exchange->response);
      return MHD_YES;
    }
    // The first call comes with the head: a refusal is answered at once (and the connection
    // closed, as a body may follow). A request is answered at the next call, once it has been
    // read whole, so the connection can carry the next one.
    if (!exchange->headRead) {
      exchange->headRead = true;
      if (auto refused = refusal(connection, *exchange, method)) queueResponse(connection, *refused);
      return MHD_YES;
    }
    ParsedTarget target = parseRequestTarget(exchange->target);
    if (target.errorStatus != 0) {
      queueResponse(connection, errorResponse(target.errorStatus, target.error));
      return MHD_YES;
    }
    HttpRequest request;
    request.method = method;
    request.path = std::move(target.path);
    request.query = std::move(target.query);
    const char* host = microHttpd().lookupValue(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
    request.host = host != nullptr ? host : "";
    // Suspended before a worker can resume it; resumed at once when no worker will.
    microHttpd().suspend(connection);
    if (!self->pool.submit({std::move(request), exchange})) {
      exchange->response = busyResponse("the preview is busy; try again");
      microHttpd().resume(connection);
    }
    return MHD_YES;
  }

  WorkerPool pool;
  MHD_Daemon* daemon = nullptr;
};

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {}

HttpServer::~HttpServer() {
  for (int descriptor : {listener_, wakeRead_, wakeWrite_}) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

void HttpServer::listen(const Options& options) {
  microHttpd();  // a missing library is reported before anything binds
  options_ = options;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) throw std::runtime_error(std::string("cannot create a socket: ") + std::strerror(errno));
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only: the preview is for this machine
  if (options.port < 0 || options.port > 65535) throw std::runtime_error("port out of range");
  address.sin_port = htons(static_cast<std::uint16_t>(options.port));
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " +
                             std::strerror(errno));
  }
  if (::listen(listener_, SOMAXCONN) != 0)
    throw std::runtime_error(std::string("cannot listen: ") + std::strerror(errno));
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

void HttpServer::stop() {
  if (wakeWrite_ >= 0) {
    char byte = 1;
    [[maybe_unused]] auto written = ::write(wakeWrite_, &byte, 1);
  }
}

void HttpServer::run() {
  if (listener_ < 0) throw std::runtime_error("run() before listen()");
  {
    Running running(*this);
    for (;;) {
      pollfd wake{wakeRead_, POLLIN, 0};
      if (::poll(&wake, 1, -1) > 0 && (wake.revents & POLLIN) != 0) break;
    }
  }
  ::close(listener_);
  listener_ = -1;
}

}  // namespace purrcast::host
