/*
 * Makes a uniquely named directory under the system temp directory and points the store's groups
 * root at it for the object's lifetime. suite() opens the app group's container under that root.
 * The destructor clears the override before deleting the directory, so a later store call cannot
 * resolve into the removed tree.
 */
#pragma once
// A throwaway application-group root for one test, installed as the process's groups root.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "store/suite.h"

namespace purrcast::testing {

class TemporaryGroups {
 public:
  TemporaryGroups() {
    std::random_device device;
    // The process id plus a random word keeps parallel test processes, and successive fixtures in
    // one process, from sharing a root.
    root_ = std::filesystem::temp_directory_path() /
            ("purrcast-test-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(root_);
    store::setGroupsRoot(root_);
  }
  ~TemporaryGroups() {
    store::setGroupsRoot(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TemporaryGroups(const TemporaryGroups&) = delete;
  TemporaryGroups& operator=(const TemporaryGroups&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::shared_ptr<store::Suite> suite() const {
    return store::Suite::openCreatingContainer(store::kAppGroupIdentifier);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace purrcast::testing
