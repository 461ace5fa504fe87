#pragma once
// What platform_posix.cpp and platform_wasi.cpp share besides the calls of
// platform.hpp (platform_posix_write.cpp defines it).

#include <cstdint>

namespace platform {

// Sets the length of a regular file, tried again when a signal interrupts.
int truncate_file(int fd, std::uint64_t length);

}  // namespace platform
