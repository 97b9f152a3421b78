#pragma once

// Where the checker's CSV parser, libcsv, comes from. On Linux it is linked
// in. On Windows it is libcsv.dll, a file of its own beside the program, so
// that it can be replaced as its licence asks; the program does not import
// it, so that a tool copied without it, or started from inside the zip,
// still starts and can say what is missing. It is loaded the first time a
// list is read, from the program's own folder only: a DLL of that name
// anywhere else (the current folder, a folder on PATH) is never loaded.

#include <string_view>

namespace result_sheet::detail {

inline constexpr std::string_view kCsvLibraryFile = "libcsv.dll";

#ifdef _WIN32
// Whether libcsv.dll is loaded, loading it if it is not yet.
bool csvLibraryLoaded();
#else
constexpr bool csvLibraryLoaded()
{
    return true;
}
#endif

} // namespace result_sheet::detail
