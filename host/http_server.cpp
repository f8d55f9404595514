#include "host/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace purrcast::host {
namespace {

constexpr std::size_t kMaximumQueryParameters = 32;
constexpr std::size_t kMaximumHeaders = 64;

int hexValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

bool isTokenCharacter(char character) {
  if (std::isalnum(static_cast<unsigned char>(character))) return true;
  return std::strchr("!#$%&'*+-.^_`|~", character) != nullptr && character != '\0';
}

bool isToken(std::string_view text) {
  if (text.empty()) return false;
  for (char character : text) {
    if (!isTokenCharacter(character)) return false;
  }
  return true;
}

// Visible ASCII only: a request target never holds spaces, controls or raw non-ASCII bytes.
bool isVisibleAscii(std::string_view text) {
  for (char character : text) {
    auto byte = static_cast<unsigned char>(character);
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

std::string lowercase(std::string_view text) {
  std::string result(text);
  for (char& character : result) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  return result;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

ParsedRequest failure(int status, std::string message) { return {std::nullopt, status, std::move(message)}; }

std::vector<std::string_view> splitLines(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    auto end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

using Clock = std::chrono::steady_clock;

int remainingMilliseconds(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void sendAll(int connection, std::string_view data, int timeoutMilliseconds) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  while (!data.empty()) {
    ssize_t sent = ::send(connection, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      data.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = remainingMilliseconds(deadline);
      if (left == 0) return;
      pollfd waiting{connection, POLLOUT, 0};
      if (::poll(&waiting, 1, left) <= 0) return;
      continue;
    }
    return;  // the peer went away
  }
}

// Closing with unread input makes the kernel reset the connection, which can destroy the answer
// before the client reads it (an oversized request is answered before it ends). So: end our side,
// then discard what the client still sends, briefly and boundedly.
void closeGracefully(int connection) {
  ::shutdown(connection, SHUT_WR);
  auto deadline = Clock::now() + std::chrono::milliseconds(500);
  char buffer[4096];
  std::size_t discarded = 0;
  while (discarded < 256 * 1024) {
    int left = remainingMilliseconds(deadline);
    pollfd waiting{connection, POLLIN, 0};
    if (left == 0 || ::poll(&waiting, 1, left) <= 0) break;
    ssize_t received = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received <= 0) break;
    discarded += static_cast<std::size_t>(received);
  }
  ::close(connection);
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    char character = text[index];
    if (character == '%') {
      if (index + 2 >= text.size()) return std::nullopt;  // truncated escape
      int high = hexValue(text[index + 1]);
      int low = hexValue(text[index + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      char byte = static_cast<char>(high * 16 + low);
      if (byte == '\0') return std::nullopt;
      decoded += byte;
      index += 2;
    } else if (character == '+' && plusIsSpace) {
      decoded += ' ';
    } else {
      decoded += character;
    }
  }
  return decoded;
}

ParsedRequest parseRequest(std::string_view head) {
  if (head.size() > kMaximumRequestBytes) return failure(431, "the request head is larger than 8 KB");
  auto lines = splitLines(head);
  if (lines.empty()) return failure(400, "empty request");

  std::string_view requestLine = lines.front();
  auto firstSpace = requestLine.find(' ');
  auto lastSpace = requestLine.rfind(' ');
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return failure(400, "malformed request line");
  std::string_view method = requestLine.substr(0, firstSpace);
  std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  std::string_view version = requestLine.substr(lastSpace + 1);
  if (!isToken(method)) return failure(400, "malformed method");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    if (version.substr(0, 5) == "HTTP/") return failure(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
    return failure(400, "malformed request line");
  }
  if (target.empty() || target.front() != '/' || !isVisibleAscii(target) ||
      target.find('#') != std::string_view::npos) {
    return failure(400, "the request target must be a plain path");
  }

  HttpRequest request;
  request.method = std::string(method);
  auto questionMark = target.find('?');
  auto path = percentDecode(target.substr(0, questionMark), false);
  if (!path) return failure(400, "bad percent-encoding in the path");
  request.path = std::move(*path);
  if (questionMark != std::string_view::npos) {
    std::string_view query = target.substr(questionMark + 1);
    while (!query.empty()) {
      auto end = query.find('&');
      std::string_view piece = query.substr(0, end);
      query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
      if (piece.empty()) continue;
      auto equals = piece.find('=');
      auto name = percentDecode(piece.substr(0, equals), true);
      auto value = percentDecode(equals == std::string_view::npos ? std::string_view{} : piece.substr(equals + 1), true);
      if (!name || !value) return failure(400, "bad percent-encoding in the query");
      if (request.query.size() >= kMaximumQueryParameters) return failure(400, "too many query parameters");
      if (!request.query.emplace(std::move(*name), std::move(*value)).second) {
        return failure(400, "a query parameter is given twice");
      }
    }
  }

  std::size_t headerCount = 0;
  for (std::size_t index = 1; index < lines.size(); ++index) {
    std::string_view line = lines[index];
    if (line.empty()) break;
    if (++headerCount > kMaximumHeaders) return failure(431, "too many header fields");
    if (line.front() == ' ' || line.front() == '\t') return failure(400, "folded header lines are not accepted");
    auto colon = line.find(':');
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return failure(400, "malformed header");
    std::string name = lowercase(line.substr(0, colon));
    std::string_view value = trim(line.substr(colon + 1));
    if (name == "transfer-encoding") return failure(501, "request bodies are not accepted");
    if (name == "content-length" && value != "0") return failure(413, "request bodies are not accepted");
    if (name == "host") {
      if (!request.host.empty()) return failure(400, "the Host header is given twice");
      request.host = std::string(value);
    }
  }
  return {std::move(request), 0, {}};
}

std::string_view statusReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

HttpResponse errorResponse(int status, std::string_view message) {
  HttpResponse response;
  response.status = status;
  response.body = std::string(message) + "\n";
  return response;
}

std::string serializeResponse(const HttpResponse& response, bool headOnly) {
  std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(statusReason(response.status)) +
                     "\r\nContent-Type: " + response.contentType +
                     "\r\nContent-Length: " + std::to_string(response.body.size()) +
                     "\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n";
  for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
  text += "\r\n";
  if (!headOnly) text += response.body;
  return text;
}

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {}

HttpServer::~HttpServer() {
  stop();
  {
    std::lock_guard lock(queueMutex_);
    draining_ = true;
  }
  queueChanged_.notify_all();
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  for (int connection : queue_) ::close(connection);
  for (int descriptor : {listener_, wakeRead_, wakeWrite_}) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

void HttpServer::listen(const Options& options) {
  options_ = options;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
  if (::listen(listener_, 64) != 0) throw std::runtime_error(std::string("cannot listen: ") + std::strerror(errno));
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

void HttpServer::stop() {
  stopping_.store(true);
  if (wakeWrite_ >= 0) {
    char byte = 1;
    [[maybe_unused]] auto written = ::write(wakeWrite_, &byte, 1);
  }
}

void HttpServer::run() {
  if (listener_ < 0) throw std::runtime_error("run() before listen()");
  for (unsigned index = 0; index < std::max(1u, options_.workers); ++index) workers_.emplace_back([this] { work(); });
  while (!stopping_.load()) {
    pollfd watched[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int ready = ::poll(watched, 2, 1000);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0 || (watched[1].revents & POLLIN) != 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::unique_lock lock(queueMutex_);
    if (queue_.size() >= options_.maximumQueuedConnections) {
      lock.unlock();
      sendAll(connection, serializeResponse(errorResponse(503, "busy")), 100);
      ::close(connection);
      continue;
    }
    queue_.push_back(connection);
    lock.unlock();
    queueChanged_.notify_one();
  }
  // Stop accepting; the connections already accepted are still answered.
  ::close(listener_);
  listener_ = -1;
  {
    std::lock_guard lock(queueMutex_);
    draining_ = true;
  }
  queueChanged_.notify_all();
  for (auto& worker : workers_) worker.join();
  workers_.clear();
}

void HttpServer::work() {
  for (;;) {
    int connection = -1;
    {
      std::unique_lock lock(queueMutex_);
      queueChanged_.wait(lock, [this] { return draining_ || !queue_.empty(); });
      if (queue_.empty()) return;
      connection = queue_.front();
      queue_.pop_front();
    }
    answer(connection);
    closeGracefully(connection);
  }
}

void HttpServer::answer(int connection) {
  auto deadline = Clock::now() + std::chrono::milliseconds(options_.readTimeoutMilliseconds);
  std::string head;
  char buffer[2048];
  std::size_t headEnd = std::string::npos;
  while (headEnd == std::string::npos) {
    int left = remainingMilliseconds(deadline);
    pollfd waiting{connection, POLLIN, 0};
    int ready = left > 0 ? ::poll(&waiting, 1, left) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      sendAll(connection, serializeResponse(errorResponse(408, "the request took too long")), 1000);
      return;
    }
    ssize_t received = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (received <= 0) return;  // closed before a whole request arrived
    std::size_t searchFrom = head.size() >= 3 ? head.size() - 3 : 0;
    head.append(buffer, static_cast<std::size_t>(received));
    auto crlf = head.find("\r\n\r\n", searchFrom);
    auto lf = head.find("\n\n", searchFrom);
    if (crlf != std::string::npos) headEnd = crlf + 4;
    else if (lf != std::string::npos) headEnd = lf + 2;
    if (headEnd == std::string::npos && head.size() >= kMaximumRequestBytes) {
      sendAll(connection, serializeResponse(errorResponse(431, "the request head is larger than 8 KB")),
              options_.writeTimeoutMilliseconds);
      return;
    }
  }
  if (headEnd > kMaximumRequestBytes) {
    sendAll(connection, serializeResponse(errorResponse(431, "the request head is larger than 8 KB")),
            options_.writeTimeoutMilliseconds);
    return;
  }
  ParsedRequest parsed = parseRequest(std::string_view(head).substr(0, headEnd));
  HttpResponse response;
  bool headOnly = false;
  if (!parsed.request) {
    response = errorResponse(parsed.errorStatus, parsed.error);
  } else if (parsed.request->method != "GET" && parsed.request->method != "HEAD") {
    response = errorResponse(405, "only GET and HEAD are served");
    response.headers.emplace_back("Allow", "GET, HEAD");
  } else {
    headOnly = parsed.request->method == "HEAD";
    try {
      response = handler_(*parsed.request);
    } catch (const std::exception& error) {
      response = errorResponse(500, error.what());
    } catch (...) {
      response = errorResponse(500, "internal error");
    }
  }
  sendAll(connection, serializeResponse(response, headOnly), options_.writeTimeoutMilliseconds);
}

}  // namespace purrcast::host
