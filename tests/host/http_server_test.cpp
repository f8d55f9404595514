// The server on a real loopback socket: it answers through the handler, refuses bad requests
// before it, keeps connections alive, is held up by no idle client, answers overload with 503
// rather than a reset, runs handlers in parallel and stops at once.
#include "host/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace purrcast::host {
namespace {

using namespace std::chrono_literals;

// A connection to 127.0.0.1:port whose reads give up after ten seconds; -1 when refused.
int connectTo(int port) {
  int connection = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval timeout{10, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(connection);
    return -1;
  }
  return connection;
}

void sendText(int connection, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    ssize_t written = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (written <= 0) break;  // the server may close early on an oversized request
    sent += static_cast<std::size_t>(written);
  }
}

// One whole response (head and Content-Length bytes of body, none after a HEAD), or what came
// before the connection closed or went silent.
std::string readResponse(int connection, bool headOnly = false) {
  std::string answer;
  char buffer[4096];
  for (;;) {
    auto headEnd = answer.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      std::size_t length = 0;
      auto field = answer.find("Content-Length: ");
      if (field != std::string::npos && field < headEnd) length = std::stoul(answer.substr(field + 16));
      if (headOnly || answer.size() >= headEnd + 4 + length) return answer;
    }
    ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
    if (received <= 0) return answer;
    answer.append(buffer, static_cast<std::size_t>(received));
  }
}

std::string exchange(int port, const std::string& text, bool headOnly = false) {
  int connection = connectTo(port);
  if (connection < 0) return "connect failed";
  sendText(connection, text);
  std::string answer = readResponse(connection, headOnly);
  ::close(connection);
  return answer;
}

const std::string kHello = "GET /hello?name=cat HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class HttpServerTest : public ::testing::Test {
 protected:
  void start(HttpServer::Options options, HttpServer::Handler handler = {}) {
    if (!handler) {
      handler = [this](const HttpRequest& request) {
        ++handled_;
        if (request.path != "/hello") return errorResponse(404, "not found");
        HttpResponse response;
        response.body =
            "hello " + (request.query.count("name") ? request.query.at("name") : std::string("nobody"));
        return response;
      };
    }
    server_ = std::make_unique<HttpServer>(std::move(handler));
    server_->listen(options);
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  std::atomic<int> handled_{0};
};

TEST_F(HttpServerTest, PicksAFreeLoopbackPortAndAnswersThroughTheHandler) {
  start({});
  ASSERT_GT(server_->port(), 0);
  std::string answer = exchange(server_->port(), kHello);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(answer.size() - 9), "hello cat");

  std::string head = exchange(server_->port(), "HEAD /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", true);
  EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
}

