#pragma once
// Date and timer texts through ICU, in the manner of the platform's date formatter.
#include <string>
#include <string_view>

namespace purrcast::ui {

// Seconds since 1 January 1970 UTC.
using Date = double;

struct DateFormatContext {
  std::string locale = "en_US";  // ICU or BCP 47 form ("de_DE", "ja-JP")
  std::string timeZone = "UTC";  // IANA name; unknown names count as UTC
};

// The locale's short time style, e.g. "3:05 PM" (en_US) or "15:05" (de_DE).
std::string formatTimeShort(Date date, const DateFormatContext& context = {});
// The locale's best pattern for a skeleton of fields, e.g. "jm" -> "3:05 PM", "dMMMMy" ->
// "March 5, 2024".
std::string formatWithTemplate(Date date, std::string_view skeleton, const DateFormatContext& context = {});
// A fixed pattern, e.g. "ha" -> "3PM".
std::string formatWithPattern(Date date, std::string_view pattern, const DateFormatContext& context = {});

// Texts use plain spaces: the narrow and no-break spaces some locales put before "AM"/"PM"
// become " ", so that texts split and compare on spaces. Formatting failures give "".

// A count-down timer's text for the seconds remaining: "4:59", "1:02:03"; minutes keep counting
// past 59 when hours are not shown ("62:03"). Partial seconds round up so that "0:00" shows only
// at the end; negative or non-finite counts read "0:00".
std::string formatTimerText(double remainingSeconds, bool showsHours = true);

}  // namespace purrcast::ui
