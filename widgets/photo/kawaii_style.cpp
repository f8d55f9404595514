/*
 * Builds the kawaii look from shared pieces: captions chosen by substring matching on the icon
 * code, a fixed neon palette, a dotted neon background that stands in for a missing photo, and the
 * small and medium widget layouts. KawaiiWidgetView reads the family from the environment and
 * hands its entry to one of the two layouts. Each layout sets text and artwork over a
 * KawaiiBackdrop that wraps the entry's photo. The custom photo widget's caption is drawn from
 * per-condition tables at random.
 */
#include "widgets/photo/kawaii_style.h"

#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "content/artwork_rules.h"
#include "content/random_index.h"
#include "content/text_match.h"
#include "pixel/pixel_lettering.h"

namespace purrcast {

using ui::Color;
using ui::View;

namespace {

// Copies the lines into a vector so randomIndex can pick one by position. Every table passed here
// has at least two lines.
std::string pickOne(std::initializer_list<std::string_view> lines) {
  const std::vector<std::string_view> table(lines);
  return std::string(table[randomIndex(table.size())]);
}

}  // namespace

// The tests run in order and the first hit wins. For example, "cloud.sun.fill" contains "sun" and
// gives the sunny caption before the cloud test is reached.
std::string kawaiiWidgetCaption(const std::optional<std::string>& iconCode) {
  if (!iconCode) return "素晴らしい天気♡\nMagical Weather";
  const std::string name = detail::lowerCased(*iconCode);
  if (detail::containsAny(name, {"sun", "clear"})) return "晴れの日♡\nSunny Kawaii";
  if (detail::containsAny(name, {"rain"})) return "雨の日♡\nRainy Cuteness";
  if (detail::containsAny(name, {"snow"})) return "雪の日♡\nSnowy Magic";
  if (detail::containsAny(name, {"cloud"})) return "曇りの日♡\nCloudy Vibes";
  if (detail::containsAny(name, {"thunder", "bolt"})) return "雷の日♡\nThunder Power";
  if (detail::containsAny(name, {"wind"})) return "風の日♡\nWindy Whiskers";
  return "かわいい天気♡\nKawaii Weather";
}

// Thunder is tested first here, so "cloud.bolt.rain.fill" picks from the thunder table rather than
// the rain or cloud table. A code matching nothing gets one fixed caption.
std::string kawaiiCustomCaption(const std::optional<std::string>& iconCode) {
  if (!iconCode) return "かわいい天気♡\nKawaii weather!";
  const std::string name = detail::lowerCased(*iconCode);
  if (detail::containsAny(name, {"thunder"})) {
    return pickOne({"雷がゴロゴロ！⚡️\nRumbly thunder skies!", "猫と一緒に隠れよう\nHide with the kitty!"});
  }
  if (detail::containsAny(name, {"rain", "drizzle"})) {
    return pickOne({"雨の日♡\nRainy cat naps!", "子猫のキスみたい\nLike little kitten kisses!",
                    "水たまりで遊ぼう！\nPuddle splashing day!"});
  }
  if (detail::containsAny(name, {"snow", "sleet"})) {
    return pickOne({"雪の日♡\nSnowy purr-fection!", "ふわふわの雪！❄️\nFluffy snowflake fun!",
                    "暖かい毛布の時間\nTime for warm blankets."});
  }
  if (detail::containsAny(name, {"sun", "clear"})) {
    return pickOne({"晴れ！♡\nSunny & sparkly!", "おひさまの光！✨\nSunshine beams!", "キラキラの日！\nSuch a shiny day!"});
  }
  if (detail::containsAny(name, {"fog", "haze", "mist"})) {
    return pickOne({"霧の日…ミステリー！\nMisty mystery morning!", "雲の中にいるみたい\nLike we are inside a cloud!"});
  }
  if (detail::containsAny(name, {"wind"})) {
    return pickOne({"風が強いにゃん！\nA very windy day, meow!", "葉っぱと踊ろう！\nDancing with the leaves!"});
  }
  if (detail::containsAny(name, {"cloud"})) {
    return pickOne({"曇り♡\nFluffy cloud dreams!", "綿菓子みたいな雲\nCotton candy clouds!", "空の毛布だね\nThe sky has a blanket!"});
  }
  return "素晴らしい♡\nPerfect weather day!";
}

// Built once on first use, and the returned reference stays valid afterwards. The background below
// indexes it from 0 to 5.
const std::array<Color, 6>& kawaiiNeonColors() {
  static const std::array<Color, 6> colours = {Color::rgb(1.0, 0.2, 0.6), Color::rgb(0.0, 0.7, 1.0),
                                               Color::rgb(0.0, 1.0, 0.5), Color::rgb(1.0, 1.0, 0.0),
                                               Color::rgb(0.8, 0.2, 1.0), Color::rgb(0.0, 1.0, 1.0)};
  return colours;
}

const Color& kawaiiTextPink() {
  static const Color colour = Color::rgb(1.0, 0.45, 0.75);
  return colour;
}

View KawaiiBackdrop::body() const {
  // The flag is copied out so the empty-state closure captures a plain bool rather than this
  // backdrop.
  const bool isCompact = compact;
  // Without a photo the neon background sits behind the empty state, so its white caption has
  // something to stand on in both schemes.
  return PhotoBackdrop{image, Scrim{0, 0}, bottom, [isCompact] {
                         return ui::ZStack({KawaiiBackgroundView{}, PhotoWidgetEmptyState{"にゃん", isCompact}});
                       }};
}

// The gradient uses the pink, blue, green and purple neons at partial opacity. The dots come after
// it in the ZStack, so they sit on top.
View KawaiiBackgroundView::body() const {
  const auto& neon = kawaiiNeonColors();
  std::vector<View> layers;
  layers.push_back(diagonalFill({neon[0].withOpacity(0.5), neon[1].withOpacity(0.4), neon[2].withOpacity(0.4),
                                 neon[4].withOpacity(0.5)}));
  // This is the golden angle in radians. Each dot turns about 137.5 degrees from the last while
  // the radius grows by 4 from 22, so the ten dots spread around the centre. Dot 1, for example,
  // has radius 26, side 5 and an offset of about (-19.2, 16.1). Sides cycle from 4 to 8 and
  // colours through all six neons.
  constexpr double kGoldenAngle = 2.399963;
  for (int index = 0; index < 10; ++index) {
    const double radius = 22 + 4 * index;
    const double side = index % 5 + 4;
    layers.push_back(ui::Circle()
                         .fill(neon[std::size_t(index % 6)].withOpacity(0.6))
                         .frame(side, side)
                         .offset(radius * std::cos(kGoldenAngle * index), 0.92 * radius * std::sin(kGoldenAngle * index)));
  }
  return ui::ZStack(std::move(layers));
}

// The entry is copied so the closure keeps its own value. Every family other than medium gets the
// small layout.
View KawaiiWidgetView::body() const {
  auto copy = entry;
  return ui::EnvironmentReader([copy](const ui::Environment& environment) {
    return environment.family == ui::WidgetFamily::systemMedium ? KawaiiWidgetMediumView{copy}.body()
                                                                : KawaiiWidgetSmallView{copy}.body();
  });
}

namespace {

View kawaiiArtwork(const KawaiiWidgetEntry& entry, double side) {
  // With no icon code there is no artwork at all, not a placeholder, and the layouts show only the
  // temperature.
  if (!entry.iconCode) return View();
  return ui::EnvironmentReader([entry, side](const ui::Environment& environment) {
    // The artwork depends on the colour scheme, so it is chosen inside the environment closure. It
    // is then scaled without interpolation into a square of the given side.
    return iconShadow(ui::Image(conditionArtwork(*entry.iconCode, entry.isDaylight, environment.colorScheme))
                          .resizable()
                          .interpolationNone()
                          .scaledToFit()
                          .frame(side, side));
  });
}

View kawaiiTemperature(const KawaiiWidgetEntry& entry, double size, std::optional<double> minimum) {
  return photoTemperatureReadout(entry.temperature, size, minimum, kawaiiTextPink());
}

}  // namespace

// Temperature and artwork sit bottom-aligned, 8 apart, in a frame that fills the widget and pins
// them to its bottom edge, over the compact backdrop.
View KawaiiWidgetSmallView::body() const {
  return ui::HStack({kawaiiTemperature(entry, 34, 24), kawaiiArtwork(entry, 26)}, ui::VerticalAlignment::bottom, 8)
      .frame(ui::FlexibleFrame{.maxWidth = ui::kInfinity, .maxHeight = ui::kInfinity, .alignment = ui::Alignment::bottom})
      .padding(14)
      .containerBackground(KawaiiBackdrop{entry.customCatImage, Scrim{0.66, 0.52}, true});
}

View KawaiiWidgetMediumView::body() const {
  // Without a city line the slot becomes an empty view, and the temperature alone fills the
  // leading column.
  auto city = cityLine();
  View cityText = city ? textShadow(ui::Text(*city)
                                        .font(10, ui::FontWeight::regular, ui::FontDesign::monospaced)
                                        .tracking(1.2)
                                        .foregroundColor(kawaiiTextPink())
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.7))
                       : View();
  // The caption is at most two trailing-aligned lines and may shrink to 70 percent.
  // kawaiiWidgetCaption never returns an empty string.
  View caption = textShadow(ui::Text(kawaiiWidgetCaption(entry.iconCode))
                                .font(10, ui::FontWeight::regular, ui::FontDesign::monospaced)
                                .foregroundColor(PhotoWidgetStyle::secondaryTextColor())
                                .multilineTextAlignment(ui::TextAlignment::trailing)
                                .lineLimit(2)
                                .minimumScaleFactor(0.7));
  // The caption column is laid out first, then the leading column takes the rest before the
  // spacer does; the place name gives way within it.
  View leading =
      ui::VStack({cityText, kawaiiTemperature(entry, 44, std::nullopt)}, ui::HorizontalAlignment::leading, 3)
          .layoutPriority(1);
  View trailing = ui::VStack({kawaiiArtwork(entry, 34), caption}, ui::HorizontalAlignment::trailing, 6).layoutPriority(2);
  // The two 12-point gaps already part the columns; the spacer itself needs no minimum.
  return ui::HStack({leading, ui::Spacer(0), trailing}, ui::VerticalAlignment::bottom, 12)
      .frame(ui::FlexibleFrame{.maxWidth = ui::kInfinity, .maxHeight = ui::kInfinity, .alignment = ui::Alignment::bottom})
      .padding(16)
      .containerBackground(KawaiiBackdrop{entry.customCatImage, Scrim{0.68, 0.56}, false});
}

}  // namespace purrcast
