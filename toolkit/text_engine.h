#pragma once
// The one interface through which text is measured and drawn. The real engine uses Pango;
// layout tests use a fake. Measuring and drawing must agree: draw() lays the text out exactly
// as measure() did for a proposal equal to the frame's size.
#include <optional>
#include <span>
#include <string>

#include "toolkit/color.h"
#include "toolkit/geometry.h"

typedef struct _cairo cairo_t;

namespace purrcast::ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { system, monospaced, rounded };

// The system's named text styles, at their default sizes.
enum class TextStyle { caption2, caption, footnote, subheadline, body, headline, title3, title2, title, largeTitle };

struct Font {
  double size = 17;  // points
  FontWeight weight = FontWeight::regular;
  FontDesign design = FontDesign::system;
  bool monospacedDigits = false;
  friend bool operator==(const Font&, const Font&) = default;

  static constexpr Font system(double size, FontWeight weight = FontWeight::regular,
                               FontDesign design = FontDesign::system) {
    return Font{size, weight, design, false};
  }
  static constexpr Font textStyle(TextStyle style, FontDesign design = FontDesign::system) {
    switch (style) {
      case TextStyle::caption2: return system(11, FontWeight::regular, design);
      case TextStyle::caption: return system(12, FontWeight::regular, design);
      case TextStyle::footnote: return system(13, FontWeight::regular, design);
      case TextStyle::subheadline: return system(15, FontWeight::regular, design);
      case TextStyle::body: return system(17, FontWeight::regular, design);
      case TextStyle::headline: return system(17, FontWeight::semibold, design);
      case TextStyle::title3: return system(20, FontWeight::regular, design);
      case TextStyle::title2: return system(22, FontWeight::regular, design);
      case TextStyle::title: return system(28, FontWeight::regular, design);
      case TextStyle::largeTitle: return system(34, FontWeight::regular, design);
    }
    return system(17, FontWeight::regular, design);
  }
  constexpr Font weighted(FontWeight newWeight) const { return Font{size, newWeight, design, monospacedDigits}; }
  constexpr Font withMonospacedDigits() const { return Font{size, weight, design, true}; }
};

enum class TextAlignment { leading, center, trailing };

// One run of a (possibly concatenated) text. A run with a symbol name draws that system symbol
// inline, sized to the run's font, instead of text.
struct TextRun {
  std::string text;
  std::optional<Font> font;    // none: the options' font
  std::optional<Color> color;  // none: the colour passed to draw()
  std::string symbolName;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextOptions {
  Font font;
  double tracking = 0;            // points added after each character
  int lineLimit = 0;              // 0: no limit
  double minimumScaleFactor = 1;  // in (0, 1]: shrink down to this before truncating
  TextAlignment alignment = TextAlignment::leading;
  bool tightening = false;
  friend bool operator==(const TextOptions&, const TextOptions&) = default;
};

struct TextMeasurement {
  Size size;                   // points, never wider than the proposal's width unless one glyph is
  double firstBaseline = 0;    // from the top
  double lastBaseline = 0;     // from the top
  double scale = 1;            // shrink applied, minimumScaleFactor <= scale <= 1
  std::string displayedText;   // after truncation (with the ellipsis)
  bool truncated = false;
  int lineCount = 1;           // lines drawn (an empty text has one)
  Rect ink;                    // where the glyphs mark, from the text's top-left (points)
  int missingGlyphs = 0;       // shown characters no font has: drawn as boxes
};

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  // proposal.width / height may be kInfinity (ideal size).
  virtual TextMeasurement measure(std::span<const TextRun> runs, const TextOptions& options,
                                  Size proposal) const = 0;
  virtual void draw(cairo_t* cairo, const Rect& frame, std::span<const TextRun> runs,
                    const TextOptions& options, const Color& color) const = 0;
};

}  // namespace purrcast::ui
