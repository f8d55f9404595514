#pragma once
// A shared library opened at first use rather than at start-up, and kept for the life of the
// process, with its functions resolved by name. Callers link ${CMAKE_DL_LIBS}.
#include <dlfcn.h>

#include <string>
#include <utility>

namespace purrcast::system {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(std::string soname) : soname_(std::move(soname)) {
    // Never closed: the functions it gives out are used for as long as the process runs.
    handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* error = dlerror();
      problem_ = "could not load " + soname_ + (error != nullptr ? ": " + std::string(error) : "");
    }
  }

  // Sets `into` to the named function; false (and the first missing name kept as the problem)
  // when the library was not loaded or lacks it.
  template <class Function>
  bool resolve(const char* name, Function& into) {
    into = handle_ != nullptr ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
    if (into == nullptr && problem_.empty()) problem_ = soname_ + " lacks " + name;
    return into != nullptr;
  }

  // Empty while everything asked for was found.
  const std::string& problem() const { return problem_; }

 private:
  std::string soname_;
  void* handle_ = nullptr;
  std::string problem_;
};

}  // namespace purrcast::system
