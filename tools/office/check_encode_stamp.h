#pragma once

// The three steps from a sheet to a program, each behind one function: the
// list checker, the list encoder and the resource stamper, with every fault
// in both renderings of the checker's one renderer. The tool itself
// (make_program.h, the window and the command) sees only these.

#include "list_format.h"
#include "result_sheet/result_sheet.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace office {

// A fault with both of its renderings: english as the build log prints it
// after "file:line: " (or "file: " for line 0), chinese as a whole sentence
// for the clerk, the line number in it.
struct Fault {
    int line = 0;
    std::string english;
    std::string chinese;
    result_sheet::Fault value; // the checker's own, for its report
};

struct CheckedList {
    std::vector<result_sheet::Row> rows; // empty whenever faults is not
    std::vector<Fault> faults;
    std::vector<Fault> warnings; // worth a look, but they keep no program from being written
};

CheckedList checkList(std::string_view bytes);
// The bytes of the list's file, or the fault that refuses it before they are
// read (the path names no regular file, or one too large to be a list);
// nothing if it cannot be read at all, which whyUnreadable tells apart.
struct ListFile {
    std::vector<std::uint8_t> bytes;
    std::optional<Fault> fault;
};
std::optional<ListFile> readList(const std::filesystem::path &path);

// A fault of the list's file as a whole: missing, locked, unreadable.
Fault listFault(result_sheet::FaultKind kind);

// Whether the help panel can show text as its telephone number.
std::optional<Fault> checkTelephone(std::string_view text);

// The build log's lines for the faults: "path:line: message", one a line,
// the first ones and then their number.
std::string buildLog(std::string_view path, const std::vector<Fault> &faults);

// The same for the clerk, in Chinese.
std::string clerksReport(const std::vector<Fault> &faults);

// The list as the program carries it, sealed, or why it cannot be (too many
// rows, a text too long, no memory). SealingCancelled goes through to the
// caller.
struct Encoded {
    std::vector<std::uint8_t> blob;
    std::optional<Fault> fault;
};
Encoded encodeList(const std::vector<result_sheet::Row> &rows, std::string_view telephone,
                   const candidates::SealingOptions &options = {});

struct Stamped {
    std::vector<std::uint8_t> program;
    std::optional<Fault> fault;
};
Stamped stampList(std::span<const std::uint8_t> templateProgram,
                  std::span<const std::uint8_t> blob);

} // namespace office
