/*
 * Formats dates and timer texts through ICU. Each public date formatter passes to format(), which
 * gets an ICU DateFormat from a process-wide map keyed by locale, time zone, kind and pattern
 * text, building it on first use. It then formats under that entry's own lock and turns narrow and
 * no-break spaces into plain ones. A key whose formatter cannot be built caches null, so later
 * calls with that key return "" without trying again. formatTimerText does not use ICU and works
 * from whole seconds.
 */
#include "toolkit/text/date_format.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace purrcast::ui {
namespace {

enum class FormatKind { shortTime, skeleton, pattern };

// ICU formatters are not safe to use from two threads at once: each cached one has its own lock.
struct CachedFormatter {
  std::mutex mutex;
  std::unique_ptr<icu::DateFormat> formatter;  // null when the locale or pattern was unusable
};

using FormatterKey = std::tuple<std::string, std::string, FormatKind, std::string>;

// Turns BCP 47 hyphens into ICU underscores, so "ja-JP" becomes "ja_JP"; names already in ICU form
// pass unchanged.
icu::Locale localeFor(const std::string& name) {
  std::string icuName = name;
  for (char& character : icuName) {
    if (character == '-') character = '_';
  }
  return icu::Locale(icuName.c_str());
}

std::unique_ptr<icu::DateFormat> createFormatter(const FormatterKey& key) {
  const auto& [localeName, timeZoneName, kind, text] = key;
  const icu::Locale locale = localeFor(localeName);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> formatter;
  switch (kind) {
    case FormatKind::shortTime:
      formatter.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
      break;
    case FormatKind::skeleton: {
      std::unique_ptr<icu::DateTimePatternGenerator> generator(
          icu::DateTimePatternGenerator::createInstance(locale, status));
      if (U_FAILURE(status)) return nullptr;
      const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString::fromUTF8(text), status);
      if (U_FAILURE(status)) return nullptr;
      formatter = std::make_unique<icu::SimpleDateFormat>(best, locale, status);
      break;
    }
    case FormatKind::pattern:
      formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(text), locale, status);
      break;
  }
  // The status catches a pattern the SimpleDateFormat constructor rejected; the null check catches
  // a failed createTimeInstance, which reports no status.
  if (U_FAILURE(status) || formatter == nullptr) return nullptr;
  icu::TimeZone* timeZone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneName));
  // An unknown zone name gives ICU's unknown zone, which is replaced by UTC so every formatter has
  // a real zone; adoptTimeZone then takes ownership of the pointer.
  if (*timeZone == icu::TimeZone::getUnknown()) {
    delete timeZone;
    timeZone = icu::TimeZone::createTimeZone("UTC");
  }
  formatter->adoptTimeZone(timeZone);
  return formatter;
}

// The map lock is held while a new formatter is built, so two threads asking for the same new key
// build it only once. Entries are never erased, so the returned reference stays valid for the life
// of the process.
CachedFormatter& cachedFormatter(FormatterKey key) {
  static std::mutex mutex;
  static std::map<FormatterKey, std::unique_ptr<CachedFormatter>> formatters;
  std::lock_guard lock(mutex);
  auto [slot, inserted] = formatters.try_emplace(std::move(key));
  if (inserted) {
    slot->second = std::make_unique<CachedFormatter>();
    slot->second->formatter = createFormatter(slot->first);
  }
  return *slot->second;
}

std::string withPlainSpaces(const icu::UnicodeString& text) {
  icu::UnicodeString plain(text);
  plain.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(" "));
  plain.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), icu::UnicodeString(" "));
  std::string result;
  plain.toUTF8String(result);
  return result;
}

std::string format(Date date, const DateFormatContext& context, FormatKind kind, std::string_view text) {
  // NaN and infinite dates return "" before any cache lookup.
  if (!std::isfinite(date)) return "";
  CachedFormatter& cached = cachedFormatter(FormatterKey{context.locale, context.timeZone, kind, std::string(text)});
  if (cached.formatter == nullptr) return "";
  icu::UnicodeString formatted;
  {
    std::lock_guard lock(cached.mutex);
    // UDate counts milliseconds, so the seconds are scaled by 1000. Only this ICU call runs under
    // the entry lock; the space conversion happens after the lock is released.
    cached.formatter->format(static_cast<UDate>(date * 1000.0), formatted);
  }
  return withPlainSpaces(formatted);
}

// Pads only values below 10, so 7 becomes "07" and 42 stays "42". Callers pass values from 0 to
// 59.
std::string twoDigits(long long value) {
  return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

std::string formatTimeShort(Date date, const DateFormatContext& context) {
  return format(date, context, FormatKind::shortTime, "");
}

std::string formatWithTemplate(Date date, std::string_view skeleton, const DateFormatContext& context) {
  return format(date, context, FormatKind::skeleton, skeleton);
}

std::string formatWithPattern(Date date, std::string_view pattern, const DateFormatContext& context) {
  return format(date, context, FormatKind::pattern, pattern);
}

std::string formatTimerText(double remainingSeconds, bool showsHours) {
  // Ten years bounds the count so absurd inputs cannot overflow.
  constexpr double kLongest = 10.0 * 365 * 24 * 3600;
  long long total = 0;
  if (std::isfinite(remainingSeconds) && remainingSeconds > 0) {
    // The 1e-9 keeps float noise just above a whole count from rounding up: 59.0000000001 gives
    // 59, while 59.2 gives 60 and reads "1:00".
    total = static_cast<long long>(std::ceil(std::min(remainingSeconds, kLongest) - 1e-9));
  }
  const long long seconds = total % 60;
  // Hours appear only from 3600 up: 3723 gives "1:02:03" and 3599 gives "59:59". With showsHours
  // false, 3723 gives "62:03".
  if (showsHours && total >= 3600) {
    return std::to_string(total / 3600) + ":" + twoDigits(total / 60 % 60) + ":" + twoDigits(seconds);
  }
  return std::to_string(total / 60) + ":" + twoDigits(seconds);
}

}  // namespace purrcast::ui
