#include "store/suite.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

namespace purrcast::store {
namespace {

// Bumped when the table layout changes; a file written by a newer layout is left alone.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMilliseconds = 5000;

std::mutex rootMutex;
std::optional<std::filesystem::path> rootOverride;

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char character : name) {
    if (character == '/' || character == '\\' || character == '\0') return false;
  }
  return true;
}

std::string kindTag(const Value& value) {
  switch (value.index()) {
    case 0: return "string";
    case 1: return "integer";
    case 2: return "real";
    case 3: return "boolean";
    case 4: return "integers";
    default: return "strings";
  }
}

struct Statement {
  sqlite3_stmt* handle = nullptr;
  Statement(sqlite3* database, const char* sql) { sqlite3_prepare_v2(database, sql, -1, &handle, nullptr); }
  ~Statement() { sqlite3_finalize(handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return handle != nullptr; }
};

std::optional<Value> decodeRow(sqlite3_stmt* row) {
  const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  if (kindText == nullptr) return std::nullopt;
  std::string_view kind(kindText);
  int columnType = sqlite3_column_type(row, 1);
  if (kind == "integer" && columnType == SQLITE_INTEGER) return Value{std::int64_t{sqlite3_column_int64(row, 1)}};
  if (kind == "real" && (columnType == SQLITE_FLOAT || columnType == SQLITE_INTEGER)) {
    return Value{sqlite3_column_double(row, 1)};
  }
  if (kind == "boolean" && columnType == SQLITE_INTEGER) return Value{sqlite3_column_int64(row, 1) != 0};
  if (columnType != SQLITE_TEXT) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                   static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
  if (kind == "string") return Value{std::move(text)};
  // Arrays are stored as JSON text; a row that does not parse as its kind reads as absent.
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_array()) return std::nullopt;
  if (kind == "integers") {
    std::vector<std::int64_t> numbers;
    for (const auto& element : parsed) {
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

bool bindValue(sqlite3_stmt* statement, int index, const Value& value) {
  int result = SQLITE_OK;
  switch (value.index()) {
    case 0: {
      const auto& text = std::get<std::string>(value);
      result = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case 1: result = sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value)); break;
    case 2: result = sqlite3_bind_double(statement, index, std::get<double>(value)); break;
    case 3: result = sqlite3_bind_int64(statement, index, std::get<bool>(value) ? 1 : 0); break;
    case 4: {
      std::string text = nlohmann::json(std::get<std::vector<std::int64_t>>(value)).dump();
      result = sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      std::string text = nlohmann::json(std::get<std::vector<std::string>>(value))
                             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      result = sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  return result == SQLITE_OK;
}

bool execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// SQLite's busy handler for a write with its own wait: sleeps in short steps so a stop request
// or the end of the wait is noticed within a few milliseconds.
struct BoundedWait {
  const Suite::WriteWait& wait;
  bool gaveUp = false;
};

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

struct Suite::Database {
  sqlite3* handle = nullptr;
  ~Database() { sqlite3_close_v2(handle); }
};

std::string_view kindName(const Value& value) {
  static const std::string_view names[] = {"string", "integer", "real", "boolean", "integers", "strings"};
  return names[value.index()];
}

std::filesystem::path groupsRoot() {
  {
    std::lock_guard lock(rootMutex);
    if (rootOverride) return *rootOverride;
  }
  if (const char* fromEnvironment = std::getenv("PURRCAST_GROUPS"); fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
    return std::filesystem::path(dataHome) / "purrcast" / "groups";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "purrcast" / "groups";
}

void setGroupsRoot(std::optional<std::filesystem::path> root) {
  std::lock_guard lock(rootMutex);
  rootOverride = std::move(root);
}

std::optional<std::filesystem::path> containerDirectory(std::string_view groupIdentifier) {
  if (!isPlainName(groupIdentifier)) return std::nullopt;
  return groupsRoot() / std::filesystem::path(std::string(groupIdentifier));
}

std::optional<std::filesystem::path> Suite::databasePath(std::string_view groupIdentifier) {
  auto container = containerDirectory(groupIdentifier);
  if (!container) return std::nullopt;
  return *container / "Preferences" / (std::string(groupIdentifier) + ".sqlite");
}

Suite::Suite(std::filesystem::path path, std::unique_ptr<Database> database)
    : path_(std::move(path)), database_(std::move(database)) {}

Suite::~Suite() = default;

std::shared_ptr<Suite> Suite::openCreatingContainer(std::string_view groupIdentifier) {
  auto container = containerDirectory(groupIdentifier);
  if (!container) return nullptr;
  std::error_code error;
  std::filesystem::create_directories(*container, error);
  return open(groupIdentifier);
}

std::shared_ptr<Suite> Suite::open(std::string_view groupIdentifier) {
  auto container = containerDirectory(groupIdentifier);
  auto path = databasePath(groupIdentifier);
  std::error_code error;
  if (!container || !path || !std::filesystem::is_directory(*container, error)) return nullptr;
  std::filesystem::create_directories(path->parent_path(), error);
  if (error) return nullptr;

  auto database = std::make_unique<Database>();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path->c_str(), &database->handle, flags, nullptr) != SQLITE_OK) return nullptr;
  sqlite3_busy_timeout(database->handle, kBusyTimeoutMilliseconds);

  // Reading the schema version is the first access: a file that is not a database fails here.
  int version = -1;
  {
    Statement statement(database->handle, "PRAGMA user_version");
    if (!statement || sqlite3_step(statement.handle) != SQLITE_ROW) return nullptr;
    version = sqlite3_column_int(statement.handle, 0);
  }
  if (version > kSchemaVersion) return nullptr;
  // WAL lets the main application write while widgets read, without readers seeing errors.
  if (!execute(database->handle, "PRAGMA journal_mode=WAL")) return nullptr;
  if (version < kSchemaVersion) {
    bool created = execute(database->handle, "BEGIN IMMEDIATE") &&
                   execute(database->handle,
                           "CREATE TABLE IF NOT EXISTS suite_values ("
                           " key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)") &&
                   execute(database->handle, "PRAGMA user_version = 1") && execute(database->handle, "COMMIT");
    if (!created) {
      execute(database->handle, "ROLLBACK");
      // Another process may have created it meanwhile; accept the file if the table is there.
    }
  }
  Statement probe(database->handle, "SELECT 1 FROM suite_values LIMIT 1");
  if (!probe) return nullptr;
  int step = sqlite3_step(probe.handle);
  if (step != SQLITE_ROW && step != SQLITE_DONE) return nullptr;
  return std::shared_ptr<Suite>(new Suite(*path, std::move(database)));
}

std::optional<Value> Suite::read(std::string_view key) const {
  Statement statement(database_->handle, "SELECT kind, value FROM suite_values WHERE key = ?1");
  if (!statement) return std::nullopt;
  sqlite3_bind_text(statement.handle, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(statement.handle) != SQLITE_ROW) return std::nullopt;
  return decodeRow(statement.handle);
}

std::optional<std::string> Suite::string(std::string_view key) const {
  auto value = read(key);
  if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
  return std::nullopt;
}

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

bool Suite::set(std::string_view key, const Value& value) { return setAll({{std::string(key), value}}); }

bool Suite::setAll(const std::map<std::string, Value>& values) {
  sqlite3* handle = database_->handle;
  if (!execute(handle, "BEGIN IMMEDIATE")) return false;
  Statement statement(handle, "INSERT OR REPLACE INTO suite_values (key, kind, value) VALUES (?1, ?2, ?3)");
  bool ok = static_cast<bool>(statement);
  for (const auto& [key, value] : values) {
    if (!ok) break;
    std::string kind = kindTag(value);
    sqlite3_reset(statement.handle);
    ok = sqlite3_bind_text(statement.handle, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
             SQLITE_OK &&
         sqlite3_bind_text(statement.handle, 2, kind.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
         bindValue(statement.handle, 3, value) && sqlite3_step(statement.handle) == SQLITE_DONE;
  }
  if (ok && execute(handle, "COMMIT")) return true;
  execute(handle, "ROLLBACK");
  return false;
}

Suite::WriteStatus Suite::setAll(const std::map<std::string, Value>& values, const WriteWait& wait) {
  BoundedWait waiting{wait};
  sqlite3_busy_handler(database_->handle, waitWhileLocked, &waiting);
  const bool written = setAll(values);
  sqlite3_busy_timeout(database_->handle, kBusyTimeoutMilliseconds);
  if (written) return WriteStatus::written;
  return waiting.gaveUp ? WriteStatus::locked : WriteStatus::failed;
}

std::map<std::string, Value> Suite::all() const {
  std::map<std::string, Value> values;
  Statement statement(database_->handle, "SELECT kind, value, key FROM suite_values ORDER BY key");
  if (!statement) return values;
  while (sqlite3_step(statement.handle) == SQLITE_ROW) {
    auto value = decodeRow(statement.handle);
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement.handle, 2));
    if (value && key) values.emplace(key, std::move(*value));
  }
  return values;
}

}  // namespace purrcast::store
