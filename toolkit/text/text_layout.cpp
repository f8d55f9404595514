#include "toolkit/text/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/text/font_setup.h"
#include "toolkit/text/symbol_renderer.h"
#include "toolkit/text/symbol_shape.h"

namespace purrcast::ui::text {
namespace {

constexpr const char* kSystemFamilies = "Inter, Noto Sans CJK JP";
constexpr const char* kMonospacedFamilies = "JetBrains Mono, Noto Sans CJK JP";
constexpr const char* kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC stands in for an inline symbol
constexpr const char* kEllipsis = "\xE2\x80\xA6";            // U+2026, ends a text cut short
// Tightening narrows every gap by this fraction of the font size.
constexpr double kTighteningPerEm = 0.04;
// Shrink steps between the minimum scale and 1.
constexpr int kScaleSteps = 64;
// Slack for comparing point sizes that went through Pango units.
constexpr double kTolerance = 0.01;

PangoWeight pangoWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::ultraLight: return PANGO_WEIGHT_THIN;
    case FontWeight::thin: return PANGO_WEIGHT_ULTRALIGHT;
    case FontWeight::light: return PANGO_WEIGHT_LIGHT;
    case FontWeight::regular: return PANGO_WEIGHT_NORMAL;
    case FontWeight::medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold: return PANGO_WEIGHT_BOLD;
    case FontWeight::heavy: return PANGO_WEIGHT_ULTRABOLD;
    case FontWeight::black: return PANGO_WEIGHT_HEAVY;
  }
  return PANGO_WEIGHT_NORMAL;
}

int toPangoUnits(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }

// Widths round up so that a width measured once wraps the same when proposed again.
int widthToPangoUnits(double points) { return static_cast<int>(std::ceil(points * PANGO_SCALE - 1e-3)); }

guint16 colorChannel(double component) {
  return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535));
}

void insertRange(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(repaired);
  g_free(repaired);
  return result;
}

double letterSpacing(const TextOptions& options, const LayoutChoice& choice, double scaledFontSize) {
  double spacing = options.tracking * choice.scale;
  if (choice.tightened) spacing -= kTighteningPerEm * scaledFontSize;
  return spacing;
}

void addRunAttributes(PangoAttrList* list, const TextRun& run, const TextOptions& options,
                      const LayoutChoice& choice, std::size_t start, std::size_t end) {
  const Font& font = run.font ? *run.font : options.font;
  const double size = std::max(font.size, 0.0) * choice.scale;

  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description,
                                    font.design == FontDesign::monospaced ? kMonospacedFamilies : kSystemFamilies);
  pango_font_description_set_weight(description, pangoWeight(font.weight));
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  insertRange(list, pango_attr_font_desc_new(description), start, end);
  pango_font_description_free(description);

  if (font.monospacedDigits) insertRange(list, pango_attr_font_features_new("tnum=1"), start, end);

  const double spacing = letterSpacing(options, choice, size);
  if (spacing != 0) insertRange(list, pango_attr_letter_spacing_new(toPangoUnits(spacing)), start, end);

  if (run.color) {
    insertRange(list,
                pango_attr_foreground_new(colorChannel(run.color->red), colorChannel(run.color->green),
                                          colorChannel(run.color->blue)),
                start, end);
    insertRange(list, pango_attr_foreground_alpha_new(colorChannel(run.color->opacity)), start, end);
  }

  if (!run.symbolName.empty()) {
    const double aspect = makeSymbolRenderer()->aspectRatio(run.symbolName);
    // A box of the font's size, centred on the middle of the capitals like an inline symbol.
    PangoRectangle box{0, toPangoUnits(-0.86 * size), toPangoUnits(size * aspect), toPangoUnits(size)};
    insertRange(list, newSymbolShapeAttribute(run.symbolName, box), start, end);
  }
}

