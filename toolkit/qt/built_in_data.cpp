// The bytes are linked into the program file (built_in_data.cpp.in); the
// sources that carry them name them here while statics are made.

#include "toolkit/built_in_data.h"

#include <map>
#include <string>

namespace toolkit {

namespace {

std::map<std::u16string, std::span<const std::uint8_t>, std::less<>> &registry()
{
    static std::map<std::u16string, std::span<const std::uint8_t>, std::less<>> blocks;
    return blocks;
}

} // namespace

namespace detail {

void registerBuiltInData(std::u16string_view name, std::span<const std::uint8_t> bytes)
{
    registry().insert_or_assign(std::u16string(name), bytes);
}

} // namespace detail

std::span<const std::uint8_t> builtInData(std::u16string_view name)
{
    const auto found = registry().find(name);
    return found == registry().end() ? std::span<const std::uint8_t>() : found->second;
}

} // namespace toolkit
