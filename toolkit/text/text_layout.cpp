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
// Tightening narrows every gap by this fraction of the font size.
constexpr double kTighteningPerEm = 0.04;
// Shrink steps between the minimum scale and 1.
constexpr int kScaleSteps = 64;
// Slack for comparing point sizes that went through Pango units.
constexpr double kTolerance = 0.01;
// A text this long is laid out whole; a longer one is first cut to what its proposal shows.
constexpr std::size_t kShortText = 256;
// Characters of a line of unbounded width, and of a text whose lines are not bounded: more would
// be wider (or taller) than any screen at any size text is drawn.
constexpr double kLongestLine = 4096;
constexpr double kLongestText = 65536;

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

double letterSpacing(const TextOptions& options, const LayoutChoice& choice, double scaledFontSize) {
  double spacing = options.tracking * choice.scale;
  if (choice.tightened) spacing -= kTighteningPerEm * scaledFontSize;
  return spacing;
}

void addSpanAttributes(PangoAttrList* list, const StyledSpan& span, const TextOptions& options,
                       const LayoutChoice& choice) {
  const std::size_t start = span.start;
  const std::size_t end = span.end;
  const Font& font = span.font ? *span.font : options.font;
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

  if (span.color) {
    insertRange(list,
                pango_attr_foreground_new(colorChannel(span.color->red), colorChannel(span.color->green),
                                          colorChannel(span.color->blue)),
                start, end);
    insertRange(list, pango_attr_foreground_alpha_new(colorChannel(span.color->opacity)), start, end);
  }

  if (!span.symbolName.empty()) {
    const double aspect = makeSymbolRenderer()->aspectRatio(span.symbolName);
    // A box of the font's size, centred on the middle of the capitals like an inline symbol.
    PangoRectangle box{0, toPangoUnits(-0.86 * size), toPangoUnits(size * aspect), toPangoUnits(size)};
    insertRange(list, newSymbolShapeAttribute(span.symbolName, box), start, end);
  }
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

// Glyphs of the shown lines that no font has (Pango draws them as boxes with the code inside).
int missingGlyphsOf(PangoLayout* layout) {
  int missing = 0;
  for (GSList* node = pango_layout_get_lines_readonly(layout); node != nullptr; node = node->next) {
    for (GSList* runNode = static_cast<PangoLayoutLine*>(node->data)->runs; runNode != nullptr; runNode = runNode->next) {
      const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(runNode->data)->glyphs;
      for (int index = 0; index < glyphs->num_glyphs; ++index) {
        if ((glyphs->glyphs[index].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) ++missing;
      }
    }
  }
  return missing;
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
  measurement.missingGlyphs = missingGlyphsOf(layout);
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

LayoutPointer buildLayout(const PreparedText& text, const TextOptions& options, const LayoutChoice& choice,
                          double width) {
  LayoutPointer layout(pango_layout_new(threadPangoContext()));
  PangoAttrList* attributes = pango_attr_list_new();
  for (const StyledSpan& span : text.spans) addSpanAttributes(attributes, span, options, choice);
  for (const auto& [start, end] : text.unbreakable) {
    insertRange(attributes, pango_attr_allow_breaks_new(FALSE), start, end);
  }
  pango_layout_set_text(layout.get(), text.text.c_str(), static_cast<int>(text.text.size()));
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

TextBound visibleBound(std::span<const TextRun> runs, const TextOptions& options, Size proposal) {
  double smallestFont = options.font.size;
  for (const TextRun& run : runs) {
    if (run.font) smallestFont = std::min(smallestFont, run.font->size);
  }
  smallestFont = std::max(smallestFont * std::clamp(options.minimumScaleFactor, 0.01, 1.0), 1.0);
  double lines = 0;  // 0: any number
  if (std::isfinite(proposal.height)) lines = std::max(proposal.height, 0.0) / (0.5 * smallestFont) + 1;
  if (options.lineLimit > 0) lines = lines == 0 ? options.lineLimit : std::min(lines, double(options.lineLimit));
  TextBound bound;
  if (lines > 0 && lines < 1e6) bound.paragraphs = static_cast<std::size_t>(lines);
  const double perLine =
      std::isfinite(proposal.width) ? std::max(proposal.width, 0.0) / (0.05 * smallestFont) + 1 : kLongestLine;
  const double characters = lines > 0 ? perLine * lines + 16 : kLongestText;
  bound.characters = static_cast<std::size_t>(std::min(characters, kLongestText));
  return bound;
}

namespace {

// How many lines the proposal shows of a layout at the minimum scale; 0: all of them.
int visibleLines(PangoLayout* layout, const TextOptions& options, Size proposal) {
  const int fitting = std::isfinite(proposal.height) ? linesFittingHeight(layout, proposal.height) : 0;
  if (options.lineLimit <= 0) return fitting;
  return fitting == 0 ? options.lineLimit : std::min(fitting, options.lineLimit);
}

// Pango's cost of wrapping grows with the number of lines times the length of the text, so a
// long text is cut just after the first line the proposal cannot show at the minimum scale
// (what stays still overflows, and truncates as the whole text would). Prefixes of growing
// length are tried, so the work follows what is shown.
PreparedText cutToShownLines(PreparedText prepared, const TextOptions& options, Size proposal,
                             const LayoutChoice& smallest) {
  if (prepared.characters <= kShortText || !std::isfinite(proposal.width)) return prepared;
  for (std::size_t tried = kShortText;; tried *= 4) {
    const bool whole = tried >= prepared.characters;
    const PreparedText prefix = whole ? prepared : prefixOf(prepared, tried);
    LayoutPointer layout = buildLayout(prefix, options, smallest, proposal.width);
    const int shown = visibleLines(layout.get(), options, proposal);
    if (shown > 0 && pango_layout_get_line_count(layout.get()) > shown) {
      const PangoLayoutLine* hidden = pango_layout_get_line_readonly(layout.get(), shown);
      const auto end = static_cast<std::size_t>(hidden->start_index + hidden->length);
      const auto characters =
          static_cast<std::size_t>(g_utf8_strlen(prefix.text.data(), static_cast<gssize>(end)));
      // The prefix ends with the ellipsis when cut; never keep it as text.
      return characters < prepared.characters - (prepared.cut ? 1 : 0) && characters < prefix.characters
                 ? prefixOf(prepared, characters)
                 : prefix;
    }
    if (whole) return prepared;
  }
}

}  // namespace

ResolvedText resolveText(std::span<const TextRun> runs, const TextOptions& options, Size proposal,
                         LayoutPointer* layoutOut) {
  if (isEmpty(runs)) return ResolvedText{};
  const double minimum = std::clamp(options.minimumScaleFactor, 0.01, 1.0);
  const bool tightened = options.tightening;
  auto text = std::make_shared<const PreparedText>(
      cutToShownLines(prepareText(runs, visibleBound(runs, options, proposal)), options, proposal,
                      LayoutChoice{minimum, tightened, 0}));

  // The last layout that fitted is the one finish() wants in most cases: shaping is most of the
  // cost, so it is kept rather than built again.
  LayoutChoice fittedChoice;
  LayoutPointer fitted;
  const auto fits = [&](double scale, bool tightening) {
    const LayoutChoice choice{scale, tightening, 0};
    LayoutPointer layout = buildLayout(*text, options, choice, proposal.width);
    const LayoutFacts facts = factsOf(layout.get());
    if (options.lineLimit > 0 && facts.lineCount > options.lineLimit) return false;
    if (facts.width > proposal.width + kTolerance) return false;  // a glyph wider than the line
    if (facts.height > proposal.height + kTolerance) return false;
    fittedChoice = choice;
    fitted = std::move(layout);
    return true;
  };
  const auto finish = [&](LayoutChoice choice) {
    LayoutPointer layout = fitted && fittedChoice == choice ? std::move(fitted)
                                                            : buildLayout(*text, options, choice, proposal.width);
    ResolvedText resolved{choice, measurementOf(layout.get(), choice.scale), text};
    resolved.measurement.truncated = resolved.measurement.truncated || text->cut;
    if (layoutOut != nullptr) *layoutOut = std::move(layout);
    return resolved;
  };

  if (fits(1, false)) return finish(LayoutChoice{1, false, 0});
  if (tightened && fits(1, true)) return finish(LayoutChoice{1, true, 0});

  const auto scaleAt = [&](int step) { return minimum + (1 - minimum) * step / kScaleSteps; };
  if (minimum < 1 && fits(minimum, tightened)) {
    int fitting = 0;           // fits
    int failing = kScaleSteps; // does not fit (scale 1 was tried above)
    while (failing - fitting > 1) {
      const int middle = (fitting + failing) / 2;
      if (fits(scaleAt(middle), tightened)) fitting = middle; else failing = middle;
    }
    return finish(LayoutChoice{scaleAt(fitting), tightened, 0});
  }

  // Nothing fits: truncate at the tail at the minimum scale, keeping the lines the limit and
  // the height allow.
  LayoutPointer unlimited = buildLayout(*text, options, LayoutChoice{minimum, tightened, 0}, proposal.width);
  int lineLimit = linesFittingHeight(unlimited.get(), proposal.height);
  if (options.lineLimit > 0) lineLimit = lineLimit == 0 ? options.lineLimit : std::min(lineLimit, options.lineLimit);
  if (lineLimit == 0) lineLimit = std::max(pango_layout_get_line_count(unlimited.get()), 1);
  return finish(LayoutChoice{minimum, tightened, lineLimit});
}

}  // namespace purrcast::ui::text
