#include "stamper.h"

#include <fstream>
#include <system_error>

namespace stamper {

namespace {

std::string shown(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

bool write(const std::filesystem::path &path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<Fault> stampFile(const std::filesystem::path &templatePath,
                               std::span<const std::uint8_t> list,
                               const std::filesystem::path &output)
{
    std::error_code error;
    if (std::filesystem::equivalent(templatePath, output, error))
        return Fault{FaultKind::OutputIsTemplate, shown(output)};
    const auto program = readFile(templatePath);
    if (!program)
        return Fault{FaultKind::ReadFailed, shown(templatePath)};
    StampResult stamped = stampCandidateList(*program, list);
    if (stamped.fault)
        return stamped.fault;

    // Written beside the output, so that the rename stays on one volume and
    // replaces the output in one step.
    std::filesystem::path partial = output;
    partial += ".partial";
    if (!write(partial, stamped.program)) {
        std::filesystem::remove(partial, error);
        return Fault{FaultKind::WriteFailed, shown(output)};
    }
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return Fault{FaultKind::WriteFailed, shown(output)};
    }
    return std::nullopt;
}

} // namespace stamper
