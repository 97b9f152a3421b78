// The tool as a command for scripts and tests:
//   生成查询程序.exe LIST.csv TELEPHONE OUT.exe [TEMPLATE.exe]
// Status 0 once OUT.exe is written whole (with any warnings on the error
// output), 1 with the faults on the error output as the build log prints
// them, the first hundred and then their number (nothing written), 2 for a
// wrong command line.
//
// The tool is a window program, so it has no console of its own: it writes to
// the output handles it was started with (a script's redirection or pipe),
// else to the console of the command prompt that started it. Text goes to a
// console as UTF-16, so Chinese shows in any code page, and to files and
// pipes as UTF-8.

#include "command.h"

#include "files.h"
#include "make_program.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <string>

namespace office {
namespace {

std::atomic<bool> interrupted{false};

// Ctrl+C and Ctrl+Break at the console: the sealing stops, nothing is
// written, and the command ends by its own return.
BOOL WINAPI interrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    interrupted = true;
    return TRUE;
}

class Output {
public:
    explicit Output(DWORD which)
    {
        handle_ = GetStdHandle(which);
        if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
            if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)
                handle_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        }
        DWORD mode = 0;
        console_ = handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
    }

    void write(const std::string &text) const
    {
        if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE || text.empty())
            return;
        DWORD done = 0;
        if (console_) {
            const std::wstring w = wide(text);
            WriteConsoleW(handle_, w.data(), static_cast<DWORD>(w.size()), &done, nullptr);
        } else {
            WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        }
    }

private:
    HANDLE handle_ = nullptr;
    bool console_ = false;

public:
    bool console() const { return console_; }
};

std::string plural(std::size_t n, const char *one)
{
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

} // namespace

int runCommand(int argc, wchar_t **argv)
{
    const Output out(STD_OUTPUT_HANDLE);
    const Output err(STD_ERROR_HANDLE);
    if (argc != 4 && argc != 5) {
        err.write("usage: " + utf8(argv[0]) + " LIST.csv TELEPHONE OUT.exe [TEMPLATE.exe]\n");
        return 2;
    }
    const std::wstring listPath = argv[1];
    const std::string telephone = utf8(argv[2]);
    const std::wstring outPath = argv[3];
    const std::wstring templatePath =
        argc == 5 ? std::wstring(argv[4]) : toolFolder() + kTemplateName;
    const std::string list = utf8(listPath);
    const std::string output = utf8(outPath);

    const auto file = readList(listPath);
    if (!file) {
        err.write(list + ": " + listFault(whyUnreadable(listPath)).english + "\n");
        return 1;
    }
    if (file->fault) {
        err.write(buildLog(list, {*file->fault}) + list + ": " + plural(1, "fault") + "; " +
                  output + " is not written\n");
        return 1;
    }
    const auto checked = check(
        std::string_view(reinterpret_cast<const char *>(file->bytes.data()), file->bytes.size()),
        telephone);
    if (!checked.faults.empty()) {
        err.write(buildLog(list, checked.faults) + list + ": " +
                  plural(checked.faults.size(), "fault") + "; " + output + " is not written\n");
        return 1;
    }

    const auto program = readFile(templatePath);
    if (!program) {
        err.write(utf8(templatePath) + ": the template program cannot be read\n");
        return 1;
    }
    if (sameFile(outPath, templatePath) || sameFile(outPath, toolPath()) ||
        sameFile(outPath, listPath)) {
        err.write(
            output +
            ": is the template, the tool or the list itself; write the new program elsewhere\n");
        return 1;
    }
    err.write(buildLog(list, checked.warnings));
    // Sealing takes a while: on a console it shows how far it has come.
    SetConsoleCtrlHandler(interrupt, TRUE);
    candidates::SealingOptions options;
    options.progress = [&](std::size_t sealed, std::size_t total) {
        if (err.console())
            err.write("\rsealing rows: " + std::to_string(sealed) + " of " + std::to_string(total) +
                      " (" + std::to_string(100 * sealed / total) + "%)");
        return !interrupted.load();
    };
    Stamped made;
    try {
        made = makeProgram(checked, telephone, *program, options);
        if (err.console())
            err.write("\n");
    } catch (const candidates::SealingCancelled &) {
        err.write("\n" + output + ": interrupted; nothing is written\n");
        return 130;
    }
    if (made.fault) {
        err.write(utf8(templatePath) + ": " + made.fault->english + "\n");
        return 1;
    }
    if (!writeWhole(outPath, made.program)) {
        err.write(output + ": cannot be written\n");
        return 1;
    }
    out.write(output + ": " + plural(checked.rows.size(), "row") + "\n");
    return 0;
}

} // namespace office
