/*
 * Wraps the Win32 and whole_file calls the office tool needs for text and files. Text crosses
 * between UTF-8 and UTF-16 here, and contents are read or written whole. Failures come back as an
 * empty optional or false; the reason for a failed read is found afterwards, by opening the path
 * again in whyUnreadable.
 */
#include "files.h"

#include "stamper/stamper.h"
#include "whole_file/whole_file.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace office {

std::wstring wide(std::string_view utf8)
{
    // Windows rejects a zero length as an error, so empty text is answered before the call.
    if (utf8.empty())
        return {};
    // The first call only measures. The explicit length keeps a terminator out of the count: the
    // three bytes of "名" give a size of 1.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

std::string utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::wstring &path)
{
    auto read = whole_file::read(path, stamper::kMaxTemplateBytes);
    if (read.fault)
        return std::nullopt;
    // A member is not moved implicitly on return; without std::move the bytes would be copied.
    return std::move(read.bytes);
}

result_sheet::FaultKind whyUnreadable(const std::wstring &path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // It opens now, so the cause has passed or lies beyond opening: only the general answer fits.
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return result_sheet::FaultKind::ListUnreadable;
    }
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return result_sheet::FaultKind::ListMissing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return result_sheet::FaultKind::ListLocked;
    default:
        return result_sheet::FaultKind::ListUnreadable;
    }
}

namespace {

std::optional<BY_HANDLE_FILE_INFORMATION> identity(const std::wstring &path)
{
    // Asking for no access and sharing everything lets a file be identified even while another
    // program holds it; backup semantics admits folders too.
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return ok ? std::optional(info) : std::nullopt;
}

} // namespace

bool sameFile(const std::wstring &a, const std::wstring &b)
{
    const auto x = identity(a);
    const auto y = identity(b);
    // An index is unique only within its volume, so the serial number is compared too. A path that
    // cannot be opened, such as a new output name, matches nothing.
    return x && y && x->dwVolumeSerialNumber == y->dwVolumeSerialNumber &&
           x->nFileIndexHigh == y->nFileIndexHigh && x->nFileIndexLow == y->nFileIndexLow;
}

bool writeWhole(const std::wstring &path, std::span<const std::uint8_t> bytes)
{
    return whole_file::write(path, bytes);
}

std::wstring toolPath()
{
    return whole_file::runningProgram().wstring();
}

std::wstring toolFolder()
{
    const std::wstring path = toolPath();
    // "C:\kit\tool.exe" has its last separator at 6, so 7 characters are kept: "C:\kit\". With no
    // separator, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

} // namespace office
