// The inline, circular and rectangular views of the shared lock-screen design, and the switcher.
#include <utility>
#include <vector>

#include "content/artwork_rules.h"
#include "widgets/lock/lock_screen_views.h"

namespace purrcast {

using ui::Font;
using ui::FontDesign;
using ui::FontWeight;
using ui::HierarchicalStyle;
using ui::View;

namespace {

// Views fall back to a question-mark circle when the entry has no condition symbol.
std::string symbolOrQuestionMark(const SimpleEntry& entry) {
  return entry.symbolName.value_or("questionmark.circle");
}

Font monospaced(double size) { return Font::system(size, FontWeight::regular, FontDesign::monospaced); }


View inlineLine(const SimpleEntry& entry, const std::string& place) {
  std::vector<ui::TextRun> runs;
  // The trailing space separates the temperature from the symbol run that follows.
  runs.push_back(ui::TextRun{lockScreenTemperatureText(entry) + " ", {}, {}, {}});
  // A run with no text that carries only the condition symbol.
  runs.push_back(ui::TextRun{"", {}, {}, symbolOrQuestionMark(entry)});
  // An empty place adds nothing, which is how the last candidate drops the name.
  if (!place.empty()) runs.push_back(ui::TextRun{" " + place, {}, {}, {}});
  return ui::Text(std::move(runs)).font(monospaced(10)).lineLimit(1);
}

// Lengths the place name is cut to, longest first, when the whole line does not fit.
constexpr std::size_t kInlinePlaceLengths[] = {24, 16, 10};

}  // namespace

View LockScreenInlineEntryView::body() const {
  // The line holds one row: the place name gives way (shortened, at last left out) so the
  // temperature is never cut.
  const std::string place = lockScreenPlaceText(entry);
  // Candidates go longest first, the full place before any shortened one, so the first one that
  // fits keeps as much of the name as room allows.
  std::vector<View> candidates{inlineLine(entry, place)};
  for (const std::size_t length : kInlinePlaceLengths) {
    // Only lengths shorter than the name add a candidate; e.g. an 18-character name adds cuts to
    // 16 and 10 but not to 24.
    if (characterCount(place) > length) candidates.push_back(inlineLine(entry, firstCharacters(place, length)));
  }
  // The final candidate has no place at all, so the temperature and symbol always have one to fall
  // back on.
  candidates.push_back(inlineLine(entry, ""));
  return ui::ViewThatFits(std::move(candidates), ui::Axes::horizontal);
}

View LockScreenCircularEntryView::body() const {
  // The view is captured by value so its fields are still there when the reader runs at render
  // time.
  return ui::EnvironmentReader([view = *this](const ui::Environment& environment) {
    const ui::RenderingMode mode = environment.renderingMode;
    std::vector<View> layers;
    if (view.catImageName) {
      // The cat is drawn smaller when the temperature also has to fit below it.
      const double side = view.showTemperature ? 20 : 28;
      layers.push_back(accentableInAccentedMode(
          ui::Image(*view.catImageName).resizable().interpolationNone().scaledToFit().frame(side, side), mode));
    }
    if (view.showWeatherOverlay) {
      // The weather symbol is nudged right and up so it rides on the cat's top-trailing corner.
      layers.push_back(ui::SystemImage(symbolOrQuestionMark(view.entry)).resizable().scaledToFit().frame(11, 11).offset(5, -3));
    }
    std::vector<View> items;
    items.push_back(ui::ZStack(std::move(layers), ui::Alignment::topTrailing));
    if (view.showTemperature) {
      items.push_back(accentableInAccentedMode(ui::Text(lockScreenTemperatureText(view.entry))
                                                   .font(monospaced(12))
                                                   .foregroundStyle(HierarchicalStyle::primary),
                                               mode));
    }
    return ui::VStack(std::move(items), ui::HorizontalAlignment::center, 1);
  });
}

View LockScreenRectangularEntryView::RigidWidth::apply(const View& content) const {
  // Rigid content keeps its natural width, so a candidate too wide fails to fit; otherwise the
  // texts may shrink to 60 percent to fit.
  return enabled ? content.fixedSize(true, false) : content.minimumScaleFactor(0.6);
}

View LockScreenRectangularEntryView::candidate(std::optional<double> catSize, bool rigid, ui::RenderingMode mode,
                                               ui::ColorScheme scheme) const {
  std::vector<View> row;
  // The condition artwork depends on the symbol, day or night, and the colour scheme.
  row.push_back(accentableInAccentedMode(
      ui::Image(conditionArtwork(entry.symbolName, entry.isDaylight, scheme)).resizable().interpolationNone().frame(28, 28),
      mode));

  const std::string place = lockScreenPlaceText(entry);
  // The texts set no scale factor of their own, so a non-rigid column can shrink them.
  View column = ui::VStack({accentableInAccentedMode(ui::Text(lockScreenTemperatureText(entry))
                                                         .font(monospaced(18))
                                                         .foregroundStyle(HierarchicalStyle::primary),
                                                     mode),
                            ui::Text(place)
                                .font(Font::system(lockScreenPlaceTextSize(place)))
                                .foregroundStyle(HierarchicalStyle::secondary)
                                .lineLimit(1)
                                .allowsTightening()},
                           ui::HorizontalAlignment::leading);
  row.push_back(RigidWidth{rigid}.apply(column));

  // The cat is added only when the choice wants it, a name exists and this candidate has a size
  // for it.
  if (showCat && catImageName && catSize) {
    row.push_back(accentableInAccentedMode(
        ui::Image(*catImageName).resizable().interpolationNone().frame(*catSize, *catSize), mode));
  }
  return ui::HStack(std::move(row), ui::VerticalAlignment::center, 6);
}

View LockScreenRectangularEntryView::body() const {
  return ui::EnvironmentReader([view = *this](const ui::Environment& environment) {
    const auto mode = environment.renderingMode;
    const auto scheme = environment.colorScheme;
    // Tried in order: cat at 30, cat at 24, no cat with rigid text, then no cat with shrinkable
    // text, which is the last fallback.
    return ui::ViewThatFits({view.candidate(30, true, mode, scheme), view.candidate(24, true, mode, scheme),
                             view.candidate(std::nullopt, true, mode, scheme),
                             view.candidate(std::nullopt, false, mode, scheme)},
                            ui::Axes::horizontal);
  });
}

View LockScreenWidgetEntryViewSwitcher::body() const {
  return ui::EnvironmentReader([entry = entry, type = widgetType](const ui::Environment& environment) {
    const auto choice = lockScreenViewChoice(type, environment.family);
    // Combinations with no choice render nothing.
    if (!choice) return ui::EmptyView();
    switch (choice->view) {
      case LockScreenViewChoice::View::circular:
        return LockScreenCircularEntryView{entry, choice->catImageName, choice->showTemperature,
                                           choice->showWeatherOverlay}
            .body();
      case LockScreenViewChoice::View::rectangular:
        return LockScreenRectangularEntryView{entry, choice->catImageName, choice->showCat}.body();
      case LockScreenViewChoice::View::inlineLine:
        return LockScreenInlineEntryView{entry}.body();
    }
    // Reached only for a view value outside the enumerated cases.
    return ui::EmptyView();
  });
}

}  // namespace purrcast
