#pragma once
// The shared key-value suite: typed values in one SQLite file per application group, shared
// with the main application. Reads never fail: absent and wrong-kind values give the fallbacks.
#include <chrono>
#include <cstdint>
#include <filesystem>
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

// Root of the application-group containers: setGroupsRoot (the host's --groups), else
// $PURRCAST_GROUPS, else $XDG_DATA_HOME/purrcast/groups (~/.local/share/purrcast/groups).
std::filesystem::path groupsRoot();
void setGroupsRoot(std::optional<std::filesystem::path> root);
// The container of one group, <root>/<group>. The group identifier must be a plain name.
std::optional<std::filesystem::path> containerDirectory(std::string_view groupIdentifier);

class Suite {
 public:
  // The suite of a group, or nullptr ("no suite") when the group's container is missing or its
  // database cannot be used (unreadable, not a database, written by a newer schema). Creates the
  // database file inside an existing container, as the platform's suites do.
  static std::shared_ptr<Suite> open(std::string_view groupIdentifier);
  // As open(), but first creates the container: what installing the main application does. Used
  // by the host when it writes the store on the application's behalf.
  static std::shared_ptr<Suite> openCreatingContainer(std::string_view groupIdentifier);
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

  // Typed writes; each is atomic and the later write wins. Return false when the write failed.
  bool set(std::string_view key, const Value& value);
  bool setString(std::string_view key, std::string value) { return set(key, Value{std::move(value)}); }
  bool setInteger(std::string_view key, std::int64_t value) { return set(key, Value{value}); }
  bool setReal(std::string_view key, double value) { return set(key, Value{value}); }
  bool setBoolean(std::string_view key, bool value) { return set(key, Value{value}); }
  bool setIntegers(std::string_view key, std::vector<std::int64_t> value) { return set(key, Value{std::move(value)}); }
  bool setStrings(std::string_view key, std::vector<std::string> value) { return set(key, Value{std::move(value)}); }

  // Several writes in one transaction (all or nothing).
  bool setAll(const std::map<std::string, Value>& values);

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

  const std::filesystem::path& path() const { return path_; }

 private:
  struct Database;
  Suite(std::filesystem::path path, std::unique_ptr<Database> database);
  std::optional<Value> read(std::string_view key) const;

  std::filesystem::path path_;
  std::unique_ptr<Database> database_;
};

}  // namespace purrcast::store
