#pragma once
// The bytes that end a line of text on this host. The streams write them
// themselves and every descriptor is binary, so no C runtime adds or drops
// a byte, whatever its text mode, and a short write counts real bytes.
// Known where each line ends, the copy is a store of one or two bytes.

#include <cstddef>

namespace platform {

struct LineEnd {
  char bytes[2];
  std::size_t length;
};
#if defined(_WIN32)
constexpr LineEnd line_end = {{'\r', '\n'}, 2};
#else
constexpr LineEnd line_end = {{'\n', '\0'}, 1};
#endif

}  // namespace platform
