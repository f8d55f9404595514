#include "classic_test_support.h"

#include "artwork/artwork.h"

namespace purrcast::testing {

SimpleEntry sampleEntry() {
  SimpleEntry entry;
  entry.date = 1'700'000'003;
  entry.city = "Bangkok, Thailand";
  entry.temperature = 32;
  entry.symbolName = "sun.max.fill";
  entry.isDaylight = true;
  entry.aqi = 2;
  entry.widgetTheme = "default";
  entry.sunrise = entry.date - 4 * 3600;
  entry.sunset = entry.date + 4 * 3600;
  entry.conditionText = "Sunny";
  entry.humidity = 48.0;
  entry.bandTheme = "Classic";
  return entry;
}

ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme, bool contentMarginsDisabled) {
  ui::RenderRequest request;
  request.family = family;
  request.colorScheme = scheme;
  request.scale = 2;
  request.contentMarginsDisabled = contentMarginsDisabled;
  request.now = 1'700'000'003;
  request.services = ui::defaultServices();
  request.services.imageCatalogue = artwork::sharedArtworkCatalogue();
  return request;
}

}  // namespace purrcast::testing
