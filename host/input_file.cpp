/*
 * Reads a named file into a string bounded by maximumBytes, refusing anything that fstat does not
 * report as a regular file before a single byte is read. Every failure throws a usage CommandError
 * that names the path and gives the reason, and a scope guard closes the descriptor on every exit,
 * thrown or returned.
 */
#include "host/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/host_options.h"

namespace purrcast::host {

std::string readInputFile(const std::string& path, std::size_t maximumBytes) {
  auto refuse = [&path](const std::string& why) {
    return CommandError(kUsage, "cannot read " + path + ": " + why);
  };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) throw refuse(std::strerror(errno));
  // Declared right after the open succeeds, so each throw below still closes the descriptor.
  struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throw refuse(std::strerror(errno));
  // fstat runs on the opened descriptor, so the file checked is the one read, even if the path is
  // replaced meanwhile.
  if (!S_ISREG(status.st_mode)) throw refuse("not a regular file");
  const auto tooLarge = [&](std::size_t bytes) {
    return refuse(std::to_string(bytes) + " bytes; at most " + std::to_string(maximumBytes));
  };
  if (static_cast<std::size_t>(status.st_size) > maximumBytes)
    throw tooLarge(static_cast<std::size_t>(status.st_size));
  // The file may grow while it is read: never read more than one byte past the bound.
  std::string contents(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t length = 0;
  while (length <= maximumBytes) {
    // When the file outgrows its stat size the buffer doubles, capped at maximumBytes + 1. With
    // st_size 0 and a bound of 10, sizes go 1, 2, 4, 8, 11.
    if (length == contents.size()) contents.resize(std::min(contents.size() * 2, maximumBytes + 1));
    const ssize_t got = ::read(descriptor, contents.data() + length, contents.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw refuse(std::strerror(errno));
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  // Only a file that grew after fstat can reach maximumBytes + 1 here.
  if (length > maximumBytes) throw tooLarge(length);
  contents.resize(length);
  return contents;
}

}  // namespace purrcast::host
