#pragma once
// The super-cute style: eight colour themes with an animated bubble-and-sparkle background, the
// backdrop that shows it while there is no photo, playful quips and the three layouts.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/view.h"
#include "widgets/photo/photo_entries.h"
#include "widgets/photo/photo_style.h"

namespace purrcast {

enum class SuperCuteTheme { rainbow, sunset, ocean, forest, galaxy, aurora, lavender, coral };

inline constexpr std::array<SuperCuteTheme, 8> kAllSuperCuteThemes = {
    SuperCuteTheme::rainbow, SuperCuteTheme::sunset, SuperCuteTheme::ocean,    SuperCuteTheme::forest,
    SuperCuteTheme::galaxy,  SuperCuteTheme::aurora, SuperCuteTheme::lavender, SuperCuteTheme::coral};

std::string_view rawValue(SuperCuteTheme theme);
// None for a raw value outside the eight.
std::optional<SuperCuteTheme> superCuteThemeFromRawValue(std::string_view raw);
// The views' resolution: the entry's theme ("rainbow" when absent); anything unknown is rainbow.
SuperCuteTheme resolveSuperCuteTheme(const std::optional<std::string>& widgetTheme);

const std::vector<ui::Color>& superCutePalette(SuperCuteTheme theme);
ui::Color superCuteTint(SuperCuteTheme theme);
double superCuteVignetteOpacity(SuperCuteTheme theme);

// A playful line for the condition, drawn at random from its table.
std::string superCuteQuip(const std::optional<std::string>& iconCode);

// The animated background drawn at one moment of its animations. The starting state is the
// defaults; atTime gives the state `seconds` after the appear event.
struct SuperCuteAnimatedBackground {
  SuperCuteTheme theme = SuperCuteTheme::rainbow;
  double animationOffset = 0;
  double pulseScale = 1.0;
  double rotationAngle = 0;
  double sparkleOpacity = 0.3;

  static SuperCuteAnimatedBackground atTime(SuperCuteTheme theme, double seconds);
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// Seconds since the background appeared, for renders of later animation frames (the host's
// --frame); 0 draws the starting state.
void setSuperCuteAnimationTime(double seconds);
double superCuteAnimationTime();

struct SuperCuteBackdrop {
  ui::SharedBitmap image;
  SuperCuteTheme theme = SuperCuteTheme::rainbow;
  Scrim top;
  Scrim bottom;
  bool compact = false;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// Family switch: small, medium and large layouts; any other family the small one.
struct SuperCuteDisplayWidgetView {
  SuperCuteCatEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct SuperCuteSmallWidgetView {
  SuperCuteCatEntry entry;
  ui::View body() const;
};

struct SuperCuteMediumWidgetView {
  SuperCuteCatEntry entry;
  ui::View body() const;
};

struct SuperCuteLargeWidgetView {
  SuperCuteCatEntry entry;
  ui::View body() const;
};

}  // namespace purrcast
