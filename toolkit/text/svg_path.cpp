/*
 * Turns the icons' SVG text into cairo paths. PathReader tokenizes the "d" attribute,
 * appendSvgPathData walks its commands and keeps the current point, the subpath start and the last
 * control points that S and T reflect, and appendArc turns each arc into a transformed unit
 * circle. parseSimpleSvg checks the document with regular expressions and keeps only the view box
 * and path data, which drawSimpleSvg later maps into a box and fills.
 */
#include "toolkit/text/svg_path.h"

#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <regex>

namespace purrcast::ui::text {
namespace {

// Reads numbers and flags out of path data, SVG's compact forms included ("1.5.5", "1-2", "0 01").
class PathReader {
 public:
  explicit PathReader(std::string_view data) : data_(data) {}

  // Commas and whitespace count the same, and any number of them may sit between numbers, so
  // "1,,2" still reads as two numbers.
  void skipSeparators() {
    while (position_ < data_.size() && (std::isspace(static_cast<unsigned char>(data_[position_])) || data_[position_] == ',')) {
      ++position_;
    }
  }
  bool atEnd() {
    skipSeparators();
    return position_ >= data_.size();
  }
  // Decides whether a command's arguments repeat. A sign or a dot counts as a number start, so "L1
  // 1-2-2" draws two lines.
  bool nextIsNumber() {
    skipSeparators();
    if (position_ >= data_.size()) return false;
    const char character = data_[position_];
    return std::isdigit(static_cast<unsigned char>(character)) || character == '-' || character == '+' || character == '.';
  }
  // The caller must have checked atEnd() first. The character is taken without any check that it
  // is a letter.
  char command() { return data_[position_++]; }

  // A sign is accepted only first and a second dot stops the scan: "1.5.5" gives 1.5 then .5, and
  // "1-2" gives 1 then -2. With no digits, as in "-" alone, nothing is consumed and nullopt comes
  // back. An exponent is taken only when a digit follows it, so in "2e" the 'e' is left to be read
  // as a command.
  std::optional<double> number() {
    skipSeparators();
    std::size_t end = position_;
    if (end < data_.size() && (data_[end] == '-' || data_[end] == '+')) ++end;
    bool digits = false;
    bool dot = false;
    while (end < data_.size()) {
      const char character = data_[end];
      if (std::isdigit(static_cast<unsigned char>(character))) {
        digits = true;
      } else if (character == '.' && !dot) {
        dot = true;
      } else {
        break;
      }
      ++end;
    }
    if (!digits) return std::nullopt;
    if (end < data_.size() && (data_[end] == 'e' || data_[end] == 'E')) {
      std::size_t exponent = end + 1;
      if (exponent < data_.size() && (data_[exponent] == '-' || data_[exponent] == '+')) ++exponent;
      if (exponent < data_.size() && std::isdigit(static_cast<unsigned char>(data_[exponent]))) {
        end = exponent;
        while (end < data_.size() && std::isdigit(static_cast<unsigned char>(data_[end]))) ++end;
      }
    }
    const std::string text(data_.substr(position_, end - position_));
    position_ = end;
    return std::strtod(text.c_str(), nullptr);
  }

  // Takes exactly one character, so arc flags may touch the next value: in "1120" the flags are 1
  // and 1 and the x coordinate is 20.
  std::optional<bool> flag() {
    skipSeparators();
    if (position_ < data_.size() && (data_[position_] == '0' || data_[position_] == '1')) return data_[position_++] == '1';
    return std::nullopt;
  }

 private:
  std::string_view data_;
  std::size_t position_ = 0;
};

// SVG's endpoint arc, converted to its centre form and drawn as a transformed unit circle.
void appendArc(cairo_t* cairo, Point from, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
               Point to) {
  // Identical endpoints add nothing, and zero radii below become a straight line.
  if (from == to) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) {
    cairo_line_to(cairo, to.x, to.y);
    return;
  }
  const double phi = rotationDegrees * std::numbers::pi / 180;
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  const double dx = (from.x - to.x) / 2;
  const double dy = (from.y - to.y) / 2;
  // Half the chord, rotated into the ellipse's unrotated frame, so the centre can be found as if
  // the ellipse were axis-aligned.
  const double x1 = cosPhi * dx + sinPhi * dy;
  const double y1 = -sinPhi * dx + cosPhi * dy;
  // Above 1, the radii are too small to reach both ends, so they are scaled up until they just do.
  // For example, radius 1 from (0,0) to (4,0) gives x1 = -2 and lambda = 4, so both radii become
  // 2.
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // After scaling, rounding can leave the numerator slightly negative, and the clamp keeps sqrt
  // from returning NaN. The denominator is not zero, because x1 = y1 = 0 only when from equals to,
  // which returned early.
  double factor = std::sqrt(std::max(0.0, numerator / denominator));
  // Of the two possible centres, equal flags pick the one on the negative side.
  if (largeArc == sweep) factor = -factor;
  const double cx1 = factor * rx * y1 / ry;
  const double cy1 = -factor * ry * x1 / rx;
  const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2;
  const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2;
  // Dividing by the radii measures the angles on the unit circle that the scaled matrix below
  // draws.
  const double startAngle = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  double endAngle = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
  // Makes the angle run in the direction cairo_arc or cairo_arc_negative goes, so the arc does not
  // wrap around a full extra turn.
  if (sweep && endAngle < startAngle) endAngle += 2 * std::numbers::pi;
  if (!sweep && endAngle > startAngle) endAngle -= 2 * std::numbers::pi;

