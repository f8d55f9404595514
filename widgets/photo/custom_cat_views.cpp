/*
 * Draws the custom photo widgets. A family switch picks the small, medium or large layout. Each
 * layout picks an accent colour for its theme, loads the current rain reading, and lays the
 * temperature readout and its extras over the user's photo through `PhotoBackdrop`. When there is
 * no photo, the backdrop's empty view draws a theme gradient: the small and medium layouts add an
 * "Add Photo" prompt, and the large one adds a placeholder. Themes match by exact string; an
 * absent theme is "default", and unknown names take the default colours.
 */
#include "widgets/photo/custom_cat_views.h"

#include <algorithm>

#include "content/artwork_rules.h"
#include "content/quips.h"
#include "pixel/pixel_lettering.h"
#include "precip/rain_accent_view.h"
#include "toolkit/text/date_format.h"
#include "widgets/photo/kawaii_style.h"
#include "widgets/photo/photo_style.h"

namespace purrcast {

using ui::Color;
using ui::View;

namespace {

// "kawaiiRetro" and "retro" share the retro look in every layout.
bool isRetro(const std::string& theme) { return theme == "kawaiiRetro" || theme == "retro"; }

// Built once on first use; the small, medium and large empty views share it.
const std::vector<Color>& retroFill() {
  static const std::vector<Color> colours = {Color::rgb(1.0, 0.92, 0.68), Color::rgb(1.0, 0.55, 0.2),
                                             Color::rgb(0.97, 0.32, 0.32), Color::rgb(0.6, 0.2, 0.45)};
  return colours;
}

std::optional<precip::WidgetRainReading> currentRainReading() {
  // Read at the current time. When it yields none, each layout leaves out its rain accent.
  return precip::WidgetRainReading::load(store::kAppGroupIdentifier, now());
}

// A single line that may shrink to 0.7 of its size before truncating.
View cityText(const std::string& city, double size, const Color& colour) {
  return textShadow(ui::Text(city)
                        .font(size, ui::FontWeight::regular, ui::FontDesign::monospaced)
                        .tracking(1.2)
                        .foregroundColor(colour)
                        .lineLimit(1)
                        .minimumScaleFactor(0.7));
}

View conditionArt(const CustomCatEntry& entry, double side) {
  // Without an icon code this is an empty view, and the column simply lacks artwork. `side` sets a
  // square frame.
  if (!entry.iconCode) return View();
  return ui::EnvironmentReader([entry, side](const ui::Environment& environment) {
    return iconShadow(ui::Image(conditionArtwork(*entry.iconCode, entry.isDaylight, environment.colorScheme))
                          .resizable()
                          .interpolationNone()
                          .scaledToFit()
                          .frame(side, side));
  });
}

std::optional<int> quipTemperature(const std::optional<std::int64_t>& temperature) {
  if (!temperature) return std::nullopt;
  // Clamped to ±1000 so the 64-bit value fits an `int`; 5000 becomes 1000.
  return static_cast<int>(std::clamp<std::int64_t>(*temperature, -1000, 1000));
}

}  // namespace

// Unknown themes take the same warm default as an absent one.
Color customCatSmallAccent(std::optional<std::string_view> theme) {
  const std::string_view name = theme.value_or("default");
  if (name == "kawaii") return Color::rgb(0.0, 1.0, 1.0);
  if (name == "kawaiiRetro" || name == "retro") return Color::rgb(1.0, 0.9, 0.5);
  if (name == "pink") return Color::rgb(1.0, 0.6, 0.8);
  if (name == "neonGreen") return Color::rgb(0.0, 1.0, 0.3);
  return Color::rgb(1.0, 0.8, 0.4);
}

Color customCatMediumAccent(std::optional<std::string_view> theme) { return PhotoWidgetStyle::accentColor(theme); }

// Differs from the small accent only by lighter tints for "kawaii" and "neonGreen".
Color customCatLargeAccent(std::optional<std::string_view> theme) {
  const std::string_view name = theme.value_or("default");
  if (name == "kawaii") return Color::rgb(0.4, 1.0, 1.0);
  if (name == "kawaiiRetro" || name == "retro") return Color::rgb(1.0, 0.9, 0.5);
  if (name == "pink") return Color::rgb(1.0, 0.6, 0.8);
  if (name == "neonGreen") return Color::rgb(0.4, 1.0, 0.6);
  return Color::rgb(1.0, 0.8, 0.4);
}

ui::Paint airQualityColor(std::int64_t index) {
  // 49 and below, negatives included, are green; 50 and up are orange.
  return index <= 49 ? ui::Paint(ui::SystemColor::green) : ui::Paint(ui::SystemColor::orange);
}

View CustomCatDisplayWidgetView::body() const {
  // The entry is copied for the closure. Any family other than medium or large, lock-screen
  // families included, gets the small layout.
  auto copy = entry;
  return ui::EnvironmentReader([copy](const ui::Environment& environment) {
    switch (environment.family) {
      case ui::WidgetFamily::systemMedium: return CustomCatWidgetMediumView{copy}.body();
      case ui::WidgetFamily::systemLarge: return CustomCatWidgetLargeView{copy}.body();
      default: return CustomCatWidgetSmallView{copy}.body();
    }
  });
}

View CustomCatWidgetSmallView::body() const {
  const std::string theme = entry.widgetTheme.value_or("default");
  const Color accent = customCatSmallAccent(theme);
  auto city = cityLine();
  auto reading = currentRainReading();
  // A small rain accent for a photo background, or an empty view when there is no reading.
  View rain = reading ? precip::RainAccentView{*reading, entry.widgetTheme, precip::RainAccentView::Size::small,
                                               precip::RainAccentView::Background::photo}
                            .body()
                      : View();
  // An absent city line leaves an empty view at the top of the stack.
  View content = ui::VStack({city ? cityText(*city, 9, accent) : View(),
                             // The readout and the rain accent sit 6 points apart at the least: one
                             // gap, not one on each side of the spacer, so a three-character reading
                             // keeps its 34 points beside the accent.
                             ui::HStack({photoTemperatureReadout(entry.temperature, 34, 24, accent), ui::Spacer(6), rain},
                                        ui::VerticalAlignment::bottom, 0)},
                            ui::HorizontalAlignment::leading, 2);
  // The default gradient reads the colour scheme to resolve system orange and red. "neonGreen" has
  // no case here, so it takes that default.
  auto emptyView = [theme] {
    View fill;
    if (isRetro(theme)) {
      fill = diagonalFill(retroFill());
    } else if (theme == "kawaii") {
      fill = diagonalFill({Color::rgb(1.0, 0.4, 0.9), Color::rgb(0.0, 1.0, 1.0)});
    } else if (theme == "pink") {
      fill = diagonalFill({Color::rgb(1.0, 0.2, 0.6), Color::rgb(0.8, 0.3, 0.9)});
    } else {
      fill = ui::EnvironmentReader([](const ui::Environment& environment) {
        return diagonalFill({ui::SystemColor::orange.resolve(environment.colorScheme),
                             ui::SystemColor::red.resolve(environment.colorScheme)});
      });
    }
    return ui::ZStack({fill, PhotoWidgetEmptyState{"Add Photo", true}});
  };
  // The content fills the widget and sits at the bottom leading corner. Only the second scrim has
  // non-zero values, matching content at the bottom edge.
  return content
      .frame(ui::FlexibleFrame{.maxWidth = ui::kInfinity, .maxHeight = ui::kInfinity, .alignment = ui::Alignment::bottomLeading})
      .padding(14)
      .containerBackground(PhotoBackdrop{entry.customCatImage, Scrim{0, 0}, Scrim{0.66, 0.52}, emptyView});
}

View CustomCatWidgetMediumView::body() const {
  const std::string theme = entry.widgetTheme.value_or("default");
  const Color accent = customCatMediumAccent(theme);
  auto city = cityLine();
  auto reading = currentRainReading();
  // The medium accent gets 2 points of bottom padding.
  View rain = reading ? precip::RainAccentView{*reading, entry.widgetTheme, precip::RainAccentView::Size::medium,
                                               precip::RainAccentView::Background::photo}
                            .body()
                            .padding(ui::Edges::bottom, 2)
                      : View();
  // The kawaii theme takes a caption from the icon code alone. Every other theme uses the
  // condition quip with daylight and the clamped temperature.
  const std::string quip = theme == "kawaii" ? kawaiiCustomCaption(entry.iconCode)
                                             : conditionQuip(entry.iconCode, entry.isDaylight,
                                                             quipTemperature(entry.temperature));
  // The quip wraps to at most two trailing-aligned lines within 130 points, shrinking to 0.7
  // first.
  View quipText = textShadow(ui::Text(quip)
                                 .font(10, ui::FontWeight::regular, ui::FontDesign::monospaced)
                                 .foregroundColor(PhotoWidgetStyle::secondaryTextColor())
                                 .multilineTextAlignment(ui::TextAlignment::trailing)
                                 .lineLimit(2)
                                 .minimumScaleFactor(0.7)
                                 .frame(ui::FlexibleFrame{.maxWidth = 130, .alignment = ui::Alignment::trailing}));
  // From top to bottom: rain accent, city, then a readout of 44 and 29 (the two sizes passed to
  // `photoTemperatureReadout`). Priority 1 puts this column after the quip column.
  View leading = ui::VStack({rain, city ? cityText(*city, 10, accent) : View(),
                             photoTemperatureReadout(entry.temperature, 44, 29, accent)},
                            ui::HorizontalAlignment::leading, 3)
                     .layoutPriority(1);
  // The quip column is laid out first (at most its 130 points), then the leading column takes the
  // rest before the spacer does: the readout keeps its design size and the place name gives way.
  View trailing =
      ui::VStack({conditionArt(entry, 34), quipText}, ui::HorizontalAlignment::trailing, 6).layoutPriority(2);
  // Unlike the small layout, medium gives "neonGreen" its own gradient. It also uses three- and
  // four-colour fills.
  auto emptyView = [theme] {
    View fill;
    if (theme == "kawaii") {
      fill = diagonalFill({Color::rgb(1.0, 0.4, 0.9), Color::rgb(0.0, 1.0, 1.0), Color::rgb(0.5, 0.8, 1.0),
                           Color::rgb(1.0, 0.5, 0.95)});
    } else if (theme == "pink") {
      fill = diagonalFill({Color::rgb(1.0, 0.4, 0.7), Color::rgb(1.0, 0.5, 0.8), Color::rgb(0.85, 0.4, 0.9)});
    } else if (theme == "neonGreen") {
      fill = diagonalFill({Color::rgb(0.18, 1.0, 0.6), Color::rgb(0.45, 1.0, 0.2), Color::rgb(0.1, 0.9, 0.45)});
    } else if (isRetro(theme)) {
      fill = diagonalFill(retroFill());
    } else {
      fill = diagonalFill({Color::rgb(1.0, 0.6, 0.2), Color::rgb(1.0, 0.75, 0.3), Color::rgb(1.0, 0.65, 0.15)});
    }
    return ui::ZStack({fill, PhotoWidgetEmptyState{"Add Photo", false}});
  };
  // The two 12-point gaps already part the columns; the spacer itself needs no minimum.
  return ui::HStack({leading, ui::Spacer(0), trailing}, ui::VerticalAlignment::bottom, 12)
      .frame(ui::FlexibleFrame{.maxWidth = ui::kInfinity, .maxHeight = ui::kInfinity, .alignment = ui::Alignment::bottom})
      .padding(16)
      .containerBackground(PhotoBackdrop{entry.customCatImage, Scrim{0, 0}, Scrim{0.68, 0.56}, emptyView});
}

View CustomCatWidgetLargeView::body() const {
  const std::string theme = entry.widgetTheme.value_or("default");
  const Color accent = customCatLargeAccent(theme);
  // The large layout has no city line. Rain and date share the top row, while temperature,
  // artwork, time and air quality share the bottom.
  auto reading = currentRainReading();
  auto copy = entry;
  // The rain timing is a reading: it is laid out first, then the date takes what is left before
  // the spacer does.
  View rain = reading ? precip::RainAccentView{*reading, entry.widgetTheme, precip::RainAccentView::Size::large,
                                               precip::RainAccentView::Background::photo}
                            .body()
                            .layoutPriority(2)
                      : View();
  // The date uses the "dMMMMy" template, so the environment's locale orders and names the day,
  // month and year. It may shrink to 0.7 before truncating.
  View dateText = ui::EnvironmentReader([copy](const ui::Environment& environment) {
    const ui::DateFormatContext context{environment.locale, environment.timeZone};
    return textShadow(ui::Text(ui::formatWithTemplate(copy.date, "dMMMMy", context))
                          .font(12, ui::FontWeight::regular, ui::FontDesign::monospaced)
                          .foregroundColor(PhotoWidgetStyle::primaryTextColor())
                          .lineLimit(1)
                          .minimumScaleFactor(0.7));
  }).layoutPriority(1);
  // `fixedSize` keeps the time at its full width, never shrunk or cut.
  View timeText = ui::EnvironmentReader([copy](const ui::Environment& environment) {
    const ui::DateFormatContext context{environment.locale, environment.timeZone};
    return textShadow(ui::Text(ui::formatTimeShort(copy.date, context))
                          .font(12, ui::FontWeight::regular, ui::FontDesign::monospaced)
                          .foregroundColor(PhotoWidgetStyle::secondaryTextColor())
                          .lineLimit(1)
                          .fixedSize());
  });
  // Shown only when the entry has an index; its colour follows `airQualityColor`.
  View airQuality = entry.aqi ? textShadow(ui::Text("AQI " + std::to_string(*entry.aqi))
                                               .font(12)
                                               .foregroundStyle(airQualityColor(*entry.aqi))
                                               .lineLimit(1)
                                               .fixedSize())
                              : View();
  // Rain and date align on their first text baselines, 8 points apart.
  View topRow = ui::HStack({rain, ui::Spacer(), dateText}, ui::VerticalAlignment::firstTextBaseline, 8);
  // The readout (54 and 39) sits left. On the right, 40-point artwork stands above the time and
  // air-quality pair.
  View bottomRow = ui::HStack(
      {photoTemperatureReadout(entry.temperature, 54, 39, accent), ui::Spacer(),
       ui::VStack({conditionArt(entry, 40), ui::HStack({timeText, airQuality}, ui::VerticalAlignment::center, 10)},
                  ui::HorizontalAlignment::trailing, 8)},
      ui::VerticalAlignment::bottom, 16);
  auto emptyView = [theme] {
    // A retro theme gets its gradient under the placeholder; every other theme gets black.
    View base = isRetro(theme) ? diagonalFill(retroFill()) : ui::ColorView(Color::black());
    return ui::ZStack({base, PlaceholderView{theme}});
  };
  // The rows sit at the top and bottom edges, over the two scrims.
  return ui::VStack({topRow, ui::Spacer(), bottomRow}, ui::HorizontalAlignment::center, 0)
      .padding(20)
      .containerBackground(PhotoBackdrop{entry.customCatImage, Scrim{0.42, 0.24}, Scrim{0.7, 0.4}, emptyView});
}

}  // namespace purrcast
