// The Live Activity's attributes and content state arrive as JSON from the application or a
// remote update: decoding must reject anything malformed without crashing, and whatever it
// accepts must encode again.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "activity/weather_widget_attributes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto state = purrcast::decodeContentState(text);
  if (auto* decoded = std::get_if<purrcast::WeatherWidgetAttributes::ContentState>(&state)) {
    (void)purrcast::encode(*decoded);
  }
  auto attributes = purrcast::decodeAttributes(text);
  if (auto* decoded = std::get_if<purrcast::WeatherWidgetAttributes>(&attributes)) {
    (void)purrcast::encode(*decoded);
  }
  return 0;
}
