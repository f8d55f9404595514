#include <gtest/gtest.h>

#include "weather/service_choice.h"

namespace purrcast::weather {
namespace {

TEST(ServiceChoice, NamesAndArguments) {
  const std::pair<const char*, const char*> good[] = {
      {"open-meteo", "open-meteo"},
      {"open-meteo=http://127.0.0.1:8080", "open-meteo"},
      {"weatherkit", "weatherkit"},
      {"weatherkit=https://example.test/base", "weatherkit"},
      {"file=/tmp/weather.json", "file"},
  };
  for (const auto& [text, name] : good) {
    const auto choice = chooseWeatherService(std::string_view(text));
    EXPECT_EQ(choice.error, std::nullopt) << text;
    ASSERT_NE(choice.service, nullptr) << text;
    EXPECT_EQ(choice.service->name(), name);
  }
  const auto none = chooseWeatherService(std::string_view("none"));
  EXPECT_EQ(none.service, nullptr);
  EXPECT_EQ(none.error, std::nullopt);

  for (const char* text : {"", "met-office", "file", "file=", "open-meteo=ftp://x", "weatherkit=file:///etc", "none=1"}) {
    const auto choice = chooseWeatherService(std::string_view(text));
    EXPECT_EQ(choice.service, nullptr) << text;
    EXPECT_TRUE(choice.error.has_value()) << text;
  }
}

TEST(ServiceChoice, CommandLineBeforeEnvironment) {
  ::setenv("PURRCAST_WEATHER", "open-meteo", 1);
  EXPECT_EQ(chooseConfiguredWeatherService(std::nullopt).service->name(), "open-meteo");
  EXPECT_EQ(chooseConfiguredWeatherService(std::string("file=/x.json")).service->name(), "file");
  ::unsetenv("PURRCAST_WEATHER");
  const auto unset = chooseConfiguredWeatherService(std::nullopt);
  EXPECT_EQ(unset.service, nullptr);
  EXPECT_EQ(unset.error, std::nullopt);
}

}  // namespace
}  // namespace purrcast::weather
