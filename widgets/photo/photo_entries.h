#pragma once
// The entries of the photo widgets. The photo is the decoded, widget-sized bitmap shared by the
// entries of one timeline; absent values are empty optionals (or a null photo).
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "timeline/clock.h"
#include "toolkit/bitmap.h"

namespace purrcast {

// The custom photo widgets (slots 1 to 3).
struct CustomCatEntry {
  Date date = 0;
  ui::SharedBitmap customCatImage;  // null: no photo
  std::optional<std::int64_t> temperature;
  std::optional<std::string> iconCode;
  std::optional<bool> isDaylight;
  std::optional<std::string> widgetTheme;
  std::optional<std::int64_t> aqi;
  std::optional<Date> aqiDate;
};

// The super-cute widget: the same fields; widgetTheme holds a super-cute theme name.
struct SuperCuteCatEntry {
  Date date = 0;
  ui::SharedBitmap customCatImage;
  std::optional<std::int64_t> temperature;
  std::optional<std::string> iconCode;
  std::optional<bool> isDaylight;
  std::optional<std::string> widgetTheme;
  std::optional<std::int64_t> aqi;
  std::optional<Date> aqiDate;
};

struct KawaiiWidgetEntry {
  Date date = 0;
  ui::SharedBitmap customCatImage;
  std::optional<std::int64_t> temperature;
  std::optional<std::string> iconCode;
  std::optional<bool> isDaylight;
};

// The photo appears as {"width": .., "height": ..} (pixels of the decoded bitmap) or null.
nlohmann::json photoJson(const ui::SharedBitmap& photo);
nlohmann::json toJson(const CustomCatEntry& entry);
nlohmann::json toJson(const SuperCuteCatEntry& entry);
nlohmann::json toJson(const KawaiiWidgetEntry& entry);

}  // namespace purrcast