TEST_F(HttpServerTest, RefusesBadRequestsBeforeTheHandler) {
  start({});
  struct Case {
    std::string request;
    std::vector<std::string> statusLines;
  };
  std::string manyHeaders;
  for (int index = 0; index < 600; ++index) manyHeaders += "X-Header-" + std::to_string(index) + ": 1\r\n";
  const Case cases[] = {
      {"GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
       {"HTTP/1.1 414 ", "HTTP/1.1 431 "}},
      {"GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n" + manyHeaders + "\r\n", {"HTTP/1.1 431 "}},
      {"POST /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", {"HTTP/1.1 405 "}},
      {"GET /%zz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {"HTTP/1.1 400 "}},
      {"GET /hello?a=1&a=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {"HTTP/1.1 400 "}},
      {"GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n", {"HTTP/1.1 413 "}},
      {"GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n", {"HTTP/1.1 501 "}},
      {"GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n", {"HTTP/1.1 400 "}},
      {"GET / HTTP/2.0\r\nHost: 127.0.0.1\r\n\r\n", {"HTTP/1.1 505 "}},
  };
  for (const auto& testCase : cases) {
    std::string answer = exchange(server_->port(), testCase.request);
    bool matched = false;
    for (const auto& statusLine : testCase.statusLines) matched = matched || answer.rfind(statusLine, 0) == 0;
    EXPECT_TRUE(matched) << testCase.request.substr(0, 60) << " answered " << answer.substr(0, 60);
  }
  EXPECT_EQ(handled_.load(), 0);
  std::string notFound =
      exchange(server_->port(), "GET /../../etc/passwd HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(notFound.rfind("HTTP/1.1 404 ", 0), 0u) << notFound;
}

TEST_F(HttpServerTest, KeepsAConnectionAliveForTheNextRequest) {
  start({});
  int connection = connectTo(server_->port());
  ASSERT_GE(connection, 0);
  for (int round = 0; round < 3; ++round) {
    sendText(connection, kHello);
    std::string answer = readResponse(connection);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << round << ": " << answer;
  }
  ::close(connection);
}

// Idle clients (connected, silent, or stopped halfway through a request) each held a worker for
// seconds, so forty of them kept a real request waiting close to a minute.
TEST_F(HttpServerTest, IdleConnectionsHoldUpNoOtherClient) {
  HttpServer::Options options;
  options.workers = 2;
  options.idleTimeoutSeconds = 60;
  start(options);
  std::vector<int> idle;
  for (int index = 0; index < 40; ++index) {
    idle.push_back(connectTo(server_->port()));
    if (index % 2 == 1) sendText(idle.back(), "GET /hello HTTP/1.1\r\nHost: 127.");
  }
  // Answered within the client's ten-second patience, long before any idle connection times out.
  std::string answer = exchange(server_->port(), kHello);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  for (int connection : idle) ::close(connection);
}

TEST_F(HttpServerTest, StopsAtOnceWithIdleConnectionsOpen) {
  HttpServer::Options options;
  options.idleTimeoutSeconds = 60;
  start(options);
  std::vector<int> idle;
  for (int index = 0; index < 40; ++index) idle.push_back(connectTo(server_->port()));
  ASSERT_EQ(exchange(server_->port(), kHello).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  auto stopped = std::async(std::launch::async, [this] {
    server_->stop();
    thread_.join();
  });
  EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
  stopped.wait();
  for (int connection : idle) ::close(connection);
}

// Two hundred requests at once, beyond what the workers and the queue hold: the rest are
// answered 503, each with a whole response, never a reset connection or silence.
TEST_F(HttpServerTest, OverloadIsAnsweredWithBusyNotWithResets) {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  HttpServer::Options options;
  options.workers = 1;
  options.maximumQueuedRequests = 4;
  start(options, [&](const HttpRequest&) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return released; });
    return HttpResponse{};
  });
  std::vector<int> clients;
  for (int index = 0; index < 200; ++index) {
    clients.push_back(connectTo(server_->port()));
    sendText(clients.back(), kHello);
  }
  std::this_thread::sleep_for(300ms);
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  int answered = 0;
  int busy = 0;
  for (int client : clients) {
    std::string answer = readResponse(client);
    if (answer.rfind("HTTP/1.1 200 ", 0) == 0) ++answered;
    if (answer.rfind("HTTP/1.1 503 ", 0) == 0) {
      ++busy;
      EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos);
    }
    ::close(client);
  }
  EXPECT_EQ(answered + busy, 200);
  EXPECT_GE(busy, 1);
  EXPECT_GE(answered, 4);  // at least the four the queue holds
}

TEST_F(HttpServerTest, RunsHandlersInParallel) {
  std::mutex mutex;
  std::condition_variable changed;
  int arrived = 0;
  HttpServer::Options options;
  options.workers = 2;
  start(options, [&](const HttpRequest&) {
    std::unique_lock lock(mutex);
    ++arrived;
    changed.notify_all();
    // Each waits for the other: one at a time, neither would ever see two.
    HttpResponse response;
    response.body = changed.wait_for(lock, 5s, [&] { return arrived >= 2; }) ? "together" : "alone";
    return response;
  });
  auto first = std::async(std::launch::async, [this] { return exchange(server_->port(), kHello); });
  std::string second = exchange(server_->port(), kHello);
  EXPECT_EQ(second.substr(second.size() - 8), "together");
  std::string answer = first.get();
  EXPECT_EQ(answer.substr(answer.size() - 8), "together");
}

TEST_F(HttpServerTest, StopEndsRunAndClosesTheListener) {
  start({});
  int port = server_->port();
  server_->stop();
  thread_.join();
  EXPECT_EQ(exchange(port, kHello), "connect failed");
}

}  // namespace
}  // namespace purrcast::host
