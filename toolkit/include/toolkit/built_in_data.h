#pragma once

// Blocks of bytes built into the program file under a name, for data the
// program carries rather than reads: a resource of the program file on
// Windows, bytes linked into it elsewhere. toolkit_add_built_in_data() in
// toolkit/BuiltInData.cmake attaches a file to an executable.

#include <cstdint>
#include <span>
#include <string_view>

namespace toolkit {

// The bytes built in under the name, or none if nothing is. They stay in
// place until the program ends.
std::span<const std::uint8_t> builtInData(std::u16string_view name);

namespace detail {
// Called by the sources toolkit_add_built_in_data() generates, before main().
void registerBuiltInData(std::u16string_view name, std::span<const std::uint8_t> bytes);
} // namespace detail

} // namespace toolkit
