#pragma once

// Writes an office's candidate list into a copy of the Windows program: the
// shipped program file is the template, the list is the blob that
// compile-candidate-list writes. The list travels as the RT_RCDATA resource
// named CANDIDATE_LIST; stamping rebuilds the resource section around the new
// list and leaves every other resource and section as it was, then fixes what
// a loader or a verifier reads (data directories, section sizes, the image
// size, the checksum). The same inputs always give the same bytes, on Linux
// and on Windows.
//
// A template that is signed, that is not the program, or whose layout this
// does not know how to rewrite safely is refused with a fault, never patched
// on a guess: the office must be able to trust what it hands out.

#include "list_facts.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stamper {

// The image must stay well inside what 32-bit sizes and addresses hold; a
// list or a template beyond these is refused before it is read.
inline constexpr std::size_t kMaxListBytes = std::size_t{1} << 30;
inline constexpr std::size_t kMaxTemplateBytes = std::size_t{1} << 30;

using candidates::kListMagic;
using candidates::kListResourceName;

enum class FaultKind {
    // The template
    NotAProgramFile,       // no MZ and PE headers where Windows looks for them
    Damaged,               // headers or tables point outside the file
    NotX64Program,         // a PE file, but not a 64-bit x86 one
    NoList,                // no RT_RCDATA resource named CANDIDATE_LIST
    ListWithoutMagic,      // the resource is there but is not a list
    SeveralLists,          // the resource is there in more than one language
    Signed,                // a signature would be broken by any change
    SymbolTable,           // an unstripped file: the symbols lie after the sections
    Overlay,               // data after the last section
    SectionAfterResources, // a section after the resources that cannot be moved
    UnhandledLayout,       // anything else this does not rewrite safely
    // The list
    BlobWithoutMagic,
    TooLarge,
    // Files (stampFile)
    ReadFailed,
    NotRegularFile,   // a folder, a device or a pipe
    TemplateTooLarge, // more than kMaxTemplateBytes
    WriteFailed,
    OutputIsTemplate,
    OutputIsList,
};

struct Fault {
    FaultKind kind = FaultKind::NotAProgramFile;
    // Facts that go into both renderings as they are: a section name, an
    // offset, a path, the machine number.
    std::string details;
};

// One sentence for the build log, and one for the clerk.
std::string english(const Fault &fault);
std::string chinese(const Fault &fault);

struct StampResult {
    std::vector<std::uint8_t> program; // empty whenever fault is set
    std::optional<Fault> fault;
};

StampResult stampCandidateList(std::span<const std::uint8_t> program,
                               std::span<const std::uint8_t> list);

// Reads the template, stamps it and writes the result to output by way of a
// temporary file in output's folder, renamed into place once complete: on a
// fault nothing is written and an existing output is left as it was. The
// template is only read.
std::optional<Fault> stampFile(const std::filesystem::path &templatePath,
                               std::span<const std::uint8_t> list,
                               const std::filesystem::path &output);

// stampFile with the list read from listPath, which is refused before it is
// read if it is no regular file or larger than kMaxListBytes, and which the
// output may not replace either.
std::optional<Fault> stampListFile(const std::filesystem::path &templatePath,
                                   const std::filesystem::path &listPath,
                                   const std::filesystem::path &output);

// Reads a whole regular file of at most most bytes, or gives the fault:
// ReadFailed, NotRegularFile or tooLarge, with the path (or the size) in
// its details.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::optional<Fault> fault;
};
FileBytes readFile(const std::filesystem::path &path, std::size_t most, FaultKind tooLarge);

// The PE checksum of a program file, reckoned with its own checksum field
// taken as zero; peOffset is where its "PE\0\0" signature lies.
std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t peOffset);

} // namespace stamper
