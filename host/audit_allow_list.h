#pragma once
// The audit's allow-list: findings accepted for a reason. Kept in the repository as JSON files
// (a file, or a folder of *.json files read in name order), each an array of entries:
//
//   {"check": "text-cut", "kind": "HermesWidget", "family": "systemMedium",
//    "scenario": ["welsh-village", "spanish-*"], "path": "*/Text[1]",
//    "reason": "the place label gives way to the readings"}
//
// Every field but "reason" is optional and holds a pattern ('*' any run of characters, '?' one)
// or a list of them; a finding is accepted by the first entry whose fields all match it. Fields:
// check, kind, family, scheme, mode, scenario, screen, path, text. The reason must say why.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace purrcast::host {

// What an entry is matched against: field name -> the finding's value.
using AllowListFields = std::map<std::string, std::string>;

struct AllowListEntry {
  std::map<std::string, std::vector<std::string>> patterns;
  std::string reason;
  std::string source;  // "file.json entry 3", for messages
  bool matches(const AllowListFields& fields) const;
};

class AllowList {
 public:
  // A file or a folder; a missing path is an empty list. A malformed file, an unknown field or an
  // entry without a reason is a usage error naming the file and the entry.
  static AllowList load(const std::filesystem::path& path);
  static AllowList parse(const std::string& text, const std::string& source);

  // The entry that accepts the finding, or nullptr.
  const AllowListEntry* accepting(const AllowListFields& fields) const;
  const std::vector<AllowListEntry>& entries() const { return entries_; }

 private:
  std::vector<AllowListEntry> entries_;
};

// '*' matches any run of characters (also none), '?' any one byte; everything else itself.
bool globMatches(std::string_view pattern, std::string_view text);

}  // namespace purrcast::host
