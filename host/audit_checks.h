#pragma once
// The layout audit's checks on one laid-out widget: what a reader would find wrong with it. Pure
// functions of the laid-out tree (and, for contrast, of three drawings of it).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/layout.h"

namespace purrcast::host {

enum class AuditCheck {
  readingCut,      // a reading (temperature, percentage, time, countdown, count) drawn truncated
  textCut,         // any other text drawn truncated
  textWrapped,     // a text on more lines than it has, where it has no room for more than one
  textTooSmall,    // a text shrunk below 7 points (a text designed smaller may be drawn so)
  shrunkWithRoom,  // a readout or shrinking text drawn below its design size beside spare room
  textOverlap,     // the glyphs of two texts overlap
  outsideBounds,   // content drawn past the widget's edge
  missingImage,    // an image or symbol the catalogue lacks
  noFont,          // a character no font has, drawn as a box
  lowContrast,     // a text under 3:1 against what is drawn beneath it
};

inline constexpr AuditCheck kAllAuditChecks[] = {
    AuditCheck::readingCut,     AuditCheck::textCut,     AuditCheck::textWrapped,
    AuditCheck::textTooSmall,   AuditCheck::shrunkWithRoom, AuditCheck::textOverlap,
    AuditCheck::outsideBounds,  AuditCheck::missingImage,   AuditCheck::noFont,
    AuditCheck::lowContrast};

std::string_view name(AuditCheck check);  // "reading-cut", "text-cut", ...
std::optional<AuditCheck> auditCheckNamed(std::string_view text);

// Thresholds, in points unless said otherwise.
inline constexpr double kSmallestTextSize = 7;
inline constexpr double kSmallestSpareRoom = 4;   // spacers shorter than this are no room to spare
inline constexpr double kSmallestOverlap = 1;     // glyph boxes must overlap this much both ways
inline constexpr double kBoundsTolerance = 0.5;
inline constexpr double kSmallestContrast = 3;

struct LayoutFinding {
  AuditCheck check = AuditCheck::textCut;
  std::string path;    // the node's path in the laid-out tree, e.g. "padding/VStack/Text[2]"
  ui::Rect frame;      // the node's frame in widget points
  std::string text;    // the text drawn, or the image's name
  std::string detail;  // what is wrong, in a few words
};

// A text-like node: a Text, or a custom view that records the text it letters (pixel lettering).
bool isTextNode(const ui::LayoutNode& node);

// Every check but contrast, on the content tree of a widget `widgetSize` points large (and the
// background tree, for missing images).
std::vector<LayoutFinding> checkLayout(const ui::LayoutNode& content, const ui::LayoutNode* background,
                                       ui::Size widgetSize);

// A visible text with the path the findings name it by.
struct VisibleText {
  const ui::LayoutNode* node = nullptr;
  std::string path;
  ui::Rect ink;  // where its glyphs mark, widget points
};
// The texts that draw something (not hidden, not fully transparent), in drawing order.
std::vector<VisibleText> visibleTexts(const ui::LayoutNode& content);

}  // namespace purrcast::host
