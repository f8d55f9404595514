// The refresh against services that misbehave at the socket level: refused, silent, trickling a
// byte at a time, sending a 50 MB body, or answering JSON of the wrong shape. Whatever happens,
// the continuation runs once, within the deadline plus the cancellation grace, and nothing is
// written.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "refresh/refresh.h"
#include "tests/precip/temporary_suite.h"
#include "tests/weather/sample_answers.h"
#include "weather/open_meteo.h"

namespace purrcast::refresh {
namespace {

using store::Suite;

using namespace std::chrono_literals;

// The fixed clock reads this time, and the stale snapshot is dated 2400 s (40 minutes) before it.
constexpr Date kNow = 1'700'000'200;

// A one-connection-at-a-time TCP server on 127.0.0.1 whose answer is written by the test, raw.
class RawServer {
 public:
  using Behaviour = std::function<void(int connection, const std::atomic<bool>& stopping)>;
  // The address is zero-filled, so bind gets port 0 and the system picks a free port; getsockname
  // then reads it back. The thread starts last, after the listener and port are set, because serve
  // uses them.
  explicit RawServer(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // Setting stopping_ ends serve within one 50 ms poll. Behaviours are handed the same flag, so
  // their loops also return before the join.
  ~RawServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
  }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  // Handles connections one by one; other clients wait in the listen backlog of 8. Each poll times
  // out after 50 ms so the stop flag is rechecked even when no client arrives.
  void serve() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 50) <= 0) continue;
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      char buffer[4096];
      // Reads only up to the blank line that ends the request headers; the request content is
      // never inspected.
      while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, 50) <= 0) continue;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        // A closed or failed peer ends the read, but the behaviour still runs on the connection.
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      behaviour_(connection, stopping_);
      close(connection);
    }
  }

  Behaviour behaviour_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