// Pango lets a line break fall inside a character cluster in odd text (a combining mark after a
// space, a joiner between scripts, an emoji modifier after a hyphen), and its word-then-character
// wrapping then aborts the process on a line narrower than that cluster. Such text reaches us
// from the store and the weather service, so every break inside a cluster is switched off. Each
// inner position gets its own two-character range: over a longer range Pango would bring back the
// breaks after hyphens inside it. Ordinary text has no inner breaks and lays out as before.
void keepClustersWhole(const std::string& text, PangoAttrList* attributes) {
  // In ASCII only CR LF forms a cluster, and no line may break inside it.
  if (std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) return;
  // One text is laid out at every step of the shrink search and again to draw: its inner
  // positions are found once (the two break passes cost about a tenth of a layout).
  struct InnerPositions {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;  // byte ranges of two characters
  };
  static thread_local InnerPositions last;
  if (last.text != text) {
    last.text = text;
    last.ranges.clear();
    const int characters = static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
    const auto count = static_cast<std::size_t>(characters) + 1;
    // Clusters as the script tailoring sees them (Indic rules join more) and as the plain
    // Unicode rules do (the layout tailors item by item, so either may apply).
    std::vector<PangoLogAttr> tailored(count);
    std::vector<PangoLogAttr> plain(count);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(), tailored.data(),
                        characters + 1);
    pango_default_break(text.data(), static_cast<int>(text.size()), nullptr, plain.data(), characters + 1);
    const char* previous = text.data();
    const char* current = g_utf8_next_char(previous);
    for (std::size_t index = 1; index < static_cast<std::size_t>(characters); ++index) {
      const char* next = g_utf8_next_char(current);
      if (!tailored[index].is_char_break || !plain[index].is_char_break) {
        last.ranges.emplace_back(static_cast<std::size_t>(previous - text.data()),
                                 static_cast<std::size_t>(next - text.data()));
      }
      previous = current;
      current = next;
    }
  }
  for (const auto& [start, end] : last.ranges) insertRange(attributes, pango_attr_allow_breaks_new(FALSE), start, end);
}

struct LayoutFacts {
  int lineCount = 0;
  bool ellipsized = false;
  double width = 0;
  double height = 0;
};

// The layout's extents give an ellipsized layout the full layout width; the text's own width is
// that of its widest line.
LayoutFacts factsOf(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  int widest = 0;
  for (GSList* node = pango_layout_get_lines_readonly(layout); node != nullptr; node = node->next) {
    PangoRectangle line;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(node->data), nullptr, &line);
    widest = std::max(widest, line.width);
  }
  return LayoutFacts{pango_layout_get_line_count(layout), pango_layout_is_ellipsized(layout) != FALSE,
                     static_cast<double>(widest) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

bool isEmpty(std::span<const TextRun> runs) {
  for (const TextRun& run : runs) {
    if (!run.text.empty() || !run.symbolName.empty()) return false;
  }
  return true;
}

// How many whole lines of the layout fit in a height (at least one).
int linesFittingHeight(PangoLayout* layout, double height) {
  if (!std::isfinite(height)) return 0;
  int fitting = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    int top = 0;
    int bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    if (static_cast<double>(bottom) / PANGO_SCALE > height + kTolerance) break;
    ++fitting;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return std::max(fitting, 1);
}

// The text as shown: the visible lines, with the removed tail of an ellipsized line replaced by
// the ellipsis.
std::string displayedTextOf(PangoLayout* layout) {
  const char* text = pango_layout_get_text(layout);
  const bool ellipsized = pango_layout_is_ellipsized(layout) != FALSE;
  std::string shown;
  for (GSList* node = pango_layout_get_lines_readonly(layout); node != nullptr; node = node->next) {
    auto* line = static_cast<PangoLayoutLine*>(node->data);
    const int lineEnd = line->start_index + line->length;
    int visibleEnd = lineEnd;
    if (ellipsized && node->next == nullptr) {
      // The ellipsis run's item covers the removed text, which runs to the line's end.
      for (GSList* runNode = line->runs; runNode != nullptr; runNode = runNode->next) {
        auto* run = static_cast<PangoGlyphItem*>(runNode->data);
        if (run->item->offset + run->item->length == lineEnd) visibleEnd = std::min(visibleEnd, run->item->offset);
      }
      shown.append(text + line->start_index, static_cast<std::size_t>(visibleEnd - line->start_index));
      shown.append("\xE2\x80\xA6");
    } else {
      shown.append(text + line->start_index, static_cast<std::size_t>(line->length));
    }
  }
  return shown;
}

TextMeasurement measurementOf(PangoLayout* layout, double scale) {
  TextMeasurement measurement;
  const LayoutFacts facts = factsOf(layout);
  measurement.size = Size{facts.width, facts.height};
  measurement.scale = scale;
  measurement.firstBaseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  int lastBaseline = pango_layout_iter_get_baseline(iter);
  while (pango_layout_iter_next_line(iter)) lastBaseline = pango_layout_iter_get_baseline(iter);
  pango_layout_iter_free(iter);
  measurement.lastBaseline = static_cast<double>(lastBaseline) / PANGO_SCALE;
  measurement.truncated = facts.ellipsized;
  measurement.displayedText = displayedTextOf(layout);
  measurement.lineCount = facts.lineCount;
  // Ink from the left of the widest line, which is where the text's frame begins.
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, &ink, &logical);
  measurement.ink = {{static_cast<double>(ink.x - logical.x) / PANGO_SCALE, static_cast<double>(ink.y - logical.y) / PANGO_SCALE},
                     {static_cast<double>(ink.width) / PANGO_SCALE, static_cast<double>(ink.height) / PANGO_SCALE}};
  return measurement;
}

}  // namespace

