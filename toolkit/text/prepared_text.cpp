#include "toolkit/text/prepared_text.h"

#include <pango/pango.h>

#include <algorithm>
#include <string_view>

namespace purrcast::ui::text {
namespace {

constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC stands in for an inline symbol
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";           // U+2026, ends a text cut short
constexpr std::size_t kBytesPerCharacter = 4;                    // at most, in UTF-8

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The first bytes of `text` holding at most `characters` characters (0: all of it), and no
// more than four bytes for each, so that a run of stray continuation bytes is bounded too.
std::string_view leadingCharacters(std::string_view text, std::size_t characters) {
  if (characters == 0 || text.size() <= characters) return text;  // a character is at least a byte
  const std::size_t byteLimit = std::min(text.size(), characters * kBytesPerCharacter);
  std::size_t counted = 0;
  for (std::size_t index = 0; index < byteLimit; ++index) {
    if (!isContinuationByte(text[index]) && ++counted > characters) return text.substr(0, index);
  }
  return text.substr(0, byteLimit);
}

std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) { return !isContinuationByte(byte); }));
}

std::string validUtf8(std::string_view text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(repaired);
  g_free(repaired);
  return result;
}

// Characters that advance nothing: combining and enclosing marks, joiners, direction marks and
// other format characters.
bool drawsNothing(gunichar character) {
  if (pango_is_zero_width(character)) return true;
  switch (g_unichar_type(character)) {
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_FORMAT:
      return true;
    default:
      return false;
  }
}

// Where Pango starts a new paragraph: LF, CR, CR LF and U+2029. The separator's length in bytes, or 0.
std::size_t paragraphSeparatorLength(std::string_view text, std::size_t index) {
  if (text[index] == '\n') return 1;
  if (text[index] == '\r') return index + 1 < text.size() && text[index + 1] == '\n' ? 2 : 1;
  if (text.substr(index, 3) == "\xE2\x80\xA9") return 3;
  return 0;
}

