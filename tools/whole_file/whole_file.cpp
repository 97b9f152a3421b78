/*
 * Reads a regular file whole, up to a bound, and replaces a file by way of a temporary one, once
 * with Windows calls and once with POSIX ones. The public read opens the file and passes the
 * handle to an inner read, which checks type and size on that handle, so that the file checked is
 * the file read. write fills and flushes a new file in the target's folder and then renames it
 * over the target; a failure before the rename leaves the target alone. The path of the running
 * program is found here as well.
 */
#include "whole_file.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace whole_file {
namespace {

// A name beside path that no other writer picks: the target's own name, so
// that a leftover shows whose it is, then a random part.
std::filesystem::path temporaryBeside(const std::filesystem::path &path, std::mt19937_64 &random)
{
    // Without capitals, two names cannot differ by case alone, which matters on file systems that
    // ignore case.
    const std::string digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::filesystem::path::string_type name = path.filename().native();
    name += std::filesystem::path(".partial-").native();
    std::string suffix;
    for (int i = 0; i < 12; ++i)
        suffix += digits[random() % digits.size()];
    name += std::filesystem::path(suffix).native();
    return path.parent_path() / name;
}

std::mt19937_64 seeded()
{
    std::random_device device;
    // random_device gives 32 bits a call, so two calls fill the 64-bit seed.
    return std::mt19937_64((std::uint64_t{device()} << 32) ^ device());
}

// Bounds the search for a free temporary name, so that write gives up rather than looping for
// ever.
constexpr int kAttempts = 100;

#ifdef _WIN32

// 16 MiB a call, well inside the 32-bit count that ReadFile and WriteFile take.
constexpr std::size_t kChunk = std::size_t{1} << 24;

// The caller opens the file with read sharing only, so no other handle can write to it meanwhile
// and the size taken here is relied on to the end.
Read read(HANDLE file, std::uint64_t most)
{
    Read out;
    BY_HANDLE_FILE_INFORMATION info{};
    // A folder counts as a disk file too, hence the separate test of its attribute.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        out.fault = ReadFault::NotRegularFile;
        return out;
    }
    // The size comes in two 32-bit halves: high 1 and low 0 make 4 GiB.
    out.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (out.size > most) {
        out.fault = ReadFault::TooLarge;
        return out;
    }
    out.bytes.resize(static_cast<std::size_t>(out.size));
    std::size_t done = 0;
    while (done < out.bytes.size()) {
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min(out.bytes.size() - done, kChunk));
        // Success with no bytes means the end of the file. Ending before the expected size is
        // treated as a failed read below, and the partial bytes are dropped.
        if (!ReadFile(file, out.bytes.data() + done, want, &got, nullptr) || got == 0)
            break;
        done += got;
    }
    if (done != out.bytes.size()) {
        out.bytes.clear();
        out.fault = ReadFault::Unreadable;
    }
    return out;
}

#else

Read read(int file, std::uint64_t most)
{
    Read out;
    struct stat info {};
    if (fstat(file, &info) != 0) {
        out.fault = ReadFault::Unreadable;
        return out;
    }
    if (!S_ISREG(info.st_mode)) {
        out.fault = ReadFault::NotRegularFile;
        return out;
    }
    out.size = static_cast<std::uint64_t>(info.st_size);
    if (out.size > most) {
        out.fault = ReadFault::TooLarge;
        return out;
    }
    // The size the file had, then whatever it grew by while it was read,
    // up to one byte past the bound.
    out.bytes.resize(static_cast<std::size_t>(out.size));
    std::size_t done = 0;
    char more[1 << 16];
    for (;;) {
        // Once the expected size is filled, reading goes on into a side buffer to notice growth.
        // With a bound of 100 and a file of 100 bytes, one more byte is asked for: none means the
        // end, one makes 101 and the file too large.
        const bool atSize = done == out.bytes.size();
        const std::size_t room = atSize ? std::min<std::uint64_t>(sizeof more, most + 1 - done)
                                        : out.bytes.size() - done;
        void *into = atSize ? static_cast<void *>(more) : out.bytes.data() + done;
        const ssize_t got = ::read(file, into, room);
        // A signal interrupted the call before anything was read, so it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            out.bytes.clear();
            out.fault = ReadFault::Unreadable;
            return out;
        }
        if (got == 0)
            break;
        if (atSize)
            out.bytes.insert(out.bytes.end(), more, more + got);
        done += static_cast<std::size_t>(got);
        if (done > most)
            break;
    }
    // Cuts off the unfilled zeros if the file shrank while it was read; such a file is accepted at
    // the length actually read.
    out.bytes.resize(done);
    out.size = done;
    // The size reported is then one more than the bound, not the file's full size, as reading
    // stopped there.
    if (done > most) {
        out.bytes.clear();
        out.fault = ReadFault::TooLarge;
    }
    return out;
}

