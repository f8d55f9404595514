// The server on a real loopback socket: it answers through the handler, refuses an oversized
// request without waiting for its end, and stops cleanly after answering what it accepted.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "host/http_server.h"

namespace purrcast::host {
namespace {

// Sends the text to 127.0.0.1:port and returns everything the server answers before closing.
std::string exchange(int port, const std::string& text) {
  int connection = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_GE(connection, 0);
  timeval timeout{10, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(connection);
    return "connect failed";
  }
  std::size_t sent = 0;
  while (sent < text.size()) {
    ssize_t written = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (written <= 0) break;  // the server may close early on an oversized request
    sent += static_cast<std::size_t>(written);
  }
  std::string answer;
  char buffer[4096];
  for (ssize_t received; (received = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(received));
  }
  ::close(connection);
  return answer;
}

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<HttpServer>([this](const HttpRequest& request) {
      ++handled_;
      if (request.path != "/hello") return errorResponse(404, "not found");
      HttpResponse response;
      response.body = "hello " + (request.query.count("name") ? request.query.at("name") : std::string("nobody"));
      return response;
    });
    server_->listen({});
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  std::atomic<int> handled_{0};
};

TEST_F(HttpServerTest, PicksAFreeLoopbackPortAndAnswersThroughTheHandler) {
  ASSERT_GT(server_->port(), 0);
  std::string answer = exchange(server_->port(), "GET /hello?name=cat HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  EXPECT_EQ(answer.substr(answer.size() - 9), "hello cat");

  std::string head = exchange(server_->port(), "HEAD /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
}

TEST_F(HttpServerTest, RefusesBadRequestsBeforeTheHandler) {
  struct Case {
    std::string request;
    std::string statusLine;
  };
  const Case cases[] = {
      {"GET /" + std::string(20000, 'a'), "HTTP/1.1 431 "},  // no end of head ever comes
      {"POST /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 405 "},
      {"GET /%zz HTTP/1.1\r\n\r\n", "HTTP/1.1 400 "},
      {"GET /hello HTTP/1.1\r\nContent-Length: 100\r\n\r\n", "HTTP/1.1 413 "},
  };
  for (const auto& testCase : cases) {
    std::string answer = exchange(server_->port(), testCase.request);
    EXPECT_EQ(answer.rfind(testCase.statusLine, 0), 0u) << answer.substr(0, 80);
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  }
  EXPECT_EQ(handled_.load(), 0);
  std::string notFound = exchange(server_->port(), "GET /../../etc/passwd HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(notFound.rfind("HTTP/1.1 404 ", 0), 0u) << notFound;
}

TEST_F(HttpServerTest, StopEndsRunAndClosesTheListener) {
  int port = server_->port();
  server_->stop();
  thread_.join();
  EXPECT_EQ(exchange(port, "GET /hello HTTP/1.1\r\n\r\n"), "connect failed");
}

}  // namespace
}  // namespace purrcast::host
