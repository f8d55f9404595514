#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "tests/weather/sample_answers.h"
#include "tests/weather/support/local_http_server.h"
#include "weather/http_client.h"
#include "weather/open_meteo.h"
#include "weather/weatherkit.h"

namespace purrcast::weather {
namespace {

using testing::HttpTestRequest;
using testing::HttpTestResponse;
using testing::LocalHttpServer;
using namespace std::chrono_literals;

constexpr Date kNow = 1'700'000'200;
constexpr char kToken[] = "eyJhbGciOiJFUzI1NiJ9.eyJzdWIiOiJjYXQifQ.c2VjcmV0LXNpZ25hdHVyZQ";

HttpTestResponse hangingResponse() {
  HttpTestResponse response;
  response.neverAnswer = true;
  return response;
}

HttpRequest requestFor(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

const WeatherError& errorOf(const WeatherResult& result) { return std::get<WeatherError>(result); }

// Waits (boundedly) until the server has received `count` requests.
bool waitForRequests(const LocalHttpServer& server, std::size_t count) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (server.requests().size() >= count) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(OpenMeteoOverHttp, FetchesAndParses) {
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{200, testing::openMeteoAnswer(kNow, {0, 40})}; });
  const OpenMeteoService service(server.baseUrl());
  const auto result = service.weather(52.52, 13.41, {});
  ASSERT_TRUE(succeeded(result)) << errorOf(result).message;
  EXPECT_EQ(std::get<Weather>(result).hourlyForecast.size(), 2U);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_TRUE(requests[0].target.starts_with("/v1/forecast?latitude=52.52000&longitude=13.41000&")) << requests[0].target;
}

TEST(OpenMeteoOverHttp, ErrorStatusCarriesTheReason) {
  LocalHttpServer server([](const HttpTestRequest&) {
    return HttpTestResponse{400, R"({"error":true,"reason":"Cannot initialize WeatherVariable from invalid String value"})"};
  });
  const auto result = OpenMeteoService(server.baseUrl()).weather(1, 2, {});
  ASSERT_FALSE(succeeded(result));
  EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::service);
  EXPECT_NE(errorOf(result).message.find("invalid String value"), std::string::npos);
}

TEST(OpenMeteoOverHttp, BodiesAboveTheLimitFail) {
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{200, std::string(5 * 1024 * 1024, ' ')}; });
  const auto result = OpenMeteoService(server.baseUrl()).weather(1, 2, {});
  ASSERT_FALSE(succeeded(result));
  EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::malformed);
}

TEST(OpenMeteoOverHttp, MalformedBodyFails) {
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{200, "{\"current\": 42}"}; });
  const auto result = OpenMeteoService(server.baseUrl()).weather(1, 2, {});
  ASSERT_FALSE(succeeded(result));
  EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::malformed);
}

TEST(HttpClient, CancellationAbortsTheTransfer) {
  LocalHttpServer server([](const HttpTestRequest&) { return hangingResponse(); });
  std::stop_source stop;
  std::thread canceller([&] {
    if (waitForRequests(server, 1)) stop.request_stop();
  });
  HttpRequest request;
  request.url = server.baseUrl() + "/hang";
  request.totalTimeout = 60s;  // only the cancellation can end this transfer in time
  const auto result = httpGet(request, stop.get_token());
  canceller.join();
  ASSERT_TRUE(std::holds_alternative<WeatherError>(result));
  EXPECT_EQ(std::get<WeatherError>(result).kind, WeatherError::Kind::cancelled);
  // The connection really went away: the server saw its client close it.
  EXPECT_TRUE(server.waitForAbandonedConnections(1, 10s));
}