void LayoutDeleter::operator()(PangoLayout* layout) const {
  if (layout != nullptr) g_object_unref(layout);
}

LayoutPointer buildLayout(std::span<const TextRun> runs, const TextOptions& options, const LayoutChoice& choice,
                          double width) {
  LayoutPointer layout(pango_layout_new(threadPangoContext()));
  std::string text;
  PangoAttrList* attributes = pango_attr_list_new();
  std::size_t characters = 0;
  for (const TextRun& run : runs) {
    const std::size_t start = text.size();
    std::string piece = run.symbolName.empty() ? validUtf8(run.text) : std::string(kObjectReplacement);
    const std::size_t length = static_cast<std::size_t>(g_utf8_strlen(piece.data(), static_cast<gssize>(piece.size())));
    const bool cut = choice.characterLimit > 0 && characters + length > choice.characterLimit;
    if (cut) {
      const char* end = g_utf8_offset_to_pointer(piece.data(), static_cast<glong>(choice.characterLimit - characters));
      piece.resize(static_cast<std::size_t>(end - piece.data()));
      piece += kEllipsis;
    }
    characters += length;
    text += piece;
    if (text.size() > start) addRunAttributes(attributes, run, options, choice, start, text.size());
    if (cut) break;
  }
  keepClustersWhole(text, attributes);
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);

  // Base font for empty lines and line heights: the options' font.
  PangoFontDescription* base = pango_font_description_new();
  pango_font_description_set_family(
      base, options.font.design == FontDesign::monospaced ? kMonospacedFamilies : kSystemFamilies);
  pango_font_description_set_weight(base, pangoWeight(options.font.weight));
  pango_font_description_set_absolute_size(base, std::max(options.font.size, 0.0) * choice.scale * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), base);
  pango_font_description_free(base);

  switch (options.alignment) {
    case TextAlignment::leading: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    case TextAlignment::center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
    case TextAlignment::trailing: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
  }
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  if (std::isfinite(width)) {
    // Pango breaks lines counting half a letter space before the first and after the last
    // character, then trims both: a line of final width w needs w + spacing to break the same.
    const double edgeSpacing = letterSpacing(options, choice, std::max(options.font.size, 0.0) * choice.scale);
    pango_layout_set_width(layout.get(), std::max(widthToPangoUnits(width + edgeSpacing), 0));
    if (choice.lineLimit > 0) {
      pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
      pango_layout_set_height(layout.get(), -choice.lineLimit);
    }
  }
  return layout;
}

