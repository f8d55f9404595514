// Finding and opening a group's suite. The container belongs to the main application, so what
// lies inside it is not trusted: a symbolic link at Preferences/ or at the database is never
// followed, anything but a regular file is refused before SQLite opens it (a FIFO would block),
// and readers create and change nothing.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include "store/suite_database.h"

namespace purrcast::store {
namespace {

using detail::Statement;

std::mutex rootMutex;
std::optional<std::filesystem::path> rootOverride;

std::mutex damageMutex;
std::string firstDamage;

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char character : name) {
    if (character == '/' || character == '\\' || character == '\0') return false;
  }
  return true;
}

enum class Entry { missing, directory, regularFile, symbolicLink, other, unreadable };

// What is at path itself, without following a link there.
Entry entryAt(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Entry::missing : Entry::unreadable;
  if (S_ISLNK(status.st_mode)) return Entry::symbolicLink;
  if (S_ISDIR(status.st_mode)) return Entry::directory;
  if (S_ISREG(status.st_mode)) return Entry::regularFile;
  return Entry::other;
}

SuiteOpening failure(SuiteStatus status, std::string message) {
  return {nullptr, status, std::move(message)};
}

// A file URI for SQLite: everything but unreserved characters and '/' percent-encoded.
std::string fileUri(const std::filesystem::path& path, const char* query) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char character : path.string()) {
    if (std::isalnum(character) || std::strchr("/-._~", character)) {
      uri += static_cast<char>(character);
    } else {
      uri += '%';
      uri += hex[character >> 4];
      uri += hex[character & 15];
    }
  }
  return uri + query;
}

struct Connection {
  std::unique_ptr<Suite::Database> database = std::make_unique<Suite::Database>();
  int code = SQLITE_OK;  // the first failure of opening or probing, extended
  std::string error;     // SQLite's words for it
  int version = 0;
  bool hasTable = false;

  void fail(int failureCode) {
    code = failureCode;
    error = database->handle ? sqlite3_errmsg(database->handle) : sqlite3_errstr(failureCode);
  }
  bool ok() const { return code == SQLITE_OK; }
};

// Reading the schema version is the first access: a file that is not a database fails here.
void probe(Connection& connection) {
  sqlite3* handle = connection.database->handle;
  {
    Statement version(handle, "PRAGMA user_version");
    if (!version) return connection.fail(sqlite3_extended_errcode(handle));
    const int step = sqlite3_step(version.handle);
    if (step != SQLITE_ROW) return connection.fail(sqlite3_extended_errcode(handle));
    connection.version = sqlite3_column_int(version.handle, 0);
  }
  Statement table(handle, "SELECT 1 FROM suite_values LIMIT 1");
  if (!table) {
    // Without the table the statement cannot be prepared; any other failure is the file's.
    const int code = sqlite3_extended_errcode(handle);
    if (code != SQLITE_ERROR) connection.fail(code);
    return;
  }
  const int step = sqlite3_step(table.handle);
  if (step != SQLITE_ROW && step != SQLITE_DONE) return connection.fail(sqlite3_extended_errcode(handle));
  connection.hasTable = true;
}

Connection connect(const std::string& filename, int flags) {
  Connection connection;
  sqlite3* handle = nullptr;
  const int opened =
      sqlite3_open_v2(filename.c_str(), &handle,
                      flags | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI, nullptr);
  connection.database->handle = handle;
  if (opened != SQLITE_OK) {
    connection.fail(handle ? sqlite3_extended_errcode(handle) : opened);
    return connection;
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, detail::kBusyTimeoutMilliseconds);
  sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, detail::kLongestRowBytes);
  probe(connection);
  return connection;
}

// Reading without the right to write: SQLite needs the -shm file beside the database. When the
// directory is read-only and no writer left one, the file can only be read as immutable, which is
// sound when no -wal file holds changes that are not yet in the database.
Connection connectForReading(const std::filesystem::path& file) {
  Connection connection = connect(file.string(), SQLITE_OPEN_READWRITE);
  if (connection.ok() || !detail::meansNoPermission(connection.code)) return connection;
  connection = connect(file.string(), SQLITE_OPEN_READONLY);
  if (connection.ok() || !detail::meansNoPermission(connection.code)) return connection;
  if (entryAt(file.string() + "-wal") != Entry::missing) return connection;
  return connect(fileUri(file, "?immutable=1"), SQLITE_OPEN_READONLY);
}

