#include "tests/weather/support/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace purrcast::testing {
namespace {

constexpr std::size_t kMaximumRequestBytes = 64 * 1024;

std::string lowercased(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

HttpTestRequest parseRequest(const std::string& text) {
  HttpTestRequest request;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  std::istringstream first(line);
  first >> request.method >> request.target;
  while (std::getline(lines, line) && line != "\r" && !line.empty()) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.headers.emplace_back(line.substr(0, colon), value);
  }
  return request;
}

std::string reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

void sendAll(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const auto result = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (result <= 0) return;  // the client went away; nothing more to say
    sent += static_cast<std::size_t>(result);
  }
}

struct Connection {
  int socket = -1;
  std::string received;
  bool held = false;
};

}  // namespace

std::string HttpTestRequest::header(std::string_view name) const {
  const std::string wanted = lowercased(name);
  for (const auto& [key, value] : headers) {
    if (lowercased(key) == wanted) return value;
  }
  return "";
}

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) std::abort();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
  if (::listen(listener_, 16) != 0) std::abort();
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) std::abort();
  wakeRead_ = pipe[0];
  wakeWrite_ = pipe[1];
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  const char stop = 'x';
  [[maybe_unused]] const auto written = ::write(wakeWrite_, &stop, 1);
  thread_.join();
  ::close(listener_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

std::string LocalHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpTestRequest> LocalHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool LocalHttpServer::waitForAbandonedConnections(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return abandonedConnections_ >= count; });
}

void LocalHttpServer::serve() {
  std::vector<Connection> connections;
  while (true) {
    std::vector<pollfd> watched = {{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& connection : connections) watched.push_back({connection.socket, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) break;
    if (watched[1].revents & POLLIN) {
      const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (socket >= 0) connections.push_back({socket, "", false});
    }
    for (std::size_t index = 2; index < watched.size(); ++index) {
      if (watched[index].revents == 0) continue;
      auto& connection = connections[index - 2];
      char buffer[4096];
      const auto received = ::recv(connection.socket, buffer, sizeof buffer, 0);
      if (received <= 0) {
        // The client closed (or reset) the connection.
        if (connection.held) {
          std::lock_guard lock(mutex_);
          ++abandonedConnections_;
          changed_.notify_all();
        }
        ::close(connection.socket);
        connection.socket = -1;
        continue;
      }
      if (connection.held) continue;
      connection.received.append(buffer, static_cast<std::size_t>(received));
      if (connection.received.find("\r\n\r\n") == std::string::npos) {
        if (connection.received.size() > kMaximumRequestBytes) {
          ::close(connection.socket);
          connection.socket = -1;
        }
        continue;
      }
      const HttpTestRequest request = parseRequest(connection.received);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        changed_.notify_all();
      }
      const HttpTestResponse response = handler_(request);
      if (response.neverAnswer) {
        connection.held = true;
        continue;
      }
      sendAll(connection.socket, "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) +
                                     "\r\nContent-Type: " + response.contentType +
                                     "\r\nContent-Length: " + std::to_string(response.body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + response.body);
      ::close(connection.socket);
      connection.socket = -1;
    }
    std::erase_if(connections, [](const Connection& connection) { return connection.socket < 0; });
  }
  for (const auto& connection : connections) ::close(connection.socket);
}

}  // namespace purrcast::testing