namespace {

// How many characters the proposal could show at most: every glyph at least a twentieth of an
// em wide at the smallest scale, every line at least half an em tall. Text beyond that is never
// seen, and laying it out is not free: Pango's cost of wrapping one long word grows with the
// square of its length (a 10,000-letter city took minutes). 0: no bound (a single line of
// unbounded width costs time in proportion to its length).
std::size_t visibleCharacterBound(std::span<const TextRun> runs, const TextOptions& options, Size proposal) {
  if (!std::isfinite(proposal.width)) return 0;
  double smallestFont = options.font.size;
  for (const TextRun& run : runs) {
    if (run.font) smallestFont = std::min(smallestFont, run.font->size);
  }
  smallestFont = std::max(smallestFont * std::clamp(options.minimumScaleFactor, 0.01, 1.0), 1.0);
  double lines = 0;
  if (options.lineLimit > 0) {
    lines = options.lineLimit;
  } else if (std::isfinite(proposal.height)) {
    lines = std::max(proposal.height, 0.0) / (0.5 * smallestFont) + 1;
  } else {
    return 0;
  }
  const double perLine = std::max(proposal.width, 0.0) / (0.05 * smallestFont) + 1;
  const double bound = perLine * lines + 16;
  return bound < 1e7 ? static_cast<std::size_t>(bound) : 0;
}

std::size_t characterCount(std::span<const TextRun> runs) {
  std::size_t count = 0;
  for (const TextRun& run : runs) {
    count += run.symbolName.empty() ? static_cast<std::size_t>(g_utf8_strlen(run.text.data(), static_cast<gssize>(run.text.size()))) : 1;
  }
  return count;
}

}  // namespace

ResolvedText resolveText(std::span<const TextRun> runs, const TextOptions& options, Size proposal) {
  if (isEmpty(runs)) return ResolvedText{};
  std::size_t characterLimit = visibleCharacterBound(runs, options, proposal);
  if (characterLimit >= characterCount(runs)) characterLimit = 0;

  const auto fits = [&](double scale, bool tightened) {
    LayoutPointer layout = buildLayout(runs, options, LayoutChoice{scale, tightened, 0, characterLimit}, proposal.width);
    const LayoutFacts facts = factsOf(layout.get());
    if (options.lineLimit > 0 && facts.lineCount > options.lineLimit) return false;
    if (facts.width > proposal.width + kTolerance) return false;  // a glyph wider than the line
    return facts.height <= proposal.height + kTolerance;
  };
  const auto finish = [&](LayoutChoice choice) {
    LayoutPointer layout = buildLayout(runs, options, choice, proposal.width);
    return ResolvedText{choice, measurementOf(layout.get(), choice.scale)};
  };

  if (fits(1, false)) return finish(LayoutChoice{1, false, 0, characterLimit});
  const bool tightened = options.tightening;
  if (tightened && fits(1, true)) return finish(LayoutChoice{1, true, 0, characterLimit});

  const double minimum = std::clamp(options.minimumScaleFactor, 0.01, 1.0);
  const auto scaleAt = [&](int step) { return minimum + (1 - minimum) * step / kScaleSteps; };
  double scale = minimum;
  if (minimum < 1 && fits(minimum, tightened)) {
    int fitting = 0;           // fits
    int failing = kScaleSteps; // does not fit (scale 1 was tried above)
    while (failing - fitting > 1) {
      const int middle = (fitting + failing) / 2;
      if (fits(scaleAt(middle), tightened)) fitting = middle; else failing = middle;
    }
    return finish(LayoutChoice{scaleAt(fitting), tightened, 0, characterLimit});
  }

  // Nothing fits: truncate at the tail at the minimum scale, keeping the lines the limit and
  // the height allow.
  LayoutPointer unlimited = buildLayout(runs, options, LayoutChoice{scale, tightened, 0, characterLimit}, proposal.width);
  int lineLimit = linesFittingHeight(unlimited.get(), proposal.height);
  if (options.lineLimit > 0) lineLimit = lineLimit == 0 ? options.lineLimit : std::min(lineLimit, options.lineLimit);
  if (lineLimit == 0) lineLimit = std::max(pango_layout_get_line_count(unlimited.get()), 1);
  return finish(LayoutChoice{scale, tightened, lineLimit, characterLimit});
}

}  // namespace purrcast::ui::text
