/*
 * Matches string literals in C++ source text against the artwork catalogue's base names.
 * scanSource walks the text once, skipping comments and raw strings. It collects each ordinary
 * literal with the line it opens on, and rebuilds each line's code with literal contents emptied
 * to "". checkSource takes each literal shaped like an asset name and strips a "-white" suffix. A
 * name the catalogue holds is recorded as used; otherwise it is reported as missing when its line
 * is about images or it lies within edit distance 2 of a catalogue name. sourceFiles supplies the
 * .cpp and .h files, sorted.
 */
#include "tests/artwork/asset_name_scan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace purrcast::artwork::testing {
namespace {

// Marks a dark twin; it is stripped so a twin counts as its base name.
constexpr std::string_view darkSuffix = "-white";

bool looksLikeAssetName(const std::string& text) {
  // Only lower-case letters, digits, '-' and '_', starting with a letter or digit. So "fang" and
  // "premium-cat-4" match, while "Sunny", an empty literal or one holding an escape does not.
  static const std::regex pattern("[a-z0-9][a-z0-9_-]*");
  return std::regex_match(text, pattern);
}

std::string baseOf(const std::string& name) {
  // The strict greater-than keeps a bare "-white" unchanged instead of reducing it to an empty
  // base.
  if (name.size() > darkSuffix.size() && name.ends_with(darkSuffix)) {
    return name.substr(0, name.size() - darkSuffix.size());
  }
  return name;
}

// Levenshtein distance kept in two rows; for example, "fnag" to "fang" is 2 (two substitutions)
// and "cat-humid-okk" to "cat-humid-ok" is 1 (one deletion).
int editDistance(std::string_view a, std::string_view b) {
  std::vector<int> previous(b.size() + 1);
  std::vector<int> current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Cheapest of deletion, insertion, or substitution, which costs nothing when the characters
      // match.
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
    }
    // After the swap, previous holds row i. It ends holding row a.size(), or the initial row
    // 0..b.size() when a is empty.
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// A line about pictures: an Image("...") view named by a literal (not SystemImage, whose names are
// symbols; not Image(bitmap, "label"), whose text labels a decoded photo), or words the artwork
// code uses for picture names. Code lines hold each literal as "".
bool isImageLine(const std::string& line) {
  // Needs Image( at an identifier boundary with an emptied literal as the first argument. So
  // SystemImage("...") and Image(photo, "label") do not match.
  static const std::regex imageCall("(^|[^A-Za-z0-9_])Image\\s*\\(\\s*\"\"");
  if (std::regex_search(line, imageCall)) return true;
  std::string lower = line;
  // Characters are passed to tolower as unsigned char, since tolower on a negative char value is
  // undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Searched in the lowered line, so a name like catImageName matches through "catimage" and
  // "imagename".
  static const std::regex keywords("artwork|asset|glyph|imagename|catimage|forscheme");
  return std::regex_search(lower, keywords);
}

}  // namespace

