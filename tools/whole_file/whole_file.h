#pragma once

// Whole files as the office tools read and write them, on Linux and on
// Windows alike. A path may name anything, and the tools are given paths by
// hand: a folder, a pipe that never ends or blocks, a device such as
// /dev/zero, a file of gigabytes. Such a path is refused by what it is and by
// its size before a byte of it is read. A file is written by way of a new
// file of its own beside it, made exclusively under a name no one else holds,
// and renamed over the target once complete.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace whole_file {

enum class ReadFault {
    Unreadable,     // missing, not allowed, or an error while reading
    NotRegularFile, // a folder, a device, a pipe or a socket
    TooLarge,       // more than the bound given
};

struct Read {
    std::vector<std::uint8_t> bytes; // empty whenever fault is set
    std::optional<ReadFault> fault;
    std::uint64_t size = 0; // the file's size, also when it is too large
};

// The whole file, if it is a regular file of at most most bytes.
Read read(const std::filesystem::path &path, std::uint64_t most);

// Writes bytes to path through a temporary file in path's folder, created
// exclusively (never through a link or over a file of that name), then moved
// over path in one step; false on any failure, with the temporary file
// removed and path as it was.
bool write(const std::filesystem::path &path, std::span<const std::uint8_t> bytes);

// The running program's own file, by its full path, for what must be found
// beside it and for never writing over it; empty where the system cannot
// tell.
std::filesystem::path runningProgram();

} // namespace whole_file
