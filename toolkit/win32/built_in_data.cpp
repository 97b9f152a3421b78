// Built-in data is an RCDATA resource of the program file, language neutral,
// which a copy of the program can have rewritten without being rebuilt.

#include "toolkit/built_in_data.h"

#include <windows.h>

#include <string>

namespace toolkit {

namespace detail {

// Resources are attached by the resource compiler, not registered.
void registerBuiltInData(std::u16string_view, std::span<const std::uint8_t>) {}

} // namespace detail

std::span<const std::uint8_t> builtInData(std::u16string_view name)
{
    const std::wstring resourceName(name.begin(), name.end());
    HRSRC resource = FindResourceW(nullptr, resourceName.c_str(), RT_RCDATA);
    if (!resource)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const DWORD size = SizeofResource(nullptr, resource);
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return {};
    return {static_cast<const std::uint8_t *>(bytes), size};
}

} // namespace toolkit