#endif

} // namespace

#ifdef _WIN32

std::filesystem::path runningProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A result as long as the buffer means the path was cut off: 260 returned for a buffer of
        // 260 leads to another try with 520. A shorter one is the length without the terminator.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

Read read(const std::filesystem::path &path, std::uint64_t most)
{
    // Backup semantics, so that a folder opens too and is named for what it is.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {.bytes = {}, .fault = ReadFault::Unreadable};
    Read out = read(file, most);
    CloseHandle(file);
    return out;
}

bool write(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    auto random = seeded();
    std::filesystem::path partial;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; i < kAttempts && file == INVALID_HANDLE_VALUE; ++i) {
        partial = temporaryBeside(path, random);
        // CREATE_NEW fails on any name that exists, a link among them.
        file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken is worth another try. Any other error, such as a missing
        // folder, would meet the next name too.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const auto want = static_cast<DWORD>(std::min(bytes.size() - done, kChunk));
        // A write may take fewer bytes than asked, so done moves on by what was written; no
        // progress ends the loop and counts as failure.
        if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr) || wrote == 0)
            break;
        done += wrote;
    }
    // Flushed before the rename, so that the target's name is not given to contents still waiting
    // in the cache.
    const bool written = done == bytes.size() && FlushFileBuffers(file);
    // Must come before the move: the handle shares nothing, so the file could not be renamed while
    // it is open.
    CloseHandle(file);
    if (written && MoveFileExW(partial.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Reached after a failed write, flush or move, to leave no partial file behind.
    DeleteFileW(partial.c_str());
    return false;
}

#else

std::filesystem::path runningProgram()
{
    std::error_code error;
    // On failure, as where /proc is not mounted, the error code keeps this from throwing and the
    // path comes back empty.
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

Read read(const std::filesystem::path &path, std::uint64_t most)
{
    // Not blocking, so that a pipe with no writer is opened, and refused,
    // at once.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return {.bytes = {}, .fault = ReadFault::Unreadable};
    Read out = read(file, most);
    ::close(file);
    return out;
}

bool write(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    auto random = seeded();
    std::filesystem::path partial;
    int file = -1;
    for (int i = 0; i < kAttempts && file < 0; ++i) {
        partial = temporaryBeside(path, random);
        // O_EXCL fails on any name that exists, a link among them, dangling
        // or not.
        file = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Tries again only if the name was taken, as another name cures nothing else.
        if (file < 0 && errno != EEXIST)
            return false;
    }
    if (file < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(file, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A short write is carried on from where it stopped; an error or no progress leaves done
        // short, which fails the test below.
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    const bool written = done == bytes.size() && ::fsync(file) == 0;
    // Closed in a statement of its own, so that the descriptor is released even if writing or
    // fsync failed. An error from close counts as failure, since some file systems report a lost
    // write only then.
    const bool closed = ::close(file) == 0;
    if (written && closed && std::rename(partial.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(partial.c_str());
    // The temporary file is gone by now, and the result is false whether or not removing it
    // worked.
    return false;
}

#endif

} // namespace whole_file
