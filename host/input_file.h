#pragma once
// Files named on the command line, read with their size bounded and without blocking.
#include <cstddef>
#include <string>

namespace purrcast::host {

// The contents of a regular file of at most maximumBytes. The file is opened without blocking
// and checked before anything is read, so a FIFO or a device (/dev/zero) is refused at once
// rather than waited on or read without end. Throws CommandError (bad input) naming the file.
std::string readInputFile(const std::string& path, std::size_t maximumBytes);

}  // namespace purrcast::host
