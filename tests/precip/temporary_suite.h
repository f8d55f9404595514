#pragma once
// A shared suite in a fresh temporary groups root, removed afterwards. Tests that touch the
// process-wide groups root must not run in parallel threads; each test binary runs them in turn.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "store/suite.h"

namespace purrcast::testing {

class TemporarySuite {
 public:
  explicit TemporarySuite(std::string group = std::string(store::kAppGroupIdentifier)) : group_(std::move(group)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "purrcast-suite-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    store::setGroupsRoot(root_);
    // As the main application does: readers never create the store.
    suite_ = store::Suite::openCreatingContainer(group_);
    if (!suite_) std::abort();
  }
  ~TemporarySuite() {
    suite_.reset();
    store::setGroupsRoot(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TemporarySuite(const TemporarySuite&) = delete;
  TemporarySuite& operator=(const TemporarySuite&) = delete;

  store::Suite& operator*() const { return *suite_; }
  store::Suite* operator->() const { return suite_.get(); }
  store::Suite* get() const { return suite_.get(); }
  const std::shared_ptr<store::Suite>& shared() const { return suite_; }
  const std::string& group() const { return group_; }

 private:
  std::string group_;
  std::filesystem::path root_;
  std::shared_ptr<store::Suite> suite_;
};

}  // namespace purrcast::testing