TEST(HttpClient, StoppedBeforeStartSendsNothing) {
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{200, "{}"}; });
  std::stop_source stop;
  stop.request_stop();
  const auto result = httpGet(requestFor(server.baseUrl() + "/"), stop.get_token());
  ASSERT_TRUE(std::holds_alternative<WeatherError>(result));
  EXPECT_EQ(std::get<WeatherError>(result).kind, WeatherError::Kind::cancelled);
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, OverallTimeoutEndsAHangingTransfer) {
  LocalHttpServer server([](const HttpTestRequest&) { return hangingResponse(); });
  HttpRequest request;
  request.url = server.baseUrl() + "/hang";
  request.totalTimeout = 300ms;
  const auto result = httpGet(request, {});
  ASSERT_TRUE(std::holds_alternative<WeatherError>(result));
  EXPECT_EQ(std::get<WeatherError>(result).kind, WeatherError::Kind::timedOut);
}

TEST(HttpClient, RefusedConnectionIsANetworkError) {
  // A port that was just free: nothing listens there.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  const auto result = httpGet(requestFor("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"), {});
  ASSERT_TRUE(std::holds_alternative<WeatherError>(result));
  EXPECT_EQ(std::get<WeatherError>(result).kind, WeatherError::Kind::network);
}

TEST(HttpClient, OnlyHttpAndHttpsAreFetched) {
  const auto result = httpGet(requestFor("file:///etc/passwd"), {});
  ASSERT_TRUE(std::holds_alternative<WeatherError>(result));
}

TokenSource fixedToken(std::string token) {
  return [token = std::move(token)](std::string&) -> std::optional<std::string> { return token; };
}

TEST(WeatherKitOverHttp, SendsTheTokenAsBearerAndParses) {
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{200, testing::weatherKitAnswer(kNow, 3)}; });
  const WeatherKitService service(server.baseUrl(), fixedToken(kToken));
  const auto result = service.weather(48.85, 2.35, {});
  ASSERT_TRUE(succeeded(result)) << errorOf(result).message;
  EXPECT_TRUE(std::get<Weather>(result).minuteForecast.has_value());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].header("authorization"), std::string("Bearer ") + kToken);
  EXPECT_TRUE(requests[0].target.starts_with("/api/v1/weather/en/48.85000/2.35000?dataSets=")) << requests[0].target;
}

TEST(WeatherKitOverHttp, RefusedTokenIsUnauthorisedAndNeverEchoed) {
  LocalHttpServer server([](const HttpTestRequest& request) {
    return HttpTestResponse{401, "{\"reason\":\"NOT_ENABLED " + request.header("authorization") + "\"}"};
  });
  const auto result = WeatherKitService(server.baseUrl(), fixedToken(kToken)).weather(1, 2, {});
  ASSERT_FALSE(succeeded(result));
  EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::unauthorised);
  EXPECT_EQ(errorOf(result).message.find("c2VjcmV0"), std::string::npos);
}

TEST(WeatherKitOverHttp, ServiceErrorBodyIsQuotedButNeverTheToken) {
  LocalHttpServer server([](const HttpTestRequest& request) {
    return HttpTestResponse{500, "upstream failure for " + request.header("authorization")};
  });
  const auto result = WeatherKitService(server.baseUrl(), fixedToken(kToken)).weather(1, 2, {});
  ASSERT_FALSE(succeeded(result));
  EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::service);
  EXPECT_NE(errorOf(result).message.find("upstream failure"), std::string::npos);
  EXPECT_EQ(errorOf(result).message.find(kToken), std::string::npos);
}

TEST(WeatherKitOverHttp, WithoutAUsableTokenNothingIsSent) {
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{200, "{}"}; });
  const TokenSource missing = [](std::string& problem) -> std::optional<std::string> {
    problem = "no developer token";
    return std::nullopt;
  };
  for (const auto& tokens : {missing, fixedToken("bad token\r\nX-Evil: 1")}) {
    const auto result = WeatherKitService(server.baseUrl(), tokens).weather(1, 2, {});
    ASSERT_FALSE(succeeded(result));
    EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::unauthorised);
    EXPECT_EQ(errorOf(result).message.find("X-Evil"), std::string::npos);
  }
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace purrcast::weather
