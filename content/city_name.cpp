/*
 * Picks the displayed place name out of a comma-separated stored name. displayCityName splits at
 * each comma and trims every piece with trimmed, which walks the UTF-8 code points through
 * nextCodePoint and tests them with the ICU whitespace property. It then returns the first piece
 * that is non-empty and does not start with a digit, according to startsWithDigit.
 */
#include "content/city_name.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

namespace purrcast {
namespace {

// The code point at offset, or a negative value for malformed UTF-8; advances offset.
UChar32 nextCodePoint(std::string_view text, std::size_t& offset) {
  // U8_NEXT reads one code point starting at index and moves index past it. ICU takes int32_t
  // offsets, so the size_t offset is narrowed for the call and widened back afterwards.
  UChar32 codePoint = 0;
  auto index = static_cast<int32_t>(offset);
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()), codePoint);
  offset = static_cast<std::size_t>(index);
  return codePoint;
}

bool isBlankOrLineBreak(UChar32 codePoint) {
  // A malformed sequence yields a negative value and counts as non-blank, so trimming stops at it
  // and keeps it in the piece.
  return codePoint >= 0 && (u_isUWhiteSpace(codePoint) != 0);
}

std::string_view trimmed(std::string_view piece) {
  // Leading.
  std::size_t start = 0;
  // Skips leading blanks one code point at a time and stops at the first non-blank, or at the end
  // of the piece.
  while (start < piece.size()) {
    std::size_t next = start;
    if (!isBlankOrLineBreak(nextCodePoint(piece, next))) break;
    start = next;
  }
  // Trailing: walk forward remembering the end of the last non-blank code point.
  std::size_t end = start;
  std::size_t offset = start;
  // For example, " Paris \n" gives start 1 and end 6, which returns "Paris". An all-blank piece
  // leaves end equal to start, so the result is empty.
  while (offset < piece.size()) {
    const UChar32 codePoint = nextCodePoint(piece, offset);
    if (!isBlankOrLineBreak(codePoint)) end = offset;
  }
  return piece.substr(start, end - start);
}

bool startsWithDigit(std::string_view piece) {
  std::size_t offset = 0;
  const UChar32 first = nextCodePoint(piece, offset);
  // Precondition: the piece is not empty, because U8_NEXT reads the first byte without checking
  // the length. The caller tests empty() before calling.
  return first >= 0 && u_isdigit(first) != 0;
}

}  // namespace

std::string displayCityName(std::string_view storedName) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = storedName.find(',', start);
    // With no comma found, the npos length makes substr take the rest of the string, so the last
    // piece is always pushed before the loop ends.
    pieces.push_back(trimmed(storedName.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // "75001, Paris, France" skips the postcode and returns "Paris". The && short-circuit keeps
  // startsWithDigit away from empty pieces.
  for (std::string_view piece : pieces) {
    if (!piece.empty() && !startsWithDigit(piece)) return std::string(piece);
  }
  // The loop above always pushes at least one piece, so front() exists. "123, 456" returns "123",
  // and an empty input returns "".
  return std::string(pieces.front());
}

}  // namespace purrcast
