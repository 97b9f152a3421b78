/*
 * Puts files around the in-memory stamping: template and list are read whole, stampCandidateList
 * makes the new program from their bytes, and the result replaces the output. stampListFile reads
 * the list and hands its bytes to stampFile, which reads the template. The first fault ends the
 * work and is returned, so writing starts only with a complete stamped program in memory.
 */
#include "stamper.h"

#include "whole_file/whole_file.h"

#include <system_error>

namespace stamper {

namespace {

std::string shown(const std::filesystem::path &path)
{
    // u8string gives UTF-8 whatever the platform's native path encoding, and its bytes go
    // unchanged into the fault's details.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

FileBytes readFile(const std::filesystem::path &path, std::size_t most, FaultKind tooLarge)
{
    whole_file::Read read = whole_file::read(path, most);
    if (!read.fault)
        return {std::move(read.bytes), std::nullopt};
    switch (*read.fault) {
    case whole_file::ReadFault::NotRegularFile:
        return {{}, Fault{FaultKind::NotRegularFile, shown(path)}};
    case whole_file::ReadFault::TooLarge:
        return {{}, Fault{tooLarge, std::to_string(read.size) + " bytes"}};
    case whole_file::ReadFault::Unreadable:
        break;
    }
    return {{}, Fault{FaultKind::ReadFailed, shown(path)}};
}

std::optional<Fault> stampFile(const std::filesystem::path &templatePath,
                               std::span<const std::uint8_t> list,
                               const std::filesystem::path &output)
{
    std::error_code error;
    // Compares the files, not the spelling of the paths, so a link to the template is caught too.
    // An output that does not exist yet gives false and passes; the error code keeps that from
    // throwing.
    if (std::filesystem::equivalent(templatePath, output, error))
        return Fault{FaultKind::OutputIsTemplate, shown(output)};
    const FileBytes program =
        readFile(templatePath, kMaxTemplateBytes, FaultKind::TemplateTooLarge);
    if (program.fault)
        return program.fault;
    StampResult stamped = stampCandidateList(program.bytes, list);
    if (stamped.fault)
        return stamped.fault;
    // Written beside the output, so that the rename stays on one volume and
    // replaces the output in one step.
    if (!whole_file::write(output, stamped.program))
        return Fault{FaultKind::WriteFailed, shown(output)};
    return std::nullopt;
}

std::optional<Fault> stampListFile(const std::filesystem::path &templatePath,
                                   const std::filesystem::path &listPath,
                                   const std::filesystem::path &output)
{
    std::error_code error;
    // Compared here because stampFile gets only the list's bytes and cannot tell which file they
    // came from.
    if (std::filesystem::equivalent(listPath, output, error))
        return Fault{FaultKind::OutputIsList, shown(output)};
    const FileBytes list = readFile(listPath, kMaxListBytes, FaultKind::TooLarge);
    if (list.fault)
        return list.fault;
    return stampFile(templatePath, list.bytes, output);
}

} // namespace stamper
