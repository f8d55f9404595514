// Open-Meteo's forecast answer comes from the network or disk: any bytes give a result or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "weather/open_meteo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)purrcast::weather::parseOpenMeteoForecast(text);
  return 0;
}
