// Request targets as sent: percent-decoding and the strict path and query rules.
#include "host/http_server.h"

namespace purrcast::host {
namespace {

// Checked before each insertion, so 32 distinct names are accepted and a 33rd is refused with 400.
constexpr std::size_t kMaximumQueryParameters = 32;

// Maps a hex digit of either case to 0–15; -1 marks any other character, which percentDecode
// treats as a malformed escape.
int hexValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// Visible ASCII only: a request target never holds spaces, controls or raw non-ASCII bytes.
bool isVisibleAscii(std::string_view text) {
  for (char character : text) {
    auto byte = static_cast<unsigned char>(character);
    // The bound 0x20 rejects space and every control byte; 0x7f rejects DEL and any byte with the
    // high bit set.
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

ParsedTarget refuse(int status, std::string message) {
  ParsedTarget refused;
  refused.errorStatus = status;
  refused.error = std::move(message);
  return refused;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    char character = text[index];
    if (character == '%') {
      // Both hex digits must exist: in "a%4", index 1 + 2 >= 3 fails, while "%41" at index 0
      // passes since 2 < 3.
      if (index + 2 >= text.size()) return std::nullopt;  // truncated escape
      int high = hexValue(text[index + 1]);
      int low = hexValue(text[index + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // For example "%41" gives 4 * 16 + 1 = 65, 'A'.
      char byte = static_cast<char>(high * 16 + low);
      if (byte == '\0') return std::nullopt;
      decoded += byte;
      // Skips the two hex digits. The decoded byte is never examined again, so "%2B" yields a
      // literal '+' even when plusIsSpace is set.
      index += 2;
    } else if (character == '+' && plusIsSpace) {
      decoded += ' ';
    } else {
      decoded += character;
    }
  }
  return decoded;
}

ParsedTarget parseRequestTarget(std::string_view target) {
  if (target.size() > kMaximumRequestBytes) return refuse(414, "the request target is longer than 8 KB");
  if (target.empty() || target.front() != '/' || !isVisibleAscii(target) ||
      target.find('#') != std::string_view::npos) {
    return refuse(400, "the request target must be a plain path");
  }
  ParsedTarget parsed;
  auto questionMark = target.find('?');
  // The path keeps '+' literal. With no '?', substr(0, npos) takes the whole target.
  auto path = percentDecode(target.substr(0, questionMark), false);
  if (!path) return refuse(400, "bad percent-encoding in the path");
  parsed.path = std::move(*path);
  if (questionMark == std::string_view::npos) return parsed;
  std::string_view query = target.substr(questionMark + 1);
  while (!query.empty()) {
    auto end = query.find('&');
    std::string_view piece = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
    // Empty pieces from "a=1&&b=2" or a trailing '&' are skipped and not counted toward the limit.
    if (piece.empty()) continue;
    auto equals = piece.find('=');
    auto name = percentDecode(piece.substr(0, equals), true);
    // A piece without '=' gets an empty value, so "?flag" becomes {"flag", ""}.
    auto value =
        percentDecode(equals == std::string_view::npos ? std::string_view{} : piece.substr(equals + 1), true);
    if (!name || !value) return refuse(400, "bad percent-encoding in the query");
    if (parsed.query.size() >= kMaximumQueryParameters) return refuse(400, "too many query parameters");
    // Names are compared after decoding, so "a" and "%61" clash. Once 32 names are held, a
    // repeated name is refused as too many rather than as a duplicate.
    if (!parsed.query.emplace(std::move(*name), std::move(*value)).second) {
      return refuse(400, "a query parameter is given twice");
    }
  }
  return parsed;
}

HttpResponse errorResponse(int status, std::string_view message) {
  HttpResponse response;
  response.status = status;
  response.body = std::string(message) + "\n";
  return response;
}

}  // namespace purrcast::host
