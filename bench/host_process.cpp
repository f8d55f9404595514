/*
 * Runs a program as a child process in one of two ways. One polls the child to sample its private
 * dirty memory until it exits, then reads the kernel's usage totals; the other captures its
 * standard output through a shell pipe.
 */
#include "bench/host_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace purrcast::bench {
namespace {

// Sums every Private_Dirty line of the rollup. The 14-character label is skipped and stol stops at
// the unit, so "Private_Dirty: 1234 kB" adds 1234. An unreadable file, as once the process has
// gone, gives 0.
long privateDirtyKilobytes(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  long total = 0;
  while (std::getline(rollup, line)) {
    if (line.rfind("Private_Dirty:", 0) == 0) total += std::stol(line.substr(14));
  }
  return total;
}

}  // namespace

ProcessMemory runMeasured(const std::vector<std::string>& arguments) {
  // These point into the argument strings, so arguments must outlive the exec. execv does no PATH
  // search, so arguments[0] must be a path.
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ProcessMemory memory;
  std::fflush(stdout);  // or the child inherits and repeats what is still buffered
  std::cout.flush();
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return memory;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    // _exit skips the atexit handlers and stdio buffers inherited from the parent; the code 127
    // marks a failed exec.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    memory.footprintKilobytes = std::max(memory.footprintKilobytes, privateDirtyKilobytes(pid));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  memory.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A death by signal is reported as 128 plus the signal number, as shells do.
  memory.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  memory.peakResidentKilobytes = usage.ru_maxrss;
  memory.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return memory;
}

std::string runForOutput(const std::vector<std::string>& arguments) {
  std::string command;
  // Each argument is single-quoted for the shell that popen runs.
  for (const auto& argument : arguments) command += "'" + argument + "' ";
  std::fflush(stdout);
  std::cout.flush();
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
  }
  return output;
}

}  // namespace purrcast::bench
