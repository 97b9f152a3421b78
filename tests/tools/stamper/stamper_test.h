#pragma once

// What the stamper's tests share: the fixtures built for them and list blobs.

#include "stamper/stamper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stamper_test {

// A whole file, or nothing if it cannot be read.
inline std::optional<std::vector<std::uint8_t>> bytesOf(const std::filesystem::path &path)
{
    auto read =
        stamper::readFile(path, stamper::kMaxTemplateBytes, stamper::FaultKind::TemplateTooLarge);
    if (read.fault)
        return std::nullopt;
    return std::move(read.bytes);
}

inline std::vector<std::uint8_t> fixture(const std::string &name)
{
    auto bytes = bytesOf(std::string(FIXTURE_DIR) + "/" + name + ".exe");
    EXPECT_TRUE(bytes) << "no fixture " << name;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// A list blob of size bytes: the magic, then bytes that differ with seed.
inline std::vector<std::uint8_t> blob(std::size_t size, std::uint32_t seed = 1)
{
    std::vector<std::uint8_t> bytes(stamper::kListMagic.begin(), stamper::kListMagic.end());
    std::uint32_t state = seed * 2654435761u + 1;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    bytes.resize(size);
    return bytes;
}

} // namespace stamper_test
