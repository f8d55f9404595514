// The pure rules of the lock-screen widgets: the switcher table and the shared texts.
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "content/city_name.h"
#include "widgets/lock/lock_screen_views.h"

namespace purrcast {

std::string_view name(LockScreenWidgetType type) {
  switch (type) {
    case LockScreenWidgetType::standard: return "standard";
    case LockScreenWidgetType::premiumCat6TempCircular: return "premiumCat6TempCircular";
    case LockScreenWidgetType::catw00Rectangular: return "catw00Rectangular";
    case LockScreenWidgetType::catw01Circular: return "catw01Circular";
    case LockScreenWidgetType::catweCircular: return "catweCircular";
    case LockScreenWidgetType::catWithWeatherOverlayCircular: return "catWithWeatherOverlayCircular";
    case LockScreenWidgetType::noCatRectangular: return "noCatRectangular";
    case LockScreenWidgetType::lockCatCircular: return "lockCatCircular";
    case LockScreenWidgetType::lockCatRectangular: return "lockCatRectangular";
    case LockScreenWidgetType::lockCatRectangular2: return "lockCatRectangular2";
  }
  return "standard";
}

namespace {

using Choice = LockScreenViewChoice;

Choice circular(std::string image, bool showTemperature, bool showWeatherOverlay) {
  return Choice{Choice::View::circular, std::move(image), showTemperature, showWeatherOverlay, false};
}

// Rectangular choices never set the temperature or overlay flags; the image may be absent, as
// `noCatRectangular` passes none.
Choice rectangular(std::optional<std::string> image, bool showCat) {
  return Choice{Choice::View::rectangular, std::move(image), false, false, showCat};
}

}  // namespace

// Each variant offers one family, except `standard`, which offers circular, rectangular and
// inline. Any other pairing yields none. For example, `lockCatCircular` with
// `accessoryRectangular` gives nullopt.
std::optional<LockScreenViewChoice> lockScreenViewChoice(LockScreenWidgetType type, ui::WidgetFamily family) {
  using ui::WidgetFamily;
  switch (type) {
    case LockScreenWidgetType::standard:
      if (family == WidgetFamily::accessoryCircular) return circular("catw3", false, false);
      if (family == WidgetFamily::accessoryRectangular) return rectangular("premium-cat-4", true);
      // The inline line carries no image and no flags.
      if (family == WidgetFamily::accessoryInline) return Choice{Choice::View::inlineLine, {}, false, false, false};
      return std::nullopt;
    case LockScreenWidgetType::premiumCat6TempCircular:
      if (family == WidgetFamily::accessoryCircular) return circular("premium-cat-6", true, false);
      return std::nullopt;
    case LockScreenWidgetType::catw00Rectangular:
      // Circular choices never set `showCat`; only `rectangular` does.
      if (family == WidgetFamily::accessoryRectangular) return rectangular("catw00-new", true);
      return std::nullopt;
    case LockScreenWidgetType::catw01Circular:
      if (family == WidgetFamily::accessoryCircular) return circular("sap7", false, false);
      return std::nullopt;
    case LockScreenWidgetType::catweCircular:
      if (family == WidgetFamily::accessoryCircular) return circular("cat-we", false, false);
      return std::nullopt;
    case LockScreenWidgetType::catWithWeatherOverlayCircular:
      if (family == WidgetFamily::accessoryCircular) return circular("hermes-new", false, true);
      return std::nullopt;
    case LockScreenWidgetType::noCatRectangular:
      if (family == WidgetFamily::accessoryRectangular) return rectangular(std::nullopt, false);
      return std::nullopt;
    case LockScreenWidgetType::lockCatCircular:
      if (family == WidgetFamily::accessoryCircular) return circular("lock-cat", true, false);
      return std::nullopt;
    case LockScreenWidgetType::lockCatRectangular:
      if (family == WidgetFamily::accessoryRectangular) return rectangular("cheeky", true);
      return std::nullopt;
    case LockScreenWidgetType::lockCatRectangular2:
      if (family == WidgetFamily::accessoryRectangular) return rectangular("girl-cat-widget", true);
      return std::nullopt;
  }
  // Reached only for a value outside the declared enumerators, which offers nothing.
  return std::nullopt;
}

std::string lockScreenTemperatureText(const SimpleEntry& entry) {
  // A missing temperature prints "0°". A negative one keeps its sign, so -3 gives "-3°". The
  // degree sign is several UTF-8 bytes, so byte length exceeds character count.
  return std::to_string(entry.temperature.value_or(0)) + "°";
}

std::string lockScreenPlaceText(const SimpleEntry& entry) {
  // A city that is present but empty reads like an absent one and gives "Weather".
  if (entry.city && !entry.city->empty()) return displayCityName(*entry.city);
  return "Weather";
}

namespace {

// Where each character (grapheme cluster) of UTF-8 text ends, as byte offsets.
std::vector<std::size_t> characterEnds(std::string_view text) {
  // Empty text gives no ends, so it counts as zero characters.
  std::vector<std::size_t> ends;
  if (text.empty()) return ends;
  // One status runs through every ICU call below. ICU calls do nothing once it holds a failure, so
  // any failure reaches the check that picks the fallback.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, decltype(&utext_close)> utf8(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
      ubrk_open(UBRK_CHARACTER, "en_US", nullptr, 0, &status), &ubrk_close);
  if (U_SUCCESS(status) && breaks) ubrk_setUText(breaks.get(), utf8.get(), &status);
  // Fallback when ICU cannot open the text or the iterator: every byte counts as one character, so
  // the ends are 1, 2, … size.
  if (U_FAILURE(status) || !breaks) {
    for (std::size_t end = 1; end <= text.size(); ++end) ends.push_back(end);
    return ends;
  }
  // `ubrk_next` starts past offset 0, so each boundary pushed is the end of one cluster. The last
  // equals `text.size()`. For example, "e" plus a combining accent (3 bytes) gives {3}.
  for (int32_t boundary = ubrk_next(breaks.get()); boundary != UBRK_DONE; boundary = ubrk_next(breaks.get())) {
    ends.push_back(static_cast<std::size_t>(boundary));
  }
  return ends;
}

}  // namespace

std::size_t characterCount(std::string_view text) { return characterEnds(text).size(); }

std::string firstCharacters(std::string_view text, std::size_t count) {
  const std::vector<std::size_t> ends = characterEnds(text);
  // Text with `count` characters or fewer comes back whole with no ellipsis; "Paris" with count 5
  // stays "Paris".
  if (ends.size() <= count) return std::string(text);
  // Otherwise the text is cut after the `count`-th character: "Copenhagen" with count 4 gives
  // "Cope…". A count of 0 on non-empty text gives just "…".
  return std::string(text.substr(0, count == 0 ? 0 : ends[count - 1])) + "…";
}

double lockScreenPlaceTextSize(std::string_view placeText) {
  const std::size_t count = characterCount(placeText);
  // For example, 10 characters give 10 points, 11 to 15 give 9, and 16 or more give 8.
  if (count < 11) return 10;
  if (count < 16) return 9;
  return 8;
}

ui::View accentableInAccentedMode(const ui::View& view, ui::RenderingMode mode) {
  // In every other rendering mode the view passes through unchanged.
  return mode == ui::RenderingMode::accented ? view.widgetAccentable() : view;
}

}  // namespace purrcast
