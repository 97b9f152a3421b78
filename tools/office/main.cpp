// The office tool: with arguments a command, without them the clerk's window.

#include "command.h"
#include "window.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The kit is unpacked wherever a clerk puts it, often a Downloads folder.
// The one DLL of its own, the CSV parser, is loaded by its full path beside
// the tool when a list is first read; every DLL loaded by name (the file
// dialogs load many) is looked for in the system folder only, so that a file
// planted beside the tool is never loaded. Without the Windows 7 update that
// brought SetDefaultDllDirectories, the current folder at least is dropped.
[[gnu::constructor(101)]] void restrictDllSearch()
{
    using SetDefaultDirectories = BOOL(WINAPI *)(DWORD);
    constexpr DWORD kSystemFolderOnly = 0x00000800; // LOAD_LIBRARY_SEARCH_SYSTEM32
    const auto setDefaultDirectories =
        reinterpret_cast<SetDefaultDirectories>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDirectories && setDefaultDirectories(kSystemFolderOnly))
        return;
    SetDllDirectoryW(L"");
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    return argc > 1 ? office::runCommand(argc, argv) : office::runWindow();
}
