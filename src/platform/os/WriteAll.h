#pragma once
// Writing a whole buffer to a file descriptor.

#include <string>

namespace tk {

// Writes every byte of `text` to `fd`, going on after short writes and
// interrupted calls; false on an error or a write that takes nothing.
bool WriteAll(int fd, const std::string& text);

} // namespace tk
