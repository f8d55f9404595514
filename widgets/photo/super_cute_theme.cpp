// Super-cute themes, palettes, quips and the animated background.
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "content/random_index.h"
#include "content/text_match.h"
#include "widgets/photo/super_cute_style.h"

namespace purrcast {

using ui::Color;
using ui::View;

// These strings are the names stored in the theme keys. The return after the switch covers an enum
// value outside the eight cases.
std::string_view rawValue(SuperCuteTheme theme) {
  switch (theme) {
    case SuperCuteTheme::rainbow: return "rainbow";
    case SuperCuteTheme::sunset: return "sunset";
    case SuperCuteTheme::ocean: return "ocean";
    case SuperCuteTheme::forest: return "forest";
    case SuperCuteTheme::galaxy: return "galaxy";
    case SuperCuteTheme::aurora: return "aurora";
    case SuperCuteTheme::lavender: return "lavender";
    case SuperCuteTheme::coral: return "coral";
  }
  return "rainbow";
}

// This is an exact, case-sensitive scan over the eight raw values, so "Sunset" finds nothing.
std::optional<SuperCuteTheme> superCuteThemeFromRawValue(std::string_view raw) {
  for (SuperCuteTheme theme : kAllSuperCuteThemes) {
    if (rawValue(theme) == raw) return theme;
  }
  return std::nullopt;
}

SuperCuteTheme resolveSuperCuteTheme(const std::optional<std::string>& widgetTheme) {
  // For example, an absent theme becomes "rainbow" and resolves to rainbow, while an unknown or
  // differently cased name such as "Sunset" also falls back to rainbow.
  return superCuteThemeFromRawValue(widgetTheme.value_or("rainbow")).value_or(SuperCuteTheme::rainbow);
}

const std::vector<Color>& superCutePalette(SuperCuteTheme theme) {
  // The palettes are indexed by the enum's ordinal, so their order must follow the enum
  // declaration. Galaxy has five colours and every other theme has four.
  static const std::array<std::vector<Color>, 8> palettes = {{
      {Color::rgb(1.0, 0.4, 0.7), Color::rgb(1.0, 0.6, 0.3), Color::rgb(0.3, 0.8, 1.0), Color::rgb(0.6, 0.4, 1.0)},
      {Color::rgb(1.0, 0.3, 0.4), Color::rgb(1.0, 0.5, 0.2), Color::rgb(1.0, 0.7, 0.3), Color::rgb(1.0, 0.8, 0.5)},
      {Color::rgb(0.2, 0.5, 0.9), Color::rgb(0.3, 0.7, 1.0), Color::rgb(0.4, 0.8, 0.8), Color::rgb(0.6, 0.9, 0.7)},
      {Color::rgb(0.3, 0.6, 0.4), Color::rgb(0.4, 0.8, 0.5), Color::rgb(0.6, 0.9, 0.4), Color::rgb(0.8, 0.95, 0.6)},
      {Color::rgb(0.2, 0.1, 0.6), Color::rgb(0.4, 0.2, 0.8), Color::rgb(0.6, 0.3, 0.9), Color::rgb(0.8, 0.5, 1.0),
       Color::rgb(0.4, 0.7, 1.0)},
      {Color::rgb(0.1, 0.4, 0.7), Color::rgb(0.2, 0.6, 0.9), Color::rgb(0.4, 0.8, 0.6), Color::rgb(0.7, 0.9, 0.5)},
      {Color::rgb(0.6, 0.4, 0.8), Color::rgb(0.7, 0.6, 0.9), Color::rgb(0.8, 0.7, 0.95), Color::rgb(0.9, 0.85, 0.98)},
      {Color::rgb(1.0, 0.5, 0.5), Color::rgb(1.0, 0.6, 0.6), Color::rgb(1.0, 0.75, 0.7), Color::rgb(1.0, 0.85, 0.8)},
  }};
  return palettes[std::size_t(theme)];
}

Color superCuteTint(SuperCuteTheme theme) {
  // Indexed by ordinal like the palettes, so the order must stay in step with the enum.
  static const std::array<Color, 8> tints = {Color::rgb(1.0, 0.9, 0.95), Color::rgb(1.0, 0.95, 0.8),
                                             Color::rgb(0.8, 0.95, 1.0), Color::rgb(0.9, 1.0, 0.9),
                                             Color::rgb(0.9, 0.8, 1.0),  Color::rgb(0.8, 1.0, 0.95),
                                             Color::rgb(0.95, 0.9, 1.0), Color::rgb(1.0, 0.95, 0.95)};
  return tints[std::size_t(theme)];
}

double superCuteVignetteOpacity(SuperCuteTheme theme) {
  // Galaxy has the darkest vignette, at 0.8, and rainbow, ocean, forest and aurora the lightest,
  // at 0.6.
  static constexpr std::array<double, 8> opacities = {0.6, 0.7, 0.6, 0.6, 0.8, 0.6, 0.7, 0.7};
  return opacities[std::size_t(theme)];
}

namespace {

std::string pickOne(std::initializer_list<std::string_view> lines) {
  const std::vector<std::string_view> table(lines);
  // The chosen line is copied into a std::string because the string_views point into the caller's
  // brace list.
  return std::string(table[randomIndex(table.size())]);
}

// A single process-wide time shared by every background. Being atomic, it can be set and read from
// different threads without a data race.
std::atomic<double> animationSeconds{0};

// SwiftUI's ease-in-out, close enough for a still frame.
double easeInOut(double progress) { return 0.5 - 0.5 * std::cos(std::numbers::pi * progress); }

// Where a repeating animation of `duration` stands at `seconds`, 0 to 1 (back and forth when it
// reverses).
double animationProgress(double seconds, double duration, bool reverses) {
  if (reverses) {
    // For example, a reversing animation with a duration of 3.5 at 5 seconds gives fmod(5, 7) /
    // 3.5 ≈ 1.43, which folds back to 2 − 1.43 ≈ 0.57.
    const double phase = std::fmod(seconds, 2 * duration) / duration;
    return phase <= 1 ? phase : 2 - phase;
  }
  return std::fmod(seconds, duration) / duration;
}

}  // namespace

std::string superCuteQuip(const std::optional<std::string>& iconCode) {
  if (!iconCode) {
    return pickOne({"Magical weather vibes!", "Purr-fectly mysterious!", "Enchanted atmosphere!",
                    "Whimsical weather magic!"});
  }
  // The checks run in order, so a lowercased name that matches several tables takes the first. For
  // example, "cloud.sun" gets a sunny quip, and "cloud.bolt.rain" gets a rain quip rather than a
  // thunder one.
  const std::string name = detail::lowerCased(*iconCode);
  if (detail::containsAny(name, {"sun", "clear"})) {
    return pickOne({"Sunshine & sparkles!", "Golden purr-fection!", "Bright whisker weather!", "Sunny cuddle time!",
                    "Dazzling kitty rays!", "Gleaming paw prints!"});
  }
  if (detail::containsAny(name, {"rain"})) {
    return pickOne({"Puddle-jumping weather!", "Cozy rainy cat naps!", "Drizzly whisker drops!", "Pitter-patter paws!",
                    "Splish-splash magic!", "Raindrop adventures!"});
  }
  if (detail::containsAny(name, {"snow"})) {
    return pickOne({"Snowflake adventures!", "Frosty paw prints!", "Winter whisker magic!", "Snowy kitty dreams!",
                    "Crystalline purr-fection!", "Fluffy snow angels!"});
  }
  if (detail::containsAny(name, {"cloud"})) {
    return pickOne({"Fluffy cloud dreams!", "Dreamy sky whiskers!", "Cotton ball weather!", "Soft cloud cuddles!",
                    "Misty paw paradise!", "Heavenly fluff time!"});
  }
  if (detail::containsAny(name, {"thunder", "bolt"})) {
    return pickOne({"Electric magic!", "Thunderous purr power!", "Storm kitty energy!", "Lightning whisker zaps!",
                    "Electrifying adventures!", "Stormy paw strikes!"});
  }
  if (detail::containsAny(name, {"wind"})) {
    return pickOne({"Breezy whisker weather!", "Windy paw dancing!", "Gusty kitty play!", "Swirling fur magic!",
                    "Whooshing whiskers!", "Breeze-kissed purrs!"});
  }
  return pickOne({"Purr-fectly magical!", "Wonderfully whimsical!", "Absolutely adorable!", "Fantastically feline!",
                  "Marvelously meow-some!", "Incredibly cat-tastic!"});
}

void setSuperCuteAnimationTime(double seconds) {
  // Negative, NaN or infinite times are stored as 0, which draws the starting state.
  animationSeconds.store(std::isfinite(seconds) && seconds > 0 ? seconds : 0);
}

double superCuteAnimationTime() { return animationSeconds.load(); }

SuperCuteAnimatedBackground SuperCuteAnimatedBackground::atTime(SuperCuteTheme theme, double seconds) {
  SuperCuteAnimatedBackground background;
  background.theme = theme;
  // A non-positive or NaN time keeps the defaults, which are the starting state.
  if (!(seconds > 0)) return background;
  // The drift offset sweeps 0 to 360 every 30 seconds; for example, 45 seconds gives 180.
  background.animationOffset = 360 * animationProgress(seconds, 30, false);
  // The pulse swings between 1.0 and 1.4, taking 3.5 seconds each way. At 1.75 seconds the
  // progress is 0.5, the eased value is 0.5 and the scale is 1.2.
  background.pulseScale = 1.0 + 0.4 * easeInOut(animationProgress(seconds, 3.5, true));
  background.rotationAngle = 360 * animationProgress(seconds, 25, false);
  // The sparkle opacity swings between 0.3 and 0.8, taking 2.5 seconds each way.
  background.sparkleOpacity = 0.3 + 0.5 * easeInOut(animationProgress(seconds, 2.5, true));
  return background;
}

View SuperCuteAnimatedBackground::body() const {
  const auto& palette = superCutePalette(theme);
  const Color tint = superCuteTint(theme);
  std::vector<View> layers;
  // Layers are pushed bottom to top: the palette gradient, a faint white sheen, six bubbles, eight
  // sparkles, and the vignette last so it darkens everything below it.
  layers.push_back(ui::ColorView(ui::LinearGradient{ui::Gradient(palette), ui::UnitPoint::topLeading,
                                                    ui::UnitPoint::bottomTrailing}));
  layers.push_back(ui::ColorView(ui::LinearGradient{ui::Gradient({Color::white(0.1), Color::clear(), Color::white(0.05)}),
                                                    ui::UnitPoint::topLeading, ui::UnitPoint::bottomTrailing}));
  for (int index = 0; index < 6; ++index) {
    // Bubble diameters run from 20 to 60 points. Each bubble circles within ±50 by ±40 points of
    // the centre at its own rate as animationOffset advances.
    const double diameter = 20 + 8 * index;
    const double x = 50 * std::cos(2.1 * index + (0.015 + 0.005 * index) * animationOffset);
    const double y = 40 * std::sin(1.8 * index + (0.01 + 0.003 * index) * animationOffset);
    // The palette wraps by modulo; for example, with four colours, bubble 4 takes colour 0.
    const Color own = palette[std::size_t(index) % palette.size()];
    layers.push_back(ui::Circle()
                         .fill(ui::LinearGradient{ui::Gradient({tint.withOpacity(0.4), tint.withOpacity(0.1),
                                                                own.withOpacity(0.3)}),
                                                  ui::UnitPoint::topLeading, ui::UnitPoint::bottomTrailing})
                         .frame(diameter, diameter)
                         .blur(1.5)  // before scaling, so the blur's layer holds the whole grown bubble
                         .scaleEffect(pulseScale + 0.08 * index)
                         .rotationEffect(rotationAngle + 45 * index)
                         .offset(x, y));
  }
  for (int index = 0; index < 8; ++index) {
    // Sparkle diameters cycle through 2, 3, 4 and 5 points.
    const double diameter = index % 4 + 2;
    const double x = 70 * std::sin(1.2 * index + (0.02 + 0.005 * index) * animationOffset);
    const double y = 60 * std::cos(1.5 * index + (0.015 + 0.007 * index) * animationOffset);
    const Color own = palette[std::size_t(index) % palette.size()];
    layers.push_back(ui::Circle()
                         .fill(ui::RadialGradient{ui::Gradient({own.withOpacity(sparkleOpacity),
                                                                own.withOpacity(0.3 * sparkleOpacity)}),
                                                  ui::UnitPoint::center, 0, diameter})
                         .frame(diameter, diameter)
                         .scaleEffect(0.15 * (index % 3) + 0.3 * pulseScale)
                         .blur(0.3)
                         .offset(x, y));
  }
  // The vignette is clear within 50 points of the centre and reaches the theme's opacity at 200
  // points.
  layers.push_back(ui::ColorView(ui::RadialGradient{
      ui::Gradient({Color::clear(), Color::black(superCuteVignetteOpacity(theme))}), ui::UnitPoint::center, 50, 200}));
  // The stack is clipped so that offset or scaled bubbles and sparkles never draw outside the
  // background's frame.
  return ui::ZStack(std::move(layers)).clipped();
}

}  // namespace purrcast
