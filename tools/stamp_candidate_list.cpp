// Office step: writes a compiled candidate list into a copy of the Windows
// program.
//
//   stamp-candidate-list TEMPLATE.exe LIST.bin OUT.exe
// Exit status 0 when OUT.exe is written; 1 with the fault on stderr, and
// nothing written, when it is not.

#include "stamper/stamper.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int run(const std::filesystem::path &templatePath, const std::filesystem::path &listPath,
        const std::filesystem::path &output)
{
    const auto show = [](const std::filesystem::path &path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    };
    const auto fail = [](const std::string &path, const stamper::Fault &fault) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), stamper::english(fault).c_str());
        return 1;
    };
    auto fault = stamper::stampListFile(templatePath, listPath, output);
    if (!fault)
        return 0;
    switch (fault->kind) {
    case stamper::FaultKind::BlobWithoutMagic:
    case stamper::FaultKind::TooLarge:
        return fail(show(listPath), *fault);
    case stamper::FaultKind::ReadFailed:
    case stamper::FaultKind::NotRegularFile:
    case stamper::FaultKind::WriteFailed:
    case stamper::FaultKind::OutputIsTemplate:
    case stamper::FaultKind::OutputIsList: {
        // The file's path goes first.
        const std::string path = fault->details;
        fault->details.clear();
        return fail(path, *fault);
    }
    default:
        return fail(show(templatePath), *fault);
    }
}

constexpr const char *kUsage = "usage: stamp-candidate-list TEMPLATE.exe LIST.bin OUT.exe\n";

} // namespace

#ifdef _WIN32
// Wide arguments, so that folder and file names in Chinese arrive intact.
int wmain(int argc, wchar_t **argv)
#else
int main(int argc, char **argv)
#endif
{
    if (argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return run(argv[1], argv[2], argv[3]);
}
