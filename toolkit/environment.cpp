/*
 * Chooses the default services for the build and resolves the inherited foreground style. With
 * PURRCAST_HAVE_TEXT_ENGINE defined, text and symbols use the Pango engine and symbol renderer;
 * otherwise the block text engine is used. Both foreground accessors fall back to the primary
 * hierarchical style and resolve it against the environment's colour scheme.
 */
#include "toolkit/environment.h"

#include "toolkit/block_text_engine.h"

#ifdef PURRCAST_HAVE_TEXT_ENGINE
#include "toolkit/text/pango_text_engine.h"
#include "toolkit/text/symbol_renderer.h"
#endif

namespace purrcast::ui {

Services defaultServices() {
  Services services;
#ifdef PURRCAST_HAVE_TEXT_ENGINE
  services.textEngine = makePangoTextEngine();
  services.symbolRenderer = makeSymbolRenderer();
#else
  // In this branch symbolRenderer and imageCatalogue remain null.
  services.textEngine = makeBlockTextEngine();
#endif
  return services;
}

Paint Environment::foregroundPaint() const {
  return resolvePaint(foregroundStyle.value_or(HierarchicalStyle::primary), colorScheme);
}

Color Environment::foregroundColor() const {
  return representativeColor(foregroundStyle.value_or(HierarchicalStyle::primary), colorScheme);
}

}  // namespace purrcast::ui