struct Location {
  std::filesystem::path shown;        // as the user names it, for messages
  std::filesystem::path preferences;  // inside the container, its links resolved
  std::filesystem::path file;
};

// Where the database of a group lies. The root and the container are the caller's (their links
// are resolved); only what lies inside the container is checked link by link.
std::optional<Location> locate(std::string_view groupIdentifier) {
  const auto container = containerDirectory(groupIdentifier);
  if (!container) return std::nullopt;
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(*container, error);
  if (error) return std::nullopt;
  const std::string fileName = std::string(groupIdentifier) + ".sqlite";
  return Location{*Suite::databasePath(groupIdentifier), resolved / "Preferences",
                  resolved / "Preferences" / fileName};
}

// Checks Preferences/ and the file without following links; empty when the file can be opened.
std::optional<SuiteOpening> refusePath(const Location& location, bool fileMayBeMissing) {
  const std::string shown = location.shown.string();
  switch (entryAt(location.preferences)) {
    case Entry::directory:
      break;
    case Entry::missing:
      return failure(SuiteStatus::missing, "no shared suite at " + shown);
    case Entry::symbolicLink:
      return failure(SuiteStatus::symbolicLink, "the shared suite's directory " +
                                                    location.preferences.string() +
                                                    " is a symbolic link; it is not followed");
    case Entry::unreadable:
      return failure(SuiteStatus::unusable,
                     "cannot examine " + location.preferences.string() + ": " + std::strerror(errno));
    default:
      return failure(SuiteStatus::notASuite, location.preferences.string() + " is not a directory");
  }
  switch (entryAt(location.file)) {
    case Entry::regularFile:
      return std::nullopt;
    case Entry::missing:
      if (fileMayBeMissing) return std::nullopt;
      return failure(SuiteStatus::missing, "no shared suite at " + shown);
    case Entry::symbolicLink:
      return failure(SuiteStatus::symbolicLink,
                     "the shared suite " + shown + " is a symbolic link; it is not followed");
    case Entry::unreadable:
      return failure(SuiteStatus::unusable, "cannot examine " + shown + ": " + std::strerror(errno));
    default:
      return failure(SuiteStatus::notASuite, shown + " is not a regular file");
  }
}

SuiteOpening classify(Connection& connection, const Location& location, bool forWriting) {
  const std::string shown = location.shown.string();
  if (connection.ok()) {
    if (connection.version > detail::kSchemaVersion) {
      return failure(SuiteStatus::newerSchema,
                     "the shared suite " + shown + " was written by a newer version");
    }
    if (!connection.hasTable && !forWriting) {
      return failure(SuiteStatus::notASuite, shown + " is a database without the suite's table");
    }
    return {nullptr, SuiteStatus::available, {}};
  }
  const std::string because = " (" + connection.error + ")";
  if (connection.code == SQLITE_CANTOPEN_SYMLINK) {
    return failure(SuiteStatus::symbolicLink,
                   "the shared suite " + shown + " lies behind a symbolic link; it is not followed");
  }
  if ((connection.code & 0xff) == SQLITE_NOTADB)
    return failure(SuiteStatus::notASuite, shown + " is not a database");
  if (detail::meansDamage(connection.code)) {
    detail::reportDamage(location.shown, connection.error);
    return failure(SuiteStatus::damaged, "the shared suite " + shown + " is damaged" + because);
  }
  if (forWriting && detail::meansNoPermission(connection.code)) {
    return failure(SuiteStatus::readOnly, "the shared suite " + shown + " cannot be written" + because);
  }
  return failure(SuiteStatus::unusable, "cannot open the shared suite " + shown + because);
}

