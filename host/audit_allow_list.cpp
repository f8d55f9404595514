/*
 * Loads the audit's allow-list from a JSON file or a folder of them, and finds the entry that
 * accepts a finding. parse checks every entry strictly and turns each malformed value into a usage
 * error that names the source and the 1-based entry number. load joins the files in sorted path
 * order, so the list keeps the same order from run to run. An entry matches when every field it
 * names is matched by one of its glob alternatives, and the earliest matching entry wins.
 */
#include "host/audit_allow_list.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/host_options.h"

namespace purrcast::host {
namespace {

// These are the fields an entry may constrain besides "reason"; parse refuses any other key.
constexpr std::array<std::string_view, 9> kFields = {"check", "kind",   "family", "scheme", "mode",
                                                     "scenario", "screen", "path",   "text"};

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) throw CommandError(kUsage, "cannot read the allow-list " + file.string());
  std::stringstream text;
  text << input.rdbuf();
  return text.str();
}

}  // namespace

// After a mismatch that follows a '*', the star is retried one character further into the text.
// For "a*c" against "abbc", the star is stored at 1, 'c' fails on 'b' twice (t=1, then t=2), and
// then 'c' matches at t=3.
bool globMatches(std::string_view pattern, std::string_view text) {
  // Iterative matching with one backtrack point: linear in practice, never exponential.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Once the text is used up, only trailing '*'s may remain, and they match nothing; so "ab*"
  // accepts "ab".
  return p == pattern.size();
}

bool AllowListEntry::matches(const AllowListFields& fields) const {
  for (const auto& [field, alternatives] : patterns) {
    const auto value = fields.find(field);
    // A field the finding lacks is matched as the empty string, so only patterns such as "*" can
    // accept it.
    const std::string_view text = value == fields.end() ? std::string_view() : std::string_view(value->second);
    if (std::none_of(alternatives.begin(), alternatives.end(),
                     [&](const std::string& pattern) { return globMatches(pattern, text); })) {
      return false;
    }
  }
  // An entry with no patterns matches every finding.
  return true;
}

AllowList AllowList::parse(const std::string& text, const std::string& source) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw CommandError(kUsage, source + ": not valid JSON: " + error.what());
  }
  if (!document.is_array()) throw CommandError(kUsage, source + ": the allow-list must be an array of entries");
  AllowList list;
  for (std::size_t index = 0; index < document.size(); ++index) {
    const auto& item = document[index];
    const std::string where = source + " entry " + std::to_string(index + 1);
    if (!item.is_object()) throw CommandError(kUsage, where + ": an entry is an object");
    AllowListEntry entry;
    entry.source = where;
    for (const auto& [field, value] : item.items()) {
      if (field == "reason") {
        if (!value.is_string()) throw CommandError(kUsage, where + ": \"reason\" must be a string");
        entry.reason = value.get<std::string>();
        continue;
      }
      if (std::find(kFields.begin(), kFields.end(), field) == kFields.end()) {
        throw CommandError(kUsage, where + ": unknown field \"" + field +
                                       "\"; valid: reason, check, kind, family, scheme, mode, scenario, screen, path, text");
      }
      std::vector<std::string> alternatives;
      // A string is one alternative. An array must be non-empty and all strings, so [] or [1] is
      // refused rather than matching nothing.
      if (value.is_string()) {
        alternatives.push_back(value.get<std::string>());
      } else if (value.is_array() && !value.empty() &&
                 std::all_of(value.begin(), value.end(), [](const nlohmann::json& one) { return one.is_string(); })) {
        for (const auto& one : value) alternatives.push_back(one.get<std::string>());
      } else {
        throw CommandError(kUsage, where + ": \"" + field + "\" must be a pattern or a list of patterns");
      }
      entry.patterns[field] = std::move(alternatives);
    }
    // A missing reason leaves `reason` empty, which all_of counts as blank. Every entry therefore
    // needs at least one non-space character of reason.
    const bool blank = std::all_of(entry.reason.begin(), entry.reason.end(),
                                   [](char character) { return std::isspace(static_cast<unsigned char>(character)); });
    if (blank) throw CommandError(kUsage, where + ": an accepted finding needs a reason");
    list.entries_.push_back(std::move(entry));
  }
  return list;
}

AllowList AllowList::load(const std::filesystem::path& path) {
  std::error_code error;
  // A path that does not exist, or that cannot be checked, gives an empty list.
  if (!std::filesystem::exists(path, error)) return {};
  // Anything that is not a directory is parsed as a single file, with its file name as the source
  // in messages.
  if (!std::filesystem::is_directory(path, error)) return parse(readWhole(path), path.filename().string());
  std::vector<std::filesystem::path> files;
  // A directory error ends the loop without throwing, and the files found before it are still
  // loaded. Only regular files ending in .json are taken.
  for (std::filesystem::directory_iterator walk(path, error), end; !error && walk != end; walk.increment(error)) {
    if (walk->path().extension() == ".json" && walk->is_regular_file(error)) files.push_back(walk->path());
  }
  // Sorting makes the entry order, and so which entry wins, independent of the order the directory
  // lists files in.
  std::sort(files.begin(), files.end());
  AllowList list;
  for (const auto& file : files) {
    AllowList part = parse(readWhole(file), file.filename().string());
    list.entries_.insert(list.entries_.end(), part.entries_.begin(), part.entries_.end());
  }
  return list;
}

// Entries are tried in list order, so an earlier, broader entry shadows later ones.
const AllowListEntry* AllowList::accepting(const AllowListFields& fields) const {
  for (const auto& entry : entries_) {
    if (entry.matches(fields)) return &entry;
  }
  return nullptr;
}

}  // namespace purrcast::host
