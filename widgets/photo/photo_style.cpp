/*
 * Draws the shared pieces of the photo widgets: a seven-stop black scrim gradient anchored to one
 * edge, the photo backdrop with one scrim at the top and one at the bottom, the icon-and-caption
 * empty state, a themed diagonal placeholder, fixed text colours, three two-layer shadow pairs,
 * and the temperature and city readouts. PhotoBackdrop draws the photo, or the view its empty
 * callback builds, at the size its geometry reader reports. It then stacks both PhotoScrimGradient
 * layers over it. cityLine opens the shared app-group suite again on every call.
 */
#include "widgets/photo/photo_style.h"

#include "content/city_name.h"
#include "content/themes.h"
#include "pixel/pixel_glyphs.h"
#include "pixel/pixel_lettering.h"
#include "store/suite.h"

namespace purrcast {

using ui::Color;
using ui::View;

View PhotoScrimGradient::body() const {
  // The negated test also returns an empty view when peak is NaN, not only when it is zero or
  // negative.
  if (!(scrim.peak > 0)) return View();
  static constexpr double kFactors[] = {0.0, 0.02, 0.07, 0.16, 0.32, 0.6, 1.0};
  static constexpr double kLocations[] = {0.0, 0.2, 0.35, 0.5, 0.65, 0.82, 1.0};
  std::vector<ui::GradientStop> stops;
  // Each stop's opacity is peak times its factor. For example, a peak of 0.5 gives 0, 0.01, 0.035,
  // 0.08, 0.16, 0.3 and 0.5 at locations 0 to 1, so the darkness rises steeply near the far end.
  for (int index = 0; index < 7; ++index) stops.push_back({Color::black(scrim.peak * kFactors[index]), kLocations[index]});
  // The darkest stop lies on the anchored edge.
  const bool top = anchor == Anchor::top;
  // The gradient starts at the opposite edge, so location 1 and the full peak fall on the anchored
  // edge.
  ui::LinearGradient gradient{ui::Gradient(stops), top ? ui::UnitPoint::bottom : ui::UnitPoint::top,
                              top ? ui::UnitPoint::top : ui::UnitPoint::bottom};
  const double coverage = scrim.coverage;
  const ui::Alignment alignment = top ? ui::Alignment::top : ui::Alignment::bottom;
  // The band is the full width and coverage times the height; for example, a 200-point-tall widget
  // with coverage 0.4 gets an 80-point band. The outer flexible frame pins that band to the
  // anchored edge.
  return ui::GeometryReader([gradient, coverage, alignment](ui::Size size) {
           return ui::Rectangle()
               .fill(gradient)
               .frame(size.width, size.height * coverage)
               .frame(ui::FlexibleFrame{.maxWidth = ui::kInfinity, .maxHeight = ui::kInfinity, .alignment = alignment});
         })
      .accessibilityHidden();
}

View PhotoBackdrop::body() const {
  // The members are copied into locals so that the closure captures values rather than this
  // object.
  auto photo = image;
  auto emptyView = empty;
  auto topScrim = top;
  auto bottomScrim = bottom;
  return ui::GeometryReader([photo, emptyView, topScrim, bottomScrim](ui::Size size) {
    // A photo fills the reader's size and is clipped to it. Without one, the empty callback's view
    // is used, or a blank view when no callback is set, framed to the same size so that the scrims
    // line up either way.
    View picture = photo ? ui::Image(photo, "photo").resizable().scaledToFill().frame(size.width, size.height).clipped()
                         : (emptyView ? emptyView() : View()).frame(size.width, size.height);
    return ui::ZStack({picture, PhotoScrimGradient{PhotoScrimGradient::Anchor::top, topScrim},
                       PhotoScrimGradient{PhotoScrimGradient::Anchor::bottom, bottomScrim}})
        .frame(size.width, size.height);
  });
}

View PhotoWidgetEmptyState::body() const {
  // The compact flag shrinks the icon from 24 to 18 points and the caption from 12 to 10 points.
  return ui::VStack({ui::SystemImage("photo.badge.plus")
                         .font(compact ? 18 : 24, ui::FontWeight::medium)
                         .foregroundColor(Color::white(0.85)),
                     ui::Text(caption)
                         .font(compact ? 10 : 12, ui::FontWeight::regular, ui::FontDesign::monospaced)
                         .foregroundColor(Color::white(0.72))
                         .multilineTextAlignment(ui::TextAlignment::center)},
                    ui::HorizontalAlignment::center, 6)
      .shadow(Color::black(0.288), 2, 0, 0)
      .shadow(Color::black(0.192), 3.5, 0, 1);
}

View diagonalFill(std::vector<Color> colours) {
  return ui::ColorView(ui::LinearGradient{ui::Gradient(std::move(colours)), ui::UnitPoint::topLeading,
                                          ui::UnitPoint::bottomTrailing});
}

View PlaceholderView::body() const {
  // An absent theme becomes "default". That name matches none of the named branches, so it gets
  // the system orange-to-yellow fill.
  const std::string name = theme.value_or("default");
  View fill;
  if (name == "kawaii") {
    fill = diagonalFill({Color::rgb(1.0, 0.4, 0.8), Color::rgb(0.4, 0.8, 1.0)});
  } else if (name == "kawaiiRetro" || name == "retro") {
    fill = diagonalFill({Color::rgb(1.0, 0.55, 0.2), Color::rgb(0.97, 0.32, 0.32)});
  } else if (name == "neonGreen") {
    fill = diagonalFill({Color::rgb(0.2, 0.9, 0.4), Color::rgb(0.4, 1.0, 0.6)});
  } else {
    // The environment is read so that the system orange and yellow resolve for the current colour
    // scheme.
    fill = ui::EnvironmentReader([](const ui::Environment& environment) {
      return diagonalFill({ui::SystemColor::orange.resolve(environment.colorScheme),
                           ui::SystemColor::yellow.resolve(environment.colorScheme)});
    });
  }
  return ui::ZStack({fill, PhotoWidgetEmptyState{"Add Photo", false}});
}

const Color& PhotoWidgetStyle::primaryTextColor() {
  // The colour is a function-local static, built once on first use, so callers can hold the
  // returned reference.
  static const Color colour = Color::white(0.92);
  return colour;
}

const Color& PhotoWidgetStyle::secondaryTextColor() {
  static const Color colour = Color::white(0.78);
  return colour;
}

Color PhotoWidgetStyle::accentColor(std::optional<std::string_view> theme) { return photoWidgetAccentColor(theme); }

View textShadow(const View& view) {
  return view.shadow(Color::black(0.612), 2, 0, 0).shadow(Color::black(0.408), 3.5, 0, 1);
}

View figureShadow(const View& view) {
  return view.shadow(Color::black(0.612), 4, 0, 0).shadow(Color::black(0.408), 7, 0, 2);
}

View iconShadow(const View& view) {
  return view.shadow(Color::black(0.396), 4, 0, 0).shadow(Color::black(0.264), 7, 0, 2);
}

// For example, 21 gives "21°" and -3 gives "-3°".
std::string temperatureText(std::int64_t temperature) { return std::to_string(temperature) + "°"; }

View photoTemperatureReadout(const std::optional<std::int64_t>& temperature, double size,
                             std::optional<double> minimum, const Color& colour, double priority) {
  // With no temperature the row gets an empty view, not a placeholder value.
  if (!temperature) return View();
  return figureShadow(PixelReadout{temperatureText(*temperature), size, colour, minimum}.body()).layoutPriority(priority);
}

std::optional<std::string> cityLine() {
  // It returns none when the suite cannot be opened or has no "city" string.
  auto suite = store::Suite::open(store::kAppGroupIdentifier);
  if (!suite) return std::nullopt;
  auto city = suite->string("city");
  if (!city) return std::nullopt;
  return upperCased(displayCityName(*city));
}

}  // namespace purrcast
