// libcsv's functions, as the checker calls them, forwarded to libcsv.dll
// beside the program once it is loaded (csv_library.h). Only the functions
// the checker uses are here; the linker names any other that a change
// starts to use.

#include "csv_library.h"

#include "whole_file/whole_file.h"

#include <csv.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <string>

namespace result_sheet::detail {
namespace {

struct Functions {
    decltype(&::csv_init) init = nullptr;
    decltype(&::csv_free) free = nullptr;
    decltype(&::csv_parse) parse = nullptr;
    decltype(&::csv_fini) fini = nullptr;
    decltype(&::csv_error) error = nullptr;
    decltype(&::csv_strerror) strerror = nullptr;
    decltype(&::csv_set_space_func) setSpaceFunc = nullptr;

    bool complete() const
    {
        return init && free && parse && fini && error && strerror && setSpaceFunc;
    }
};

std::wstring besideTheProgram(std::string_view file)
{
    const std::filesystem::path program = whole_file::runningProgram();
    if (program.empty())
        return {};
    return (program.parent_path() / std::wstring(file.begin(), file.end())).wstring();
}

template <typename Function> void find(HMODULE library, const char *name, Function &function)
{
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

Functions load()
{
    Functions functions;
    // By its full path, so that nothing but that file is looked at; the
    // system DLLs it imports come from the system folder, as the program
    // limits the search to it before anything else.
    const std::wstring path = besideTheProgram(kCsvLibraryFile);
    HMODULE library = path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, 0);
    if (!library)
        return functions;
    find(library, "csv_init", functions.init);
    find(library, "csv_free", functions.free);
    find(library, "csv_parse", functions.parse);
    find(library, "csv_fini", functions.fini);
    find(library, "csv_error", functions.error);
    find(library, "csv_strerror", functions.strerror);
    find(library, "csv_set_space_func", functions.setSpaceFunc);
    // Not freed: the checker may run again, and the program ends soon.
    return functions;
}

// Loaded once, on the first call, from whichever thread reads a list first.
const Functions &functions()
{
    static const Functions loaded = load();
    return loaded;
}

} // namespace

bool csvLibraryLoaded()
{
    return functions().complete();
}

} // namespace result_sheet::detail

using result_sheet::detail::functions;

extern "C" {

int csv_init(struct csv_parser *p, unsigned char options)
{
    return functions().init(p, options);
}

void csv_free(struct csv_parser *p)
{
    functions().free(p);
}

size_t csv_parse(struct csv_parser *p, const void *s, size_t len,
                 void (*cb1)(void *, size_t, void *), void (*cb2)(int, void *), void *data)
{
    return functions().parse(p, s, len, cb1, cb2, data);
}

int csv_fini(struct csv_parser *p, void (*cb1)(void *, size_t, void *), void (*cb2)(int, void *),
             void *data)
{
    return functions().fini(p, cb1, cb2, data);
}

int csv_error(struct csv_parser *p)
{
    return functions().error(p);
}

char *csv_strerror(int error)
{
    return functions().strerror(error);
}

void csv_set_space_func(struct csv_parser *p, int (*f)(unsigned char))
{
    functions().setSpaceFunc(p, f);
}
}