// Pango lets a line break fall inside a character cluster in odd text (a combining mark after a
// space, a joiner between scripts, an emoji modifier after a hyphen), and its word-then-character
// wrapping then aborts the process on a line narrower than that cluster. Such text reaches us
// from the store and the weather service, so every break inside a cluster is switched off. Each
// inner position gets its own two-character range: over a longer range (even one covering only
// a cluster's inner positions) Pango brings back breaks inside it and aborts all the same.
// Ordinary text has no inner breaks.
void findUnbreakableClusters(PreparedText& prepared) {
  prepared.unbreakable.clear();
  const std::string& text = prepared.text;
  // In ASCII only CR LF forms a cluster, and no line may break inside it.
  if (std::all_of(text.begin(), text.end(),
                  [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
    return;
  const auto characters = static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
  const auto count = static_cast<std::size_t>(characters) + 1;
  // Clusters as the script tailoring sees them (Indic rules join more) and as the plain Unicode
  // rules do (the layout tailors item by item, so either may apply).
  std::vector<PangoLogAttr> tailored(count);
  std::vector<PangoLogAttr> plain(count);
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(),
                      tailored.data(), characters + 1);
  pango_default_break(text.data(), static_cast<int>(text.size()), nullptr, plain.data(), characters + 1);
  const char* previous = text.data();
  const char* current = g_utf8_next_char(previous);
  for (std::size_t index = 1; index < static_cast<std::size_t>(characters); ++index) {
    const char* next = g_utf8_next_char(current);
    if (!tailored[index].is_char_break || !plain[index].is_char_break) {
      prepared.unbreakable.emplace_back(static_cast<std::size_t>(previous - text.data()),
                                        static_cast<std::size_t>(next - text.data()));
    }
    previous = current;
    current = next;
  }
}

void appendEllipsis(PreparedText& prepared) {
  const std::size_t start = prepared.text.size();
  prepared.text += kEllipsis;
  ++prepared.characters;
  prepared.cut = true;
  if (!prepared.spans.empty() && prepared.spans.back().end == start &&
      prepared.spans.back().symbolName.empty()) {
    prepared.spans.back().end = prepared.text.size();
  } else {
    prepared.spans.push_back(StyledSpan{start, prepared.text.size(), {}, {}, {}});
  }
}

bool allEmpty(std::span<const TextRun> runs) {
  return std::all_of(runs.begin(), runs.end(),
                     [](const TextRun& run) { return run.text.empty() && run.symbolName.empty(); });
}

}  // namespace

std::size_t charactersToRead(std::size_t shown) {
  // Room for a dropped run after each of a line's worth of characters, not after every one of a
  // long text's: the read stays within a few hundred thousand characters.
  return shown + 1 + std::min<std::size_t>(shown + 1, 4096) * kMaximumInvisibleRun;
}

PreparedText prepareText(std::span<const TextRun> runs, TextBound bound) {
  PreparedText prepared;
  std::size_t paragraphs = 1;
  std::size_t invisibleRun = 0;
  const std::size_t readLimit = bound.characters == 0 ? 0 : charactersToRead(bound.characters);
  std::size_t read = 0;
  bool stopped = false;
  for (std::size_t runIndex = 0; runIndex < runs.size() && !stopped; ++runIndex) {
    const TextRun& run = runs[runIndex];
    const std::size_t start = prepared.text.size();
    if (!run.symbolName.empty()) {
      if (bound.characters != 0 && (prepared.characters >= bound.characters || read >= readLimit)) {
        prepared.cut = stopped = true;
        break;
      }
      prepared.text += kObjectReplacement;
      ++prepared.characters;
      ++read;
      invisibleRun = 0;
    } else {
      // Reading one character more than can be kept tells a cut from an exact fit.
      const std::string_view source =
          bound.characters == 0 ? std::string_view(run.text) : leadingCharacters(run.text, readLimit - read);
      if (runIndex + 1 < runs.size()) read += characterCount(source);
      const std::string piece = validUtf8(source);
      const std::string_view text = piece;
      for (std::size_t index = 0; index < text.size() && !stopped;) {
        if (bound.characters != 0 && prepared.characters >= bound.characters) {
          prepared.cut = stopped = true;
          break;
        }
        if (const std::size_t separator = paragraphSeparatorLength(text, index); separator > 0) {
          if (bound.paragraphs != 0 && paragraphs == bound.paragraphs) {
            // A break that ends the whole text hides nothing: it goes without an ellipsis.
            prepared.cut = index + separator < text.size() || source.size() < run.text.size() ||
                           !allEmpty(runs.subspan(runIndex + 1));
            stopped = true;
            break;
          }
          ++paragraphs;
          prepared.text.append(text.substr(index, separator));
          prepared.characters += separator == 2 ? 2 : 1;
          invisibleRun = 0;
          index += separator;
          continue;
        }
        const auto length =
            static_cast<std::size_t>(g_utf8_next_char(text.data() + index) - (text.data() + index));
        const bool invisible = drawsNothing(g_utf8_get_char(text.data() + index));
        invisibleRun = invisible ? invisibleRun + 1 : 0;
        if (invisibleRun <= kMaximumInvisibleRun) {
          prepared.text.append(text.substr(index, length));
          ++prepared.characters;
        }
        index += length;
      }
      // The budget ran out inside the run: what follows was never read.
      if (!stopped && source.size() < run.text.size()) prepared.cut = stopped = true;
    }
    if (prepared.text.size() > start) {
      prepared.spans.push_back(StyledSpan{start, prepared.text.size(), run.font, run.color, run.symbolName});
    }
  }
  if (prepared.cut) appendEllipsis(prepared);
  findUnbreakableClusters(prepared);
  return prepared;
}

PreparedText prefixOf(const PreparedText& prepared, std::size_t characters) {
  PreparedText prefix;
  const char* end = g_utf8_offset_to_pointer(prepared.text.data(), static_cast<glong>(characters));
  prefix.text = prepared.text.substr(0, static_cast<std::size_t>(end - prepared.text.data()));
  prefix.characters = characters;
  for (const StyledSpan& span : prepared.spans) {
    if (span.start >= prefix.text.size()) break;
    prefix.spans.push_back(span);
    prefix.spans.back().end = std::min(span.end, prefix.text.size());
  }
  appendEllipsis(prefix);
  findUnbreakableClusters(prefix);
  return prefix;
}

std::vector<TextRun> boundedRuns(std::span<const TextRun> runs, std::size_t characters) {
  std::vector<TextRun> bounded;
  std::size_t taken = 0;
  for (const TextRun& run : runs) {
    if (characters != 0 && taken >= characters) break;
    // A symbol's text is never shown.
    TextRun copy{{}, run.font, run.color, run.symbolName};
    if (run.symbolName.empty()) {
      copy.text = std::string(leadingCharacters(run.text, characters == 0 ? 0 : characters - taken));
      if (&run != &runs.back()) taken += characterCount(copy.text);
    } else {
      ++taken;
    }
    bounded.push_back(std::move(copy));
  }
  return bounded;
}

}  // namespace purrcast::ui::text