  // cairo stores path points in device space when they are added, so the arc keeps its ellipse
  // shape after the old matrix is restored, and later segments use the untransformed coordinates
  // again.
  cairo_matrix_t saved;
  cairo_get_matrix(cairo, &saved);
  cairo_translate(cairo, cx, cy);
  cairo_rotate(cairo, phi);
  cairo_scale(cairo, rx, ry);
  if (sweep) {
    cairo_arc(cairo, 0, 0, 1, startAngle, endAngle);
  } else {
    cairo_arc_negative(cairo, 0, 0, 1, startAngle, endAngle);
  }
  cairo_set_matrix(cairo, &saved);
}

// Needs whitespace before the name and a double-quoted value after "=". Because "=" must follow
// the name, "fill" does not match "fill-rule" and "stroke" does not match "stroke-width".
std::optional<std::string> attribute(const std::string& element, const char* name) {
  const std::regex pattern(std::string("\\s") + name + "\\s*=\\s*\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(element, match, pattern)) return std::nullopt;
  return match[1].str();
}

}  // namespace

bool appendSvgPathData(cairo_t* cairo, std::string_view data) {
  PathReader reader(data);
  Point current;
  Point subpathStart;
  Point cubicControl;      // last second control point, reflected by S
  Point quadraticControl;  // last quadratic control point, reflected by T
  // The last command's letter, which S and T use to decide whether there is a control point to
  // reflect.
  char previous = 0;
  while (!reader.atEnd()) {
    const char command = reader.command();
    // A number where a command letter belongs, such as data that starts with "10 10", fails here.
    if (!std::isalpha(static_cast<unsigned char>(command))) return false;
    const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    // Reads a coordinate pair (in order: argument evaluation order is unspecified).
    const auto readPoint = [&]() -> std::optional<Point> {
      const std::optional<double> x = reader.number();
      const std::optional<double> y = reader.number();
      if (!x || !y) return std::nullopt;
      return relative ? Point{current.x + *x, current.y + *y} : Point{*x, *y};
    };
    // Z takes no arguments and skips the repeat loop, so a number right after it is then read as a
    // command and fails.
    if (kind == 'Z') {
      cairo_close_path(cairo);
      // Relative commands after Z start from the subpath's start.
      current = subpathStart;
      previous = 'Z';
      continue;
    }
    do {
      switch (kind) {
        case 'M': {
          auto to = readPoint();
          if (!to) return false;
          cairo_move_to(cairo, to->x, to->y);
          current = subpathStart = *to;
          // "M 0 0 10 10" moves to (0,0) and then draws a line to (10,10). After "m", `relative`
          // stays set, so the extra pairs are relative lines.
          kind = 'L';  // further pairs are lines
          previous = 'M';
          // In a do-while, continue jumps to the nextIsNumber() test and skips `previous = kind`,
          // so `previous` stays 'M' unless another pair follows.
          continue;
        }
        case 'L': {
          auto to = readPoint();
          if (!to) return false;
          cairo_line_to(cairo, to->x, to->y);
          current = *to;
          break;
        }
        case 'H': {
          auto x = reader.number();
          if (!x) return false;
          current.x = relative ? current.x + *x : *x;
          cairo_line_to(cairo, current.x, current.y);
          break;
        }
        case 'V': {
          auto y = reader.number();
          if (!y) return false;
          current.y = relative ? current.y + *y : *y;
          cairo_line_to(cairo, current.x, current.y);
          break;
        }
        case 'C':
        case 'S': {
          std::optional<Point> first;
          if (kind == 'C') {
            first = readPoint();
          } else {
            // The previous second control point is mirrored through the current point: with
            // current (10,0) and control (8,2) this gives (12,-2). After any other command, the
            // current point itself is used.
            first = (previous == 'C' || previous == 'S')
                        ? Point{2 * current.x - cubicControl.x, 2 * current.y - cubicControl.y}
                        : current;
          }
          auto second = readPoint();
          auto to = readPoint();
          if (!first || !second || !to) return false;
          cairo_curve_to(cairo, first->x, first->y, second->x, second->y, to->x, to->y);
          cubicControl = *second;
          current = *to;
          break;
        }
        case 'Q':
        case 'T': {
          std::optional<Point> control;
          if (kind == 'Q') {
            control = readPoint();
          } else {
            control = (previous == 'Q' || previous == 'T')
                          ? Point{2 * current.x - quadraticControl.x, 2 * current.y - quadraticControl.y}
                          : current;
          }
          auto to = readPoint();
          if (!control || !to) return false;
          // Raises the quadratic to a cubic, with each control point two thirds of the way from an
          // end toward the quadratic control. From (0,0) with control (3,3) to (6,0), this gives
          // (2,2) and (4,2).
          cairo_curve_to(cairo, current.x + 2.0 / 3 * (control->x - current.x),
                         current.y + 2.0 / 3 * (control->y - current.y), to->x + 2.0 / 3 * (control->x - to->x),
                         to->y + 2.0 / 3 * (control->y - to->y), to->x, to->y);
          quadraticControl = *control;
          current = *to;
          break;
        }
        case 'A': {
          auto rx = reader.number();
          auto ry = reader.number();
          auto rotation = reader.number();
          auto largeArc = reader.flag();
          auto sweep = reader.flag();
          auto to = readPoint();
          // All six arc arguments must be present, or the path data is rejected.
          if (!rx || !ry || !rotation || !largeArc || !sweep || !to) return false;
          appendArc(cairo, current, *rx, *ry, *rotation, *largeArc, *sweep, *to);
          current = *to;
          break;
        }
        default:
          return false;
      }
      // A move turned into lines records 'L' here once it repeats.
      previous = kind;
    } while (reader.nextIsNumber());
  }
  return true;
}

// Each tag must be svg, path, their closing tags, or a "?" or "!" declaration. Any other element,
// such as a group, rejects the whole document.
std::optional<SimpleSvg> parseSimpleSvg(std::string_view document) {
  const std::string text(document);
  // Group 1 is the tag name and group 2 is everything up to ">". A self-closing "/" falls into
  // group 2.
  const std::regex elementPattern("<\\s*([a-zA-Z!?/][^\\s>/]*)([^>]*)>");
  SimpleSvg svg;
  bool sawSvg = false;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), elementPattern); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1].str();
    // The leading space makes sure the first attribute is preceded by whitespace, as attribute()
    // requires.
    const std::string element = " " + (*it)[2].str();
    if (name == "/svg" || name == "/path" || name.starts_with('?') || name.starts_with('!')) continue;
    if (name == "svg") {
      const std::optional<std::string> viewBox = attribute(element, "viewBox");
      if (!viewBox) return std::nullopt;
      double x = 0, y = 0, width = 0, height = 0;
      // The four numbers must be separated by whitespace, so "0,0,16,16" is rejected. A positive
      // size keeps the divisions in drawSimpleSvg finite.
      if (std::sscanf(viewBox->c_str(), "%lf %lf %lf %lf", &x, &y, &width, &height) != 4 || width <= 0 ||
          height <= 0) {
        return std::nullopt;
      }
      svg.viewBox = Rect{Point{x, y}, Size{width, height}};
      sawSvg = true;
    } else if (name == "path") {
      // Paths that set their own paint, opacity or transform are beyond this reader.
      for (const char* unsupported : {"transform", "opacity", "fill-opacity", "stroke", "style", "clip-path", "mask"}) {
        if (attribute(element, unsupported)) return std::nullopt;
      }
      const std::optional<std::string> fill = attribute(element, "fill");
      // A missing fill, or "currentColor", is accepted. Any other fill rejects the document.
      if (fill && *fill != "currentColor") return std::nullopt;
      const std::optional<std::string> data = attribute(element, "d");
      if (!data) return std::nullopt;
      const std::optional<std::string> rule = attribute(element, "fill-rule");
      svg.paths.push_back(SvgPathElement{*data, rule && *rule == "evenodd"});
    } else {
      return std::nullopt;
    }
  }
  if (!sawSvg || svg.paths.empty()) return std::nullopt;
  return svg;
}

// Maps the view box onto the box, so a viewBox of "0 0 16 16" drawn into a 32 by 32 box at
// (100,50) sends (8,8) to (116,66). Unequal aspect ratios stretch the icon. The source colour is
// whatever the caller has set.
void drawSimpleSvg(cairo_t* cairo, const SimpleSvg& svg, const Rect& box) {
  cairo_save(cairo);
  cairo_translate(cairo, box.origin.x, box.origin.y);
  cairo_scale(cairo, box.size.width / svg.viewBox.size.width, box.size.height / svg.viewBox.size.height);
  cairo_translate(cairo, -svg.viewBox.origin.x, -svg.viewBox.origin.y);
  for (const SvgPathElement& path : svg.paths) {
    // A fresh path for each element, so each one is filled alone with its own fill rule.
    cairo_new_path(cairo);
    // The result is ignored: for malformed data, whatever was read is still filled.
    appendSvgPathData(cairo, path.data);
    cairo_set_fill_rule(cairo, path.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cairo);
  }
  cairo_restore(cairo);
}

}  // namespace purrcast::ui::text
