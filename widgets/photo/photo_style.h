#pragma once
// Building blocks of every photo widget: the full-bleed photo with darkening scrims, the state
// shown while no photo is set, the placeholder, the shared text colours and shadow pairs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/view.h"

namespace purrcast {

// Darkness rising towards one edge: `peak` is the black opacity at the edge, `coverage` the
// share of the height it covers.
struct Scrim {
  double peak = 0;
  double coverage = 0;
};

struct PhotoScrimGradient {
  enum class Anchor { top, bottom };
  Anchor anchor = Anchor::bottom;
  Scrim scrim;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The photo scaled to fill the widget and clipped, or `empty` when there is none, under the two
// scrims.
struct PhotoBackdrop {
  ui::SharedBitmap image;
  Scrim top;
  Scrim bottom;
  std::function<ui::View()> empty;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct PhotoWidgetEmptyState {
  std::string caption;
  bool compact = false;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct PlaceholderView {
  std::optional<std::string> theme;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The shared colours of the photo widgets.
struct PhotoWidgetStyle {
  using Scrim = ::purrcast::Scrim;
  static const ui::Color& primaryTextColor();    // white at 0.92
  static const ui::Color& secondaryTextColor();  // white at 0.78
  // The medium layout's accent (also the rain accent on a photo); an absent theme is "default".
  static ui::Color accentColor(std::optional<std::string_view> theme);
};

// The three shadow pairs of the photo widgets.
ui::View textShadow(const ui::View& view);
ui::View figureShadow(const ui::View& view);
ui::View iconShadow(const ui::View& view);

// A diagonal gradient (top leading to bottom trailing) that fills its space.
ui::View diagonalFill(std::vector<ui::Color> colours);

// The temperature as the pixel readout of the photo widgets: the whole number and "°".
std::string temperatureText(std::int64_t temperature);

// The temperature readout of every photo widget, in the figure shadow; nothing when there is no
// temperature. It takes precedence in its row (layout `priority`): a reading is offered the row's
// width before the labels and spacers beside it, so it keeps its design size wherever that fits
// and never falls back to cut text while the row has room.
ui::View photoTemperatureReadout(const std::optional<std::int64_t>& temperature, double size,
                                 std::optional<double> minimum, const ui::Color& colour, double priority = 1);

// The shared snapshot's "city", shortened and upper-cased; none when absent.
std::optional<std::string> cityLine();

}  // namespace purrcast
