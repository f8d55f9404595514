#pragma once
// Folders of data the host reads (the scenarios, the audit's allow-list): named by a variable,
// else the source tree the program was built from, else where the package installs them.
#include <filesystem>
#include <string_view>

namespace purrcast::host {

// `environmentVariable` when set, else `name` in the source tree when it is there, else `name` in
// the installed data folder when it is there, else `name` relative to the working directory.
std::filesystem::path dataDirectory(std::string_view name, const char* environmentVariable);

}  // namespace purrcast::host
