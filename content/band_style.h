#pragma once
// The band style's building blocks: a flat accent poster with black pixel lettering, small
// capitals labels, a short verdict and an optional black foot strip. Widgets decide the content.
#include <optional>
#include <string>
#include <vector>

#include "content/band_theme.h"
#include "toolkit/view.h"

namespace purrcast {

// Content above a 26-point black foot row; the accent fills the widget.
struct BandShoutWidget {
  ui::Color accent;
  ui::View content;
  std::vector<ui::View> foot;  // the foot row's items, 7 points apart
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// Content alone on the accent.
struct BandShoutBody {
  ui::Color accent;
  ui::View content;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// Small tracked capitals.
struct BandLabel {
  std::string text;
  ui::Color colour = bandGrey;
  double size = 8;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The big word or number: pixel capitals when they fit, else heavy system text.
struct BandWord {
  std::string text;
  double block = 4;
  ui::Color colour = bandBlack;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// A short sentence at the foot of the poster, up to two lines.
struct BandVerdict {
  std::string text;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// A labelled reading: the label over a pixel readout and an optional unit.
struct BandCell {
  std::string label;
  std::string value;
  std::optional<std::string> unit;
  double size = 26;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

}  // namespace purrcast
