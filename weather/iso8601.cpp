/*
 * Parses an ISO 8601 timestamp into seconds since the Unix epoch in UTC. A small Cursor consumes
 * the text from left to right: each step takes either a fixed number of digits or one expected
 * character. Any mismatch, missing zone or trailing text makes the whole parse give none.
 */
#include "weather/iso8601.h"

#include <cctype>
#include <chrono>

namespace purrcast::weather {
namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Takes exactly count ASCII digits or nothing. On failure the text is left untouched, so the
  // caller can try another form.
  std::optional<int> digits(std::size_t count) {
    if (text_.size() < count) return std::nullopt;
    int value = 0;
    for (std::size_t index = 0; index < count; ++index) {
      const char c = text_[index];
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 10 + (c - '0');
    }
    text_.remove_prefix(count);
    return value;
  }
  bool take(char expected) {
    if (text_.empty() || text_.front() != expected) return false;
    text_.remove_prefix(1);
    return true;
  }
  std::optional<char> peek() const { return text_.empty() ? std::nullopt : std::optional<char>(text_.front()); }
  bool atEnd() const { return text_.empty(); }

 private:
  std::string_view text_;
};

}  // namespace

std::optional<Date> parseIso8601(std::string_view text) {
  Cursor cursor(text);
  const auto year = cursor.digits(4);
  if (!year || !cursor.take('-')) return std::nullopt;
  const auto month = cursor.digits(2);
  if (!month || !cursor.take('-')) return std::nullopt;
  const auto day = cursor.digits(2);
  // The date and time may be separated by T, t or a space.
  if (!day || !(cursor.take('T') || cursor.take('t') || cursor.take(' '))) return std::nullopt;
  const auto hour = cursor.digits(2);
  if (!hour || !cursor.take(':')) return std::nullopt;
  const auto minute = cursor.digits(2);
  if (!minute || !cursor.take(':')) return std::nullopt;
  const auto second = cursor.digits(2);
  if (!second) return std::nullopt;

  double fraction = 0;
  if (cursor.take('.')) {
    double scale = 0.1;
    bool any = false;
    // Takes any number of fraction digits, each worth a tenth of the one before, so ".25" adds
    // 0.25. A dot with no digits after it is rejected.
    while (const auto digit = cursor.digits(1)) {
      fraction += *digit * scale;
      scale /= 10;
      any = true;
    }
    if (!any) return std::nullopt;
  }

  int offsetSeconds = 0;
  if (cursor.take('Z') || cursor.take('z')) {
  } else if (const auto sign = cursor.peek(); sign == '+' || sign == '-') {
    cursor.take(*sign);
    const auto offsetHours = cursor.digits(2);
    if (!offsetHours) return std::nullopt;
    // The colon is optional, so both "+02:00" and "+0200" parse.
    cursor.take(':');
    const auto offsetMinutes = cursor.digits(2);
    if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) return std::nullopt;
    // The offset is subtracted below to reach UTC: "12:00:00+02:00" gives 10:00 UTC, and a
    // negative offset adds instead.
    offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (*sign == '-' ? -1 : 1);
  } else {
    return std::nullopt;  // a time without a zone is ambiguous
  }
  if (!cursor.atEnd()) return std::nullopt;

  const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // date.ok() rejects days that do not exist, such as February 30. A second of 60 is allowed for a
  // leap second.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  // sys_days counts days from 1970-01-01, so "1970-01-02T00:00:00Z" gives 86400.
  const auto days = std::chrono::sys_days{date}.time_since_epoch().count();
  const double seconds = static_cast<double>(days) * 86400.0 + *hour * 3600 + *minute * 60 + *second;
  return seconds + fraction - offsetSeconds;
}

}  // namespace purrcast::weather
