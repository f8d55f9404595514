/*
 * Keeps typed values in the SQLite table suite_values, one row per key with a kind tag beside the
 * value, and turns rows back into Values for the typed reads. Reads decode a row by its kind tag,
 * so a row that is wrong, unparsable or over the bounds comes back absent rather than as an error.
 * Writes check every key and value against the bounds first, then run in one IMMEDIATE
 * transaction. The bounded write puts in a busy handler for one setAll call. Damage SQLite reports
 * along the way goes to detail::reportDamage.
 */
#include "store/suite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "store/suite_database.h"

namespace purrcast::store {
namespace {

using detail::Statement;

// Copied into a std::string because bindText takes one.
std::string kindTag(const Value& value) { return std::string(kindName(value)); }

// Keys travel through the typed JSON of dump and import, which carries UTF-8 text only.
bool isValidUtf8(std::string_view text) {
  // Serializing with the default strict error handler throws type_error on invalid UTF-8, so a
  // successful dump is the test.
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// Arrays are stored as JSON text.
std::string storedArrayText(const Value& value) {
  if (const auto* numbers = std::get_if<std::vector<std::int64_t>>(&value)) return nlohmann::json(*numbers).dump();
  // Strings go through the replace handler, so invalid UTF-8 inside an element is replaced instead
  // of throwing; the compact form is what valueProblem measures.
  return nlohmann::json(std::get<std::vector<std::string>>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Scalars count as zero elements, so the element bound only ever limits arrays.
std::size_t elementCount(const Value& value) {
  if (const auto* numbers = std::get_if<std::vector<std::int64_t>>(&value)) return numbers->size();
  if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) return texts->size();
  return 0;
}

// The length comes from sqlite3_column_bytes, so text with an embedded NUL is kept whole; an SQL
// NULL gives an empty view.
std::string_view columnText(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

// The value of a row (columns kind, value); none when it is not of its kind or beyond the bounds.
std::optional<Value> decodeRow(sqlite3_stmt* row) {
  // The kind tag picks the decoding, and the column's storage type must agree with it; "real" also
  // takes an integer column, read back as a double.
  if (sqlite3_column_type(row, 0) == SQLITE_NULL) return std::nullopt;
  const std::string_view kind = columnText(row, 0);
  int columnType = sqlite3_column_type(row, 1);
  if (kind == "integer" && columnType == SQLITE_INTEGER) return Value{std::int64_t{sqlite3_column_int64(row, 1)}};
  if (kind == "real" && (columnType == SQLITE_FLOAT || columnType == SQLITE_INTEGER)) {
    return Value{sqlite3_column_double(row, 1)};
  }
  // Any nonzero integer reads as true.
  if (kind == "boolean" && columnType == SQLITE_INTEGER) return Value{sqlite3_column_int64(row, 1) != 0};
  // The string and array kinds, and any mismatch left over, need a TEXT column from here on.
  if (columnType != SQLITE_TEXT) return std::nullopt;
  const std::string_view text = columnText(row, 1);
  // Measured before anything is copied, so an oversized row never becomes a std::string.
  if (text.size() > kMaximumValueBytes) return std::nullopt;
  if (kind == "string") return Value{std::string(text)};
  // A row that does not parse as its kind reads as absent.
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_array() || parsed.size() > kMaximumArrayElements) return std::nullopt;
  if (kind == "integers") {
    std::vector<std::int64_t> numbers;
    for (const auto& element : parsed) {
      // One element of the wrong type makes the whole row absent, not a shorter array.
      if (!element.is_number_integer()) return std::nullopt;
      numbers.push_back(element.get<std::int64_t>());
    }
    return Value{std::move(numbers)};
  }
  if (kind == "strings") {
    std::vector<std::string> texts;
    for (const auto& element : parsed) {
      if (!element.is_string()) return std::nullopt;
      texts.push_back(element.get<std::string>());
    }
    return Value{std::move(texts)};
  }
  return std::nullopt;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be bound.
bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bindValue(sqlite3_stmt* statement, int index, const Value& value) {
  // The cases follow Value's alternative order: 0 string, 1 integer, 2 real, 3 boolean stored as 1
  // or 0, then both array kinds stored as JSON text.
  switch (value.index()) {
    case 0: return bindText(statement, index, std::get<std::string>(value));
    case 1: return sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value)) == SQLITE_OK;
    case 2: return sqlite3_bind_double(statement, index, std::get<double>(value)) == SQLITE_OK;
    case 3: return sqlite3_bind_int64(statement, index, std::get<bool>(value) ? 1 : 0) == SQLITE_OK;
    default: return bindText(statement, index, storedArrayText(value));
  }
}

// SQLite's busy handler for a write with its own wait: sleeps in short steps so a stop request
// or the end of the wait is noticed within a few milliseconds.
struct BoundedWait {
  // A reference to the caller's wait, so it must outlive the write; gaveUp tells setAll that
  // giving up on the lock was the cause of failure.
  const Suite::WriteWait& wait;
  bool gaveUp = false;
};

// Returning 0 makes SQLite stop retrying and fail with SQLITE_BUSY. Attempts 0 to 4 sleep 1, 2, 4,
// 8 and 16 ms, and later attempts sleep 20 ms each. Every sleep is cut to the time left, so with 3
// ms left a 16 ms step sleeps 3 ms.
int waitWhileLocked(void* context, int attempt) {
  auto& waiting = *static_cast<BoundedWait*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (waiting.wait.stop.stop_requested() || now >= waiting.wait.until) {
    waiting.gaveUp = true;
    return 0;
  }
  const std::chrono::steady_clock::duration step = std::chrono::milliseconds(attempt < 5 ? 1 << attempt : 20);
  std::this_thread::sleep_for(std::min(step, waiting.wait.until - now));
  return 1;
}

}  // namespace

// Indexed by value.index(), so the order must match Value's alternatives.
std::string_view kindName(const Value& value) {
  static const std::string_view names[] = {"string", "integer", "real", "boolean", "integers", "strings"};
  return names[value.index()];
}

// The length is checked first, before isValidUtf8 copies the key; a 300-byte key gives "the key is
// 300 bytes long; at most 256".
std::string keyProblem(std::string_view key) {
  if (key.size() > kMaximumKeyBytes) {
    return "the key is " + std::to_string(key.size()) + " bytes long; at most " + std::to_string(kMaximumKeyBytes);
  }
  if (key.find('\0') != std::string_view::npos) return "the key contains a NUL character";
  if (!isValidUtf8(key)) return "the key is not valid UTF-8 text";
  return {};
}

// A string array is measured as its stored JSON text, quotes and commas included: {"a","b"} is
// stored as ["a","b"], 9 bytes.
std::string valueProblem(const Value& value) {
  std::size_t bytes = 0;
  if (const auto* text = std::get_if<std::string>(&value)) bytes = text->size();
  if (elementCount(value) > kMaximumArrayElements) {
    return std::to_string(elementCount(value)) + " elements; at most " + std::to_string(kMaximumArrayElements);
  }
  // Integers within the element bound always fit the byte bound; strings must be measured.
  if (std::holds_alternative<std::vector<std::string>>(value)) bytes = storedArrayText(value).size();
  if (bytes > kMaximumValueBytes) {
    return std::to_string(bytes) + " bytes; at most " + std::to_string(kMaximumValueBytes);
  }
  return {};
}

Suite::Suite(std::filesystem::path path, std::unique_ptr<Database> database)
    : path_(std::move(path)), database_(std::move(database)) {}

Suite::~Suite() = default;

// An overlong key cannot have been written, so it reads as absent without a query. The key is
// bound with its length, so NUL bytes inside it still match.
std::optional<Value> Suite::read(std::string_view key) const {
  if (key.size() > kMaximumKeyBytes) return std::nullopt;
  Statement statement(database_->handle, "SELECT kind, value FROM suite_values WHERE key = ?1");
  if (!statement) {
    if (detail::meansDamage(statement.prepared)) detail::reportDamage(path_, sqlite3_errmsg(database_->handle));
    return std::nullopt;
  }
  sqlite3_bind_text(statement.handle, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int step = sqlite3_step(statement.handle);
  // key is the primary key, so a second row never exists.
  if (step == SQLITE_ROW) return decodeRow(statement.handle);
  // A value too large to read (SQLITE_TOOBIG) reads as absent like any other; damage is told.
  if (detail::meansDamage(step)) detail::reportDamage(path_, sqlite3_errmsg(database_->handle));
  return std::nullopt;
}

std::optional<std::string> Suite::string(std::string_view key) const {
  auto value = read(key);
  if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
  return std::nullopt;
}

// 9.2233720368547758e18 is 2^63 as a double; casting at or beyond it would be undefined. So 1e19
// gives INT64_MAX, and -3.7 gives -3.
std::int64_t Suite::integer(std::string_view key) const {
  auto value = read(key);
  if (!value) return 0;
  if (auto* number = std::get_if<std::int64_t>(&*value)) return *number;
  if (auto* real = std::get_if<double>(&*value)) {
    // Truncate toward zero like a numeric conversion; values beyond the range saturate.
    if (std::isnan(*real)) return 0;
    if (*real >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (*real <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*real);
  }
  return 0;
}

double Suite::real(std::string_view key) const {
  auto value = read(key);
  if (!value) return 0.0;
  if (auto* real = std::get_if<double>(&*value)) return *real;
  if (auto* number = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*number);
  return 0.0;
}

bool Suite::boolean(std::string_view key) const {
  auto value = read(key);
  if (value && std::holds_alternative<bool>(*value)) return std::get<bool>(*value);
  return false;
}

std::optional<Value> Suite::object(std::string_view key) const { return read(key); }

std::optional<std::vector<std::int64_t>> Suite::integers(std::string_view key) const {
  auto value = read(key);
  if (value && std::holds_alternative<std::vector<std::int64_t>>(*value)) {
    return std::get<std::vector<std::int64_t>>(*value);
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> Suite::strings(std::string_view key) const {
  auto value = read(key);
  if (value && std::holds_alternative<std::vector<std::string>>(*value)) {
    return std::get<std::vector<std::string>>(*value);
  }
  return std::nullopt;
}

// Single writes go through setAll, so they are checked and committed the same way.
bool Suite::set(std::string_view key, const Value& value) { return setAll({{std::string(key), value}}); }

// Every entry is checked before BEGIN, so one bad entry leaves the store untouched. BEGIN
// IMMEDIATE takes the write lock up front, where any busy waiting happens. INSERT OR REPLACE on
// the primary key makes the later write win, and any failed bind or step rolls back the whole map.
bool Suite::setAll(const std::map<std::string, Value>& values) {
  for (const auto& [key, value] : values) {
    if (!keyProblem(key).empty() || !valueProblem(value).empty()) return false;
  }
  sqlite3* handle = database_->handle;
  if (!detail::execute(handle, "BEGIN IMMEDIATE")) return false;
  Statement statement(handle, "INSERT OR REPLACE INTO suite_values (key, kind, value) VALUES (?1, ?2, ?3)");
  bool ok = static_cast<bool>(statement);
  for (const auto& [key, value] : values) {
    if (!ok) break;
    sqlite3_reset(statement.handle);
    ok = bindText(statement.handle, 1, key) && bindText(statement.handle, 2, kindTag(value)) &&
         bindValue(statement.handle, 3, value) && sqlite3_step(statement.handle) == SQLITE_DONE;
  }
  if (ok && detail::execute(handle, "COMMIT")) return true;
  detail::execute(handle, "ROLLBACK");
  return false;
}

// An outer statement lists rowids in key order, and an inner one reads each row alone. A
// SQLITE_TOOBIG on one row then fails only that inner step and is counted absent. A key longer
// than kMaximumKeyBytes is counted absent too. Damage returns the counts gathered so far along
// with SQLite's message.
Suite::Scan Suite::forEach(const std::function<void(const std::string& key, const Value& value)>& visit) const {
  Scan scan;
  sqlite3* handle = database_->handle;
  // Row by row: a row too large to read fails only its own step, and the scan goes on.
  Statement rows(handle, "SELECT rowid FROM suite_values ORDER BY key");
  Statement row(handle, "SELECT kind, value, key FROM suite_values WHERE rowid = ?1");
  auto damaged = [&] {
    scan.damage = sqlite3_errmsg(handle);
    detail::reportDamage(path_, scan.damage);
    return scan;
  };
  if (!rows || !row) return damaged();
  // Any result other than ROW or DONE from the rowid list ends the scan as damage.
  for (int step; (step = sqlite3_step(rows.handle)) != SQLITE_DONE;) {
    if (step != SQLITE_ROW) return damaged();
    sqlite3_reset(row.handle);
    sqlite3_bind_int64(row.handle, 1, sqlite3_column_int64(rows.handle, 0));
    const int found = sqlite3_step(row.handle);
    if (detail::meansDamage(found)) return damaged();
    std::optional<Value> value;
    if (found == SQLITE_ROW && sqlite3_column_bytes(row.handle, 2) <= static_cast<int>(kMaximumKeyBytes)) {
      value = decodeRow(row.handle);
    }
    if (!value) {
      ++scan.absentRows;
      continue;
    }
    ++scan.values;
    visit(std::string(columnText(row.handle, 2)), *value);
  }
  return scan;
}

// sqlite3_busy_timeout replaces any busy handler. Calling it afterwards both restores the usual
// wait and removes the pointer to the local waiting before it goes out of scope.
Suite::WriteStatus Suite::setAll(const std::map<std::string, Value>& values, const WriteWait& wait) {
  BoundedWait waiting{wait};
  sqlite3_busy_handler(database_->handle, waitWhileLocked, &waiting);
  const bool written = setAll(values);
  sqlite3_busy_timeout(database_->handle, detail::kBusyTimeoutMilliseconds);
  if (written) return WriteStatus::written;
  return waiting.gaveUp ? WriteStatus::locked : WriteStatus::failed;
}

// Rows that read as absent are left out; damage appears only through reportDamage.
std::map<std::string, Value> Suite::all() const {
  std::map<std::string, Value> values;
  forEach([&values](const std::string& key, const Value& value) { values.emplace(key, value); });
  return values;
}

// quick_check answers a single "ok" row when the file is sound. Otherwise each line of each row is
// a finding; blank lines and lines starting "***" are skipped. The first two findings are kept,
// cut to 160 bytes each, and the rest are only counted: five findings give "f1; f2; and 3 more
// findings".
std::string Suite::damage() const {
  sqlite3* handle = database_->handle;
  Statement check(handle, "PRAGMA quick_check");
  if (!check) return sqlite3_errmsg(handle);
  // The check may list thousands of findings, several to a row: the first two say enough.
  std::vector<std::string> findings;
  std::size_t more = 0;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(check.handle)) == SQLITE_ROW) {
    const std::string_view answer = columnText(check.handle, 0);
    if (answer == "ok") return {};
    for (std::size_t start = 0; start < answer.size();) {
      const std::size_t end = std::min(answer.find('\n', start), answer.size());
      const std::string_view line = answer.substr(start, end - start);
      start = end + 1;
      if (line.empty() || line.starts_with("***")) continue;
      if (findings.size() < 2) findings.emplace_back(line.substr(0, 160));
      else ++more;
    }
  }
  // A check that stops with an error adds SQLite's message as one more finding.
  if (step != SQLITE_DONE) findings.emplace_back(sqlite3_errmsg(handle));
  std::string text;
  for (const auto& finding : findings) text += (text.empty() ? "" : "; ") + finding;
  if (more > 0) text += "; and " + std::to_string(more) + " more findings";
  return text.empty() ? "the check gave no answer" : text;
}

}  // namespace purrcast::store
