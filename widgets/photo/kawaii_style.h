#pragma once
// The kawaii style: bilingual captions, neon colours, the kawaii backdrop and the kawaii widget's
// small and medium views. Also the kawaii caption of the custom photo widget's medium layout.
#include <array>
#include <optional>
#include <string>

#include "toolkit/view.h"
#include "widgets/photo/photo_entries.h"
#include "widgets/photo/photo_style.h"

namespace purrcast {

// The kawaii widget's fixed caption for a condition (first match on the lower-cased name).
std::string kawaiiWidgetCaption(const std::optional<std::string>& iconCode);
// The custom photo widget's kawaii caption: one line of the condition's table at random.
std::string kawaiiCustomCaption(const std::optional<std::string>& iconCode);

// The neon colours (pink, blue, green, yellow, purple, cyan, in that order) and the text pink.
const std::array<ui::Color, 6>& kawaiiNeonColors();
const ui::Color& kawaiiTextPink();

struct KawaiiBackdrop {
  ui::SharedBitmap image;
  Scrim bottom;
  bool compact = false;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// Neon gradient with ten dots on a sunflower spiral.
struct KawaiiBackgroundView {
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// Family switch: the medium view for the medium family, the small view otherwise.
struct KawaiiWidgetView {
  KawaiiWidgetEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct KawaiiWidgetSmallView {
  KawaiiWidgetEntry entry;
  ui::View body() const;
};

struct KawaiiWidgetMediumView {
  KawaiiWidgetEntry entry;
  ui::View body() const;
};

}  // namespace purrcast