bool sendAll(int connection, const std::string& bytes) {
  // MSG_NOSIGNAL makes a send to a socket the client already closed return an error instead of
  // raising SIGPIPE in the test process. A partial send counts as failure.
  return send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string headers(std::size_t contentLength) {
  // Connection: close tells the client the server closes the connection after this answer.
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(contentLength) +
         "\r\nConnection: close\r\n\r\n";
}

// A port nothing listens on: bound, then closed.
std::string refusingUrl() {
  // The socket is bound but never listens and is closed at once, so nothing listens on that port
  // and the connection attempt is refused.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// What one refresh produced: how many times the continuation ran, how long refreshSnapshot
// blocked, and the reported outcome.
struct FaultRun {
  int continuations = 0;
  std::chrono::steady_clock::duration took{};
  RefreshOutcome outcome;
};

FaultRun refreshFrom(const std::string& baseUrl, const testing::TemporarySuite& suite, std::chrono::milliseconds deadline) {
  // Static, so the clock pointer stays valid for refresh work that outlives this call.
  static const FixedClock clock(kNow);
  RefreshOptions options;
  options.clock = &clock;
  options.deadline = deadline;
  options.service = std::make_shared<weather::OpenMeteoService>(baseUrl);
  FaultRun run;
  options.report = [&run](const RefreshOutcome& outcome) { run.outcome = outcome; };
  const auto started = std::chrono::steady_clock::now();
  // Opens its own handle on the temporary suite's group. took measures only this call;
  // waitForRefreshes then drains background work so report has finished writing into run.
  refreshSnapshot(52.52, 13.41, Suite::open(suite.group()), [&run] { ++run.continuations; }, options);
  run.took = std::chrono::steady_clock::now() - started;
  waitForRefreshes();
  return run;
}

void writeStaleSnapshot(Suite& suite) {
  // Old enough to be stale, with a location and a few values, so an unchanged store proves nothing
  // was written.
  suite.setReal("weather_date", kNow - 2400);
  suite.setReal("latitude", 52.52);
  suite.setReal("longitude", 13.41);
  suite.setInteger("temperature", 3);
  suite.setString("city", "Berlin");
}

struct SocketFault {
  std::string name;
  RawServer::Behaviour behaviour;  // empty: nothing listens
};

TEST(RefreshUnderFaults, EveryBrokenServiceEndsWithinTheDeadlineAndWritesNothing) {
  const std::string goodBody = testing::openMeteoAnswer(kNow, {10, 20, 30});
  // Each fault, except the refused connection, keeps the client waiting past the 1.5 s deadline.
  // At one byte every 20 ms, only 75 bytes arrive in 1.5 s.
  const std::vector<SocketFault> faults = {
      {"connection refused", {}},
      {"accepts and never answers",
       [](int, const std::atomic<bool>& stopping) {
         while (!stopping) std::this_thread::sleep_for(10ms);
       }},
      {"answers a byte at a time",
       [goodBody](int connection, const std::atomic<bool>& stopping) {
         const std::string answer = headers(goodBody.size()) + goodBody;
         for (char byte : answer) {
           if (stopping || !sendAll(connection, std::string(1, byte))) return;
           std::this_thread::sleep_for(20ms);
         }
       }},
      {"sends a 50 MB body",
       [](int connection, const std::atomic<bool>& stopping) {
         // 50 << 20 is 52,428,800 bytes, sent as 800 chunks of 64 KiB. The body opens with "["
         // followed by spaces, so it never becomes a complete JSON value.
         constexpr std::size_t kBody = 50u << 20;
         if (!sendAll(connection, headers(kBody) + "[")) return;
         const std::string chunk(1 << 16, ' ');
         // Stops once the server is shutting down or a send fails because the client hung up.
         for (std::size_t sent = 0; sent < kBody && !stopping; sent += chunk.size()) {
           if (!sendAll(connection, chunk)) return;
         }
       }},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    testing::TemporarySuite suite;
    writeStaleSnapshot(*suite);
    const auto before = suite->all();
    std::unique_ptr<RawServer> server;
    // An empty behaviour means no server at all, so the refusing port is used instead.
    if (fault.behaviour) server = std::make_unique<RawServer>(fault.behaviour);
    const auto run = refreshFrom(server ? server->baseUrl() : refusingUrl(), suite, 1500ms);
    EXPECT_EQ(run.continuations, 1);
    // The deadline, the default cancellation grace, and room for a loaded machine.
    EXPECT_LT(run.took, 1500ms + 5s + 5s);
    EXPECT_TRUE(run.outcome.failure.has_value());
    EXPECT_EQ(run.outcome.written, std::nullopt);
    EXPECT_EQ(suite->all(), before);
  }
}

TEST(RefreshUnderFaults, AnswersOfTheWrongShapeWriteNothing) {
  const std::string good = testing::openMeteoAnswer(kNow, {10, 20, 30});
  // Swaps one fragment of the good answer. If the fragment is missing, EXPECT_NE fails the test,
  // so an unchanged good body cannot pass as a malformed one.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string body = good;
    const auto at = body.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) body.replace(at, from.size(), to);
    return body;
  };
  // Empty, truncated and non-object bodies, wrong member types, and numbers that are not finite:
  // 1e999 overflows to infinity and NaN is not JSON.
  const std::vector<std::string> bodies = {
      "",
      "{",
      "null",
      "[1, 2, 3]",
      "\"a string\"",
      R"({"current": "now", "hourly": 7})",
      replaced("\"temperature_2m\":21.5", "\"temperature_2m\":\"warm\""),
      replaced("\"temperature_2m\":21.5", "\"temperature_2m\":NaN"),
      replaced("\"temperature_2m\":21.5", "\"temperature_2m\":null"),
      replaced("\"temperature_2m\":21.5", "\"temperature_2m\":[21.5]"),
      replaced("\"temperature_2m\":21.5", "\"temperature_2m\":1e999"),
      replaced("\"temperature_2m\":21.5", "\"temperature_2m\":-1e999"),
      replaced("\"is_day\":1", "\"is_day\":\"yes\""),
      replaced("\"weather_code\":63", "\"weather_code\":{}"),
      replaced("\"time\":[", "\"time\":[\"soon\","),
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.substr(0, 160));
    testing::TemporarySuite suite;
    writeStaleSnapshot(*suite);
    const auto before = suite->all();
    // Each body is sent whole with a correct length in one send, ignoring the stop flag, so only
    // the parsing is under test.
    RawServer server([body](int connection, const std::atomic<bool>&) { sendAll(connection, headers(body.size()) + body); });
    const auto run = refreshFrom(server.baseUrl(), suite, 5000ms);
    EXPECT_EQ(run.continuations, 1);
    EXPECT_TRUE(run.outcome.failure.has_value());
    EXPECT_EQ(suite->all(), before);
  }
}

}  // namespace
}  // namespace purrcast::refresh
