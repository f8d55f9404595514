# Warnings and sanitizers applied to every project target through this interface library.
add_library(purrcast_options INTERFACE)
target_compile_options(purrcast_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(PURRCAST_WARNINGS_AS_ERRORS)
  target_compile_options(purrcast_options INTERFACE -Werror)
endif()
# GCC 12 at -O3 reports false -Wrestrict inside libstdc++'s `"text" + std::string` (GCC bug 105651),
# false -Wstringop-overflow and -Wstringop-overread when a vector of bytes grows by a range insert,
# and a false -Wdangling-pointer on a local that an inlined lambda captures by reference; all four
# stand in many files. Only the Release build drops the four: the other build types, CI's test
# build among them, keep the warnings and so still catch real cases.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(purrcast_options INTERFACE $<$<CONFIG:Release>:-Wno-restrict -Wno-dangling-pointer -Wno-stringop-overflow -Wno-stringop-overread>)
endif()
# GCC 12 reports false "maybe uninitialized" warnings inside <regex> and <optional> once sanitizer
# instrumentation is on; the ordinary build keeps the warning.
if(PURRCAST_SANITIZE OR PURRCAST_TSAN)
  target_compile_options(purrcast_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()
if(PURRCAST_SANITIZE)
  target_compile_options(purrcast_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(purrcast_options INTERFACE -fsanitize=address,undefined)
endif()
if(PURRCAST_TSAN)
  target_compile_options(purrcast_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(purrcast_options INTERFACE -fsanitize=thread)
endif()
target_include_directories(purrcast_options INTERFACE ${PROJECT_SOURCE_DIR})