// Creates Preferences/ (not through a link), as installing the main application does.
std::optional<SuiteOpening> createPreferences(const Location& location) {
  if (entryAt(location.preferences) != Entry::missing) return std::nullopt;
  if (::mkdir(location.preferences.c_str(), 0755) == 0 || errno == EEXIST) return std::nullopt;
  const SuiteStatus status =
      errno == EACCES || errno == EROFS || errno == EPERM ? SuiteStatus::readOnly : SuiteStatus::unusable;
  return failure(status, "the shared suite " + location.shown.string() +
                             " cannot be written (cannot create " + location.preferences.string() + ": " +
                             std::strerror(errno) + ")");
}

// Makes a new or older file the current layout, in WAL mode so the main application can write
// while widgets read. Leaves the connection's first failure in it.
void prepareForWriting(Connection& connection) {
  sqlite3* handle = connection.database->handle;
  if (sqlite3_db_readonly(handle, "main") == 1) return connection.fail(SQLITE_READONLY);
  if (!detail::execute(handle, "PRAGMA journal_mode=WAL"))
    return connection.fail(sqlite3_extended_errcode(handle));
  if (!detail::execute(handle, "BEGIN IMMEDIATE")) return connection.fail(sqlite3_extended_errcode(handle));
  bool ready = true;
  if (connection.version < detail::kSchemaVersion || !connection.hasTable) {
    ready = detail::execute(handle,
                            "CREATE TABLE IF NOT EXISTS suite_values ("
                            " key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)") &&
            detail::execute(handle, "PRAGMA user_version = 1");
  }
  // Committing an empty transaction also proves the file and its directory can be written.
  if (ready && detail::execute(handle, "COMMIT")) {
    connection.hasTable = true;
    return;
  }
  const int code = sqlite3_extended_errcode(handle);
  detail::execute(handle, "ROLLBACK");
  connection.fail(code);
}

}  // namespace

void detail::reportDamage(const std::filesystem::path& path, const std::string& what) {
  std::lock_guard lock(damageMutex);
  if (firstDamage.empty()) firstDamage = "the shared suite " + path.string() + " is damaged (" + what + ")";
}

std::string takeReportedDamage() {
  std::lock_guard lock(damageMutex);
  return std::exchange(firstDamage, {});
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

struct SuiteOpener {
  static SuiteOpening made(Connection& connection, const Location& location) {
    return {std::shared_ptr<Suite>(new Suite(location.file, std::move(connection.database))),
            SuiteStatus::available,
            {}};
  }
};

std::shared_ptr<Suite> Suite::open(std::string_view groupIdentifier) {
  return openForReading(groupIdentifier).suite;
}

SuiteOpening Suite::openForReading(std::string_view groupIdentifier) {
  if (!isPlainName(groupIdentifier))
    return failure(SuiteStatus::unusable, "the group identifier is not a plain name");
  const auto location = locate(groupIdentifier);
  if (!location)
    return failure(SuiteStatus::missing, "no shared suite at " + databasePath(groupIdentifier)->string());
  if (auto refused = refusePath(*location, false)) return *refused;
  Connection connection = connectForReading(location->file);
  SuiteOpening opening = classify(connection, *location, false);
  if (opening.status != SuiteStatus::available) return opening;
  return SuiteOpener::made(connection, *location);
}

SuiteOpening Suite::openForWriting(std::string_view groupIdentifier) {
  if (!isPlainName(groupIdentifier))
    return failure(SuiteStatus::unusable, "the group identifier is not a plain name");
  std::error_code error;
  const auto container = containerDirectory(groupIdentifier);
  std::filesystem::create_directories(*container, error);
  const auto location = locate(groupIdentifier);
  if (!location) {
    return failure(error == std::errc::permission_denied || error == std::errc::read_only_file_system
                       ? SuiteStatus::readOnly
                       : SuiteStatus::unusable,
                   "cannot create the group's container " + container->string() + ": " +
                       (error ? error.message() : std::string("not a directory")));
  }
  if (auto refused = createPreferences(*location)) return *refused;
  if (auto refused = refusePath(*location, true)) return *refused;
  Connection connection = connect(location->file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (connection.ok() && connection.version <= detail::kSchemaVersion) prepareForWriting(connection);
  SuiteOpening opening = classify(connection, *location, true);
  if (opening.status != SuiteStatus::available) return opening;
  return SuiteOpener::made(connection, *location);
}

}  // namespace purrcast::store