ScannedSource scanSource(std::string_view text) {
  ScannedSource scanned;
  std::string code;
  int line = 1;
  // Every newline consumed anywhere must call this, so that codeLines index n-1 stays line n even
  // through multi-line comments and raw strings.
  const auto newLine = [&] {
    scanned.codeLines.push_back(code);
    code.clear();
    ++line;
  };
  std::size_t index = 0;
  while (index < text.size()) {
    const char c = text[index];
    const char next = index + 1 < text.size() ? text[index + 1] : '\0';
    if (c == '\n') {
      newLine();
      ++index;
    } else if (c == '/' && next == '/') {
      while (index < text.size() && text[index] != '\n') ++index;
    } else if (c == '/' && next == '*') {
      index += 2;
      while (index < text.size() && !(text[index] == '*' && index + 1 < text.size() && text[index + 1] == '/')) {
        if (text[index] == '\n') newLine();
        ++index;
      }
      index += 2;
    } else if (c == 'R' && next == '"' && (index == 0 || !std::isalnum(static_cast<unsigned char>(text[index - 1])))) {
      // Raw string: skip it whole, it holds no asset names by our convention.
      const std::size_t open = text.find('(', index);
      // With no opening parenthesis after R", the rest of the text is not scanned.
      if (open == std::string_view::npos) break;
      // The delimiter is the text between R" and the parenthesis; for example, R"x( ends at )x".
      const std::string terminator = ")" + std::string(text.substr(index + 2, open - index - 2)) + "\"";
      const std::size_t close = text.find(terminator, open);
      // A raw string with no terminator swallows the rest of the text.
      const std::size_t end = close == std::string_view::npos ? text.size() : close + terminator.size();
      for (std::size_t k = index; k < end; ++k) {
        if (text[k] == '\n') newLine();
      }
      index = end;
    } else if (c == '\'') {
      // Character literal (or digit separator): skip to the closing quote on this line.
      ++index;
      while (index < text.size() && text[index] != '\'' && text[index] != '\n') index += text[index] == '\\' ? 2 : 1;
      ++index;
      // The character's content is blanked in the code line, as string contents are.
      code += "' '";
    } else if (c == '"') {
      std::string literal;
      const int startLine = line;
      ++index;
      while (index < text.size() && text[index] != '"' && text[index] != '\n') {
        if (text[index] == '\\' && index + 1 < text.size()) {
          // Escapes stay as written: a literal holding one is never a picture name.
          literal += text.substr(index, 2);
          index += 2;
        } else {
          literal += text[index++];
        }
      }
      ++index;
      // Records the line where the literal opens; that line's code is what isImageLine checks.
      scanned.literals.push_back({literal, startLine});
      // The Image-call pattern looks for this empty pair.
      code += "\"\"";
    } else {
      code += c;
      ++index;
    }
  }
  // Flushes the last line, which has no newline after it; empty text still yields one code line.
  scanned.codeLines.push_back(code);
  return scanned;
}

void checkSource(std::string_view file, std::string_view text, const std::set<std::string>& baseNames,
                 AssetUse& result) {
  const ScannedSource scanned = scanSource(text);
  for (const StringLiteral& literal : scanned.literals) {
    // Literals not shaped like names are neither uses nor misses.
    if (!looksLikeAssetName(literal.text)) continue;
    const std::string base = baseOf(literal.text);
    // A known name counts as used on any line, about images or not.
    if (baseNames.contains(base)) {
      result.used.insert(base);
      continue;
    }
    const std::size_t lineIndex = static_cast<std::size_t>(literal.line - 1);
    const bool imageLine = lineIndex < scanned.codeLines.size() && isImageLine(scanned.codeLines[lineIndex]);
    // Only names holding '-', '_' or a digit can be near misses, so a plain word like "sun" never
    // is; "premium-cat-5" is 1 from "premium-cat-4".
    const bool shaped = base.find_first_of("-_0123456789") != std::string::npos;
    const bool nearMiss = shaped && std::any_of(baseNames.begin(), baseNames.end(), [&](const std::string& name) {
                            return editDistance(base, name) <= 2;
                          });
    // Either reason reports the literal as written, with any twin suffix kept.
    if (imageLine || nearMiss) result.missing.push_back({std::string(file), literal.line, literal.text});
  }
}

std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& root,
                                               const std::vector<std::string>& folders) {
  std::vector<std::filesystem::path> files;
  for (const std::string& folder : folders) {
    const std::filesystem::path directory = root / folder;
    std::error_code error;
    // Missing folders are skipped, and the error_code overloads report failures instead of
    // throwing.
    if (!std::filesystem::is_directory(directory, error)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error)) {
      const auto extension = entry.path().extension();
      if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
    }
  }
  // Sorting gives reports a stable order whatever order the directory iteration yields.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace purrcast::artwork::testing
