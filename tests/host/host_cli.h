#pragma once
// The host driven as a user drives it: the real binary (PURRCAST_HOST_BINARY) with a fixed clock
// and a groups root of the test's own, its standard output and exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace purrcast::testing {

struct CommandRun {
  int exitCode = -1;
  std::string out;
};

class HostCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device device;
    groups_ = std::filesystem::temp_directory_path() / ("purrcast-cli-" + std::to_string(device()));
    std::filesystem::create_directories(groups_);
  }
  void TearDown() override { std::filesystem::remove_all(groups_); }

  // Runs the host with a fixed clock and this test's groups root; standard error is discarded
  // unless `withErrors`, when it is appended to the output. A run that hangs is killed by the
  // wrapper (exit code 124): after two minutes unless a test asks for less.
  CommandRun run(const std::string& arguments, bool withErrors = false,
                 const std::string& wrapper = "timeout 120") const {
    return runAt("1765000000", arguments, withErrors, wrapper);
  }
  // The same at another moment (`--now`: seconds since 1970 or an ISO 8601 date).
  CommandRun runAt(const std::string& now, const std::string& arguments, bool withErrors = false,
                   const std::string& wrapper = "timeout 120") const {
    std::string command = wrapper + " " + std::string(PURRCAST_HOST_BINARY) + " --groups '" + groups_.string() +
                          "' --now " + now + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    CommandRun result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.out.append(buffer.data(), got);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::filesystem::path groups_;
};

}  // namespace purrcast::testing
