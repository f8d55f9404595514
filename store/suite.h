#pragma once
// The shared key-value suite: typed values in one SQLite file per application group, shared
// with the main application. Reads never fail: absent and wrong-kind values give the fallbacks.
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace purrcast::store {

inline constexpr std::string_view kAppGroupIdentifier = "group.com.m0rva.morva-weather.weather";

// The kinds a value keeps: string, integer, real, boolean, array of integers, array of strings.
using Value = std::variant<std::string, std::int64_t, double, bool, std::vector<std::int64_t>,
                           std::vector<std::string>>;

std::string_view kindName(const Value& value);

// Bounds on what the suite stores and returns, far above what the main application writes (its
// keys are short names, its longest string a place name, its longest array the minute bands of
// the next hour), so that no stored value can make a read slow or large. A stored value beyond
// them reads as absent; a write beyond them is refused.
inline constexpr std::size_t kMaximumKeyBytes = 256;
inline constexpr std::size_t kMaximumValueBytes = 64 * 1024;  // a string, or an array as stored
inline constexpr std::size_t kMaximumArrayElements = 1440;    // a day of minutes

// Why a key or a value cannot be written (a sentence), or empty when it can. Keys are UTF-8 text
// without NUL, as the main application's keys are.
std::string keyProblem(std::string_view key);
std::string valueProblem(const Value& value);

// Root of the application-group containers: setGroupsRoot (the host's --groups), else
// $PURRCAST_GROUPS, else $XDG_DATA_HOME/purrcast/groups (~/.local/share/purrcast/groups).
std::filesystem::path groupsRoot();
void setGroupsRoot(std::optional<std::filesystem::path> root);
// The container of one group, <root>/<group>. The group identifier must be a plain name.
std::optional<std::filesystem::path> containerDirectory(std::string_view groupIdentifier);

class Suite;

// Why a suite could not be opened; `available` when it was.
enum class SuiteStatus {
  available,
  missing,        // no container, no Preferences directory or no database file
  symbolicLink,   // Preferences/ or the database file is a symbolic link: never followed
  notASuite,      // not a regular file, not a database, or a database without the suite's table
  newerSchema,    // written by a newer version of the store
  damaged,        // SQLite reports the database damaged
  readOnly,       // (writers) the container or the file cannot be written
  unusable,       // anything else SQLite or the file system refused
};

struct SuiteOpening {
  std::shared_ptr<Suite> suite;  // set when status is available
  SuiteStatus status = SuiteStatus::missing;
  std::string message;  // a sentence naming the file and the reason, empty when available
};

class Suite {
 public:
  // The suite of a group for reading, or nullptr ("no suite"). Creates nothing and changes
  // nothing: a container without a store stays as it is. Never follows a symbolic link at
  // Preferences/ or at the file. Reads a read-only container. The connection can still write
  // when the file allows it (the refresh writes back through it).
  static std::shared_ptr<Suite> open(std::string_view groupIdentifier);
  static SuiteOpening openForReading(std::string_view groupIdentifier);
  // For writing: creates the container, Preferences/ and the database as installing the main
  // application does, and refuses a symbolic link, a read-only container or file, a newer schema.
  static SuiteOpening openForWriting(std::string_view groupIdentifier);
  static std::shared_ptr<Suite> openCreatingContainer(std::string_view groupIdentifier) {
    return openForWriting(groupIdentifier).suite;
  }
  static std::optional<std::filesystem::path> databasePath(std::string_view groupIdentifier);

  ~Suite();
  Suite(const Suite&) = delete;
  Suite& operator=(const Suite&) = delete;

  // Typed reads.
  std::optional<std::string> string(std::string_view key) const;  // none unless a string
  std::int64_t integer(std::string_view key) const;     // integer, or real truncated; else 0
  double real(std::string_view key) const;              // real or integer; else 0.0
  bool boolean(std::string_view key) const;             // boolean; else false
  std::optional<Value> object(std::string_view key) const;  // the stored value with its kind
  std::optional<std::vector<std::int64_t>> integers(std::string_view key) const;
  std::optional<std::vector<std::string>> strings(std::string_view key) const;

  // Typed writes; each is atomic and the later write wins. Return false when the write failed
  // or a key or value is beyond the bounds (see keyProblem, valueProblem).
  bool set(std::string_view key, const Value& value);
  bool setString(std::string_view key, std::string value) { return set(key, Value{std::move(value)}); }
  bool setInteger(std::string_view key, std::int64_t value) { return set(key, Value{value}); }
  bool setReal(std::string_view key, double value) { return set(key, Value{value}); }
  bool setBoolean(std::string_view key, bool value) { return set(key, Value{value}); }
  bool setIntegers(std::string_view key, std::vector<std::int64_t> value) { return set(key, Value{std::move(value)}); }
  bool setStrings(std::string_view key, std::vector<std::string> value) { return set(key, Value{std::move(value)}); }

  // Several writes in one transaction (all or nothing).
  bool setAll(const std::map<std::string, Value>& values);

  // Every value that reads as a value, in key order, one row at a time (keys kept whole, NUL
  // included). Rows that read as absent (another kind, beyond the bounds) are only counted.
  struct Scan {
    std::size_t values = 0;
    std::size_t absentRows = 0;
    std::string damage;  // what SQLite reported when the scan stopped early; empty when whole
  };
  Scan forEach(const std::function<void(const std::string& key, const Value& value)>& visit) const;
  // How long a write may wait for another writer to let go of the store: until a moment, or
  // until it is asked to stop, whichever comes first.
  struct WriteWait {
    std::chrono::steady_clock::time_point until;
    std::stop_token stop;
  };
  enum class WriteStatus { written, locked, failed };
  // setAll, but waiting for another writer's lock only as `wait` allows (instead of the usual
  // busy timeout); `locked` when it gave up waiting. Other users of this suite object wait the
  // same way while the call runs.
  WriteStatus setAll(const std::map<std::string, Value>& values, const WriteWait& wait);
  std::map<std::string, Value> all() const;

  // SQLite's check of the whole file: empty when sound, else what it found. Costs a read of the
  // whole file, so only commands that answer for the store call it, not the widgets.
  std::string damage() const;

  const std::filesystem::path& path() const { return path_; }

  struct Database;  // the SQLite connection; defined inside the store only

 private:
  friend struct SuiteOpener;
  Suite(std::filesystem::path path, std::unique_ptr<Database> database);
  std::optional<Value> read(std::string_view key) const;

  std::filesystem::path path_;
  std::unique_ptr<Database> database_;
};

// The first damage SQLite reported while this process read any suite (a malformed page, an I/O
// error), as a sentence naming the file; empty when none. The reads that met it took their
// fallbacks; the host says so when a command ends. Taking it clears it.
std::string takeReportedDamage();

}  // namespace purrcast::store
