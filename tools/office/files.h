#pragma once

// Files as the office tool uses them on Windows: wide paths throughout, the
// template only ever opened for reading, and a new program written beside its
// final name and moved there whole, so no half-written .exe is ever left.

#include "result_sheet/result_sheet.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace office {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

// The template program, or nothing if it cannot be read or is no program's
// size.
std::optional<std::vector<std::uint8_t>> readFile(const std::wstring &path);

// Why readFile could not read path: ListMissing, ListLocked (open in a
// program that shares it with no one, as Excel and WPS open a sheet) or
// ListUnreadable.
result_sheet::FaultKind whyUnreadable(const std::wstring &path);

// Whether both paths name one existing file (by its volume and file index,
// so another spelling or a link of the same file counts too).
bool sameFile(const std::wstring &a, const std::wstring &b);

// Writes bytes to path through a temporary file of its own in the same
// folder, which is then moved over path; false, and nothing left behind, on
// any failure.
bool writeWhole(const std::wstring &path, std::span<const std::uint8_t> bytes);

std::wstring toolPath();

// The folder of the running tool, with a trailing backslash.
std::wstring toolFolder();

// The template program looked for beside the tool.
inline constexpr wchar_t kTemplateName[] = L"chengji-chaxun.exe";

} // namespace office
