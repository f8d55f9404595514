#pragma once
// The widget backgrounds painted from the theme palettes. Each draws a fill and nothing else; the
// widget places it as its container background, covering the whole widget.
#include <optional>
#include <string>

#include "content/themes.h"
#include "toolkit/view.h"

namespace purrcast {

// The classic and sun-times widgets: the theme gradient, top-leading to bottom-trailing. The
// colour scheme comes from the environment.
struct ThemedWidgetBackground {
  std::optional<std::string> condition;  // carried for the widget; the palette ignores it
  bool isDaylight = true;
  std::optional<std::string> widgetTheme;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The Hermes widget: a diagonal gradient, or for the wide layout a leading-to-trailing gradient
// under a faint dark veil rising from the bottom.
struct HermesThemedBackground {
  bool isDaylight = true;
  std::optional<std::string> widgetTheme;
  ColorScheme colorScheme = ColorScheme::light;  // passed in; the palette does not change with it
  bool isWide = false;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The lazy-cat widget: one flat colour.
struct LazyCatBackground {
  std::optional<std::string> theme;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The side-cat widget: a four-stop pastel gradient; no theme. The colour scheme comes from the
// environment.
struct PastelDreamscapeBackground {
  bool isDaylight = true;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

}  // namespace purrcast
