/*
 * Walks a laid-out widget tree and reports layout problems as findings. A Walker goes depth-first,
 * carrying the chain of ancestors and the current clip rectangle, and skips hidden or
 * near-transparent subtrees. At each node it checks images, design-size frames, text and the
 * bounds of leaves, and it collects every non-empty text with its ink rectangle. checkOverlaps
 * then compares those texts in pairs. checkLayout runs this on the content and keeps only
 * missing-image findings from the background, while visibleTexts reuses the walk just to collect
 * texts.
 */
#include "host/audit_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace purrcast::host {
namespace {

using ui::LayoutNode;
using ui::Rect;

// Pushed before a node's children are walked and popped after, so it holds exactly the ancestors
// of the node being checked.
struct Ancestry {
  std::vector<const LayoutNode*> nodes;  // outermost first
};

// Three significant digits keep messages short: 12.345 prints as "12.3".
std::string points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// A missing key, or a value of the wrong JSON type, gives the fallback here; flag and string
// likewise give false and "".
double number(const LayoutNode& node, const char* key, double fallback = 0) {
  const auto found = node.attributes.find(key);
  return found != node.attributes.end() && found->is_number() ? found->get<double>() : fallback;
}

bool flag(const LayoutNode& node, const char* key) {
  const auto found = node.attributes.find(key);
  return found != node.attributes.end() && found->is_boolean() && found->get<bool>();
}

std::string string(const LayoutNode& node, const char* key) {
  const auto found = node.attributes.find(key);
  return found != node.attributes.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Touching or disjoint rectangles give nullopt, because an overlap of zero width or height does
// not count.
std::optional<Rect> intersection(const Rect& a, const Rect& b) {
  const double minX = std::max(a.minX(), b.minX());
  const double minY = std::max(a.minY(), b.minY());
  const double maxX = std::min(a.maxX(), b.maxX());
  const double maxY = std::min(a.maxY(), b.maxY());
  if (maxX <= minX || maxY <= minY) return std::nullopt;
  return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

// A Text node may carry an "ink" object with the box of its drawn glyphs. A missing x or y falls
// back to the frame origin, but a missing width or height is 0, and checkBounds then skips the
// node.
Rect inkOf(const LayoutNode& node) {
  const auto found = node.attributes.find("ink");
  if (node.type == "Text" && found != node.attributes.end() && found->is_object()) {
    return {{(*found).value("x", node.frame.minX()), (*found).value("y", node.frame.minY())},
            {(*found).value("width", 0.0), (*found).value("height", 0.0)}};
  }
  return node.frame;
}

// An opacity node with an amount of at most 0.01 counts as hidden. Without "amount" it is 1, so it
// stays visible.
bool hidesChildren(const LayoutNode& node) {
  return node.type == "hidden" || (node.type == "opacity" && number(node, "amount", 1) <= 0.01);
}

// A reading, where the widget marked one, or a text holding a number (a reading in a sentence).
bool showsReading(const LayoutNode& node) {
  if (flag(node, "reading")) return true;
  // For Text the digit test reads the source, not the drawn text; for other nodes it reads "text".
  // Any ASCII digit counts, so "Route 66" is treated as a reading.
  const std::string source = node.type == "Text" ? string(node, "source") : string(node, "text");
  return std::any_of(source.begin(), source.end(), [](char character) { return character >= '0' && character <= '9'; });
}

std::string shownText(const LayoutNode& node) {
  const std::string text = string(node, "text");
  // The drawn text is preferred; the source is used when the drawn text is empty or absent.
  return text.empty() ? string(node, "source") : text;
}

int newlines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The room a row could still give: the longest run of spacers in any enclosing row.
double spareRoom(const Ancestry& ancestry) {
  // Spacers are summed within a row, and the largest row total is kept. Spacers 10 and 6 wide in
  // one row, with 12 in an outer row, give 16.
  double spare = 0;
  for (const LayoutNode* ancestor : ancestry.nodes) {
    if (ancestor->type != "HStack") continue;
    double spacers = 0;
    for (const auto& child : ancestor->children) {
      if (child.type == "Spacer") spacers += child.frame.size.width;
    }
    spare = std::max(spare, spacers);
  }
  return spare;
}

// Text with a designSize ancestor skips the room check in checkText; checkDesignSize judges the
// wrapper instead.
bool insideDesignSize(const Ancestry& ancestry) {
  return std::any_of(ancestry.nodes.begin(), ancestry.nodes.end(),
                     [](const LayoutNode* node) { return node->type == "designSize"; });
}

class Walker {
 public:
  Walker(ui::Size widgetSize, std::vector<LayoutFinding>& findings) : widgetSize_(widgetSize), findings_(findings) {}

  void walk(const LayoutNode& node, const std::string& path, Ancestry& ancestry, std::optional<Rect> clip) {
    // Hidden subtrees return before any check, so nothing inside them is reported or collected.
    if (hidesChildren(node)) return;
    // A clipShape narrows the clip to its overlap with the inherited one. A clip of zero width
    // ends the walk at that node.
    if (node.type == "clipShape") clip = clip ? intersection(*clip, node.frame) : std::optional<Rect>(node.frame);
    if (clip && !clip->size.width) return;
    checkNode(node, path, ancestry, clip);
    ancestry.nodes.push_back(&node);
    for (std::size_t index = 0; index < node.children.size(); ++index) {
      const LayoutNode& child = node.children[index];
      std::string childPath = path + "/" + child.type;
      // Paths name each step by type and add the child index only when a node has several
      // children, for example "VStack/HStack[1]/Text". Allow-list "path" patterns are matched
      // against these paths.
      if (node.children.size() > 1) childPath += "[" + std::to_string(index) + "]";
      walk(child, childPath, ancestry, clip);
    }
    ancestry.nodes.pop_back();
  }

  // Holds every non-empty text reached, in walk order. checkOverlaps uses this order to decide
  // which text of a pair is the earlier one.
  std::vector<VisibleText> texts;

 private:
  void add(AuditCheck check, const LayoutNode& node, const std::string& path, std::string text, std::string detail) {
    findings_.push_back({check, path, node.frame, std::move(text), std::move(detail)});
  }

  void checkNode(const LayoutNode& node, const std::string& path, const Ancestry& ancestry,
                 const std::optional<Rect>& clip) {
    if (node.type == "Image" || node.type == "SystemImage") {
      // Only an explicit "found": false is reported; an image without the attribute is not.
      if (node.attributes.contains("found") && !flag(node, "found")) {
        add(AuditCheck::missingImage, node, path, string(node, node.type == "Image" ? "name" : "symbol"),
            node.type == "Image" ? "no such image" : "no such symbol");
      }
    }
    if (node.type == "designSize") checkDesignSize(node, path, ancestry);
    if (isTextNode(node) && !shownText(node).empty()) {
      texts.push_back({&node, path, inkOf(node)});
      if (node.type == "Text") checkText(node, path, ancestry);
    }
    // Bounds are checked only for childless nodes with a payload, so an overhanging container
    // frame is not itself a finding.
    if (node.children.empty() && node.payload) checkBounds(node, path, clip);
  }

  void checkText(const LayoutNode& node, const std::string& path, const Ancestry& ancestry) {
    const std::string text = shownText(node);
    const std::string source = string(node, "source");
    const double size = number(node, "fontSize");
    const double scale = number(node, "scale", 1);
    // The design size is the size before shrinking: fontSize 9 at scale 0.75 gives a design size
    // of 12.
    const double design = scale > 0 ? size / scale : size;
    if (flag(node, "truncated")) {
      add(showsReading(node) ? AuditCheck::readingCut : AuditCheck::textCut, node, path, text,
          "\"" + source + "\" drawn as \"" + text + "\"");
    }
    if (const int missing = static_cast<int>(number(node, "missingGlyphs")); missing > 0) {
      add(AuditCheck::noFont, node, path, text,
          std::to_string(missing) + (missing == 1 ? " character" : " characters") + " no font has, drawn as boxes");
    }
    const int lines = static_cast<int>(number(node, "lines", 1));
    const int limit = static_cast<int>(number(node, "lineLimit", 0));
    // Lines beyond the source's own newlines count as wrapping, but only when lineLimit is absent,
    // 0 or 1. "a\nb" on 2 lines passes, and on 3 lines it is reported.
    if (lines > newlines(source) + 1 && limit <= 1) {
      add(AuditCheck::textWrapped, node, path, text, "one line wrapped onto " + std::to_string(lines));
    }
    // A scale under 0.999 means the text was shrunk to fit; rounding noise near 1 is ignored.
    const bool shrunk = scale < 0.999;
    if (shrunk && size < kSmallestTextSize - 1e-6) {
      add(AuditCheck::textTooSmall, node, path, text, "drawn at " + points(size) + " pt (design " + points(design) + " pt)");
    }
    if (shrunk && !insideDesignSize(ancestry)) {
      // Uses designWidth when the node has it, and otherwise the frame width, which makes the
      // shortfall zero.
      checkRoom(node, path, ancestry, text, number(node, "designWidth", node.frame.size.width),
                "drawn at " + points(size) + " pt instead of " + points(design));
    }
  }

  void checkDesignSize(const LayoutNode& node, const std::string& path, const Ancestry& ancestry) {
    const double designHeight = number(node, "designHeight");
    // A designSize frame within half a point of its design height is treated as not shrunk.
    if (node.frame.size.height >= designHeight - 0.5) return;
    std::string text;
    // Only first children are followed downward, and the last text node on that chain supplies the
    // quoted text.
    for (const LayoutNode* inner = &node; inner != nullptr; inner = inner->children.empty() ? nullptr : &inner->children.front()) {
      if (isTextNode(*inner)) text = shownText(*inner);
    }
    checkRoom(node, path, ancestry, text, number(node, "designWidth"),
              "drawn " + points(node.frame.size.height) + " pt tall instead of " + points(designHeight));
  }

  void checkRoom(const LayoutNode& node, const std::string& path, const Ancestry& ancestry, const std::string& text,
                 double designWidth, const std::string& what) {
    const double lacking = std::max(0.0, designWidth - node.frame.size.width);
    const double spare = spareRoom(ancestry);
    // A finding needs at least kSmallestSpareRoom of spacers, and that room must cover a quarter
    // of the shortfall. A 20 pt shortfall needs at least 5 pt spare; with no shortfall, the
    // minimum alone is enough.
    if (spare >= kSmallestSpareRoom && spare >= 0.25 * lacking) {
      add(AuditCheck::shrunkWithRoom, node, path, text,
          what + " with " + points(spare) + " pt to spare (lacks " + points(lacking) + " pt)");
    }
  }

  void checkBounds(const LayoutNode& node, const std::string& path, const std::optional<Rect>& clip) {
    // Text is measured by its ink and other nodes by their frame. Only the part inside the clip
    // must stay within the widget.
    Rect drawn = isTextNode(node) ? inkOf(node) : node.frame;
    if (drawn.size.width <= 0 || drawn.size.height <= 0) return;
    if (clip) {
      auto visible = intersection(drawn, *clip);
      if (!visible) return;
      drawn = *visible;
    }
    // `over` is the largest overshoot on any side. A box spanning x 40 to 51 and y 0 to 10 in a 48
    // × 48 widget gives 3.
    const double over = std::max({-drawn.minX(), -drawn.minY(), drawn.maxX() - widgetSize_.width,
                                  drawn.maxY() - widgetSize_.height});
    if (over > kBoundsTolerance) {
      add(AuditCheck::outsideBounds, node, path, isTextNode(node) ? shownText(node) : string(node, "name"),
          node.type + " reaches " + points(over) + " pt past the edge");
    }
  }

  ui::Size widgetSize_;
  std::vector<LayoutFinding>& findings_;
};

// Each pair is compared once, the later text against the earlier one. The finding is placed on the
// later text and names the earlier. Overlaps thinner than kSmallestOverlap in either direction are
// ignored.
void checkOverlaps(const std::vector<VisibleText>& texts, std::vector<LayoutFinding>& findings) {
  for (std::size_t later = 0; later < texts.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      const auto shared = intersection(texts[earlier].ink, texts[later].ink);
      if (!shared || shared->size.width < kSmallestOverlap || shared->size.height < kSmallestOverlap) continue;
      findings.push_back({AuditCheck::textOverlap, texts[later].path, texts[later].node->frame,
                          shownText(*texts[later].node),
                          "overlaps \"" + shownText(*texts[earlier].node) + "\" at " + texts[earlier].path});
    }
  }
}

}  // namespace

// These names appear in output and in allow-list "check" patterns; auditCheckNamed maps them back.
std::string_view name(AuditCheck check) {
  switch (check) {
    case AuditCheck::readingCut: return "reading-cut";
    case AuditCheck::textCut: return "text-cut";
    case AuditCheck::textWrapped: return "text-wrapped";
    case AuditCheck::textTooSmall: return "text-small";
    case AuditCheck::shrunkWithRoom: return "shrunk-with-room";
    case AuditCheck::textOverlap: return "text-overlap";
    case AuditCheck::outsideBounds: return "outside-bounds";
    case AuditCheck::missingImage: return "missing-image";
    case AuditCheck::noFont: return "no-font";
    case AuditCheck::lowContrast: return "low-contrast";
  }
  return "text-cut";
}

// This is a linear search over kAllAuditChecks, so a check absent from that list cannot be found
// by name.
std::optional<AuditCheck> auditCheckNamed(std::string_view text) {
  for (AuditCheck check : kAllAuditChecks) {
    if (name(check) == text) return check;
  }
  return std::nullopt;
}

// Text nodes count, and so do childless nodes with a payload and a string "text" attribute.
bool isTextNode(const LayoutNode& node) {
  return node.type == "Text" || (node.payload && node.children.empty() && node.attributes.contains("text") &&
                                 node.attributes["text"].is_string());
}

// Content and background are walked separately, so background texts never take part in overlap or
// bounds findings.
std::vector<LayoutFinding> checkLayout(const LayoutNode& content, const LayoutNode* background, ui::Size widgetSize) {
  std::vector<LayoutFinding> findings;
  Walker walker(widgetSize, findings);
  Ancestry ancestry;
  walker.walk(content, content.type, ancestry, std::nullopt);
  checkOverlaps(walker.texts, findings);
  if (background != nullptr) {
    // The background only matters for its pictures: it fills the widget by design.
    std::vector<LayoutFinding> backgroundFindings;
    Walker backgroundWalker(widgetSize, backgroundFindings);
    Ancestry backgroundAncestry;
    backgroundWalker.walk(*background, "background/" + background->type, backgroundAncestry, std::nullopt);
    for (auto& finding : backgroundFindings) {
      if (finding.check == AuditCheck::missingImage) findings.push_back(std::move(finding));
    }
  }
  return findings;
}

std::vector<VisibleText> visibleTexts(const LayoutNode& content) {
  std::vector<LayoutFinding> ignored;
  // The unbounded size keeps checkBounds from ever firing; the findings are discarded and only the
  // texts are returned.
  Walker walker({ui::kInfinity, ui::kInfinity}, ignored);
  Ancestry ancestry;
  walker.walk(content, content.type, ancestry, std::nullopt);
  return std::move(walker.texts);
}

}  // namespace purrcast::host
