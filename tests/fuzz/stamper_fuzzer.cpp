// Any template must end in either a stamped program or a fault, never both,
// never a crash or a read outside it; a stamped program carries the checksum
// of its bytes, and stamping it again with the same list changes nothing.
//
// The input's last byte also sends some inputs through the files, as the
// command stamps: the template written to a file, or put where the path
// names no regular file or one beyond the bound, must give the same program
// or a fault, and leave nothing behind but the program it wrote.

#include "stamper/pe_image.h"
#include "stamper/stamper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kList = {'C', 'J', 'C', 'X', 'L', 'I', 'S', 'T',
                                         1,   0,   0,   0,   'f', 'u', 'z', 'z'};

void write(const fs::path &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

std::vector<fs::path> files(const fs::path &folder)
{
    std::vector<fs::path> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

enum class Kind { RegularFile, Pipe, Folder, TooLarge };

// The template as a path of the given kind, stamped as the command does.
void throughFiles(const std::uint8_t *data, std::size_t size, Kind kind)
{
    // A folder of the run's own, removed when the run ends.
    struct Folder {
        fs::path path = fs::temp_directory_path() /
                        ("stamper-fuzz-" + std::to_string(static_cast<long>(getpid())));
        Folder() { fs::create_directories(path); }
        ~Folder()
        {
            std::error_code error;
            fs::remove_all(path, error);
        }
    };
    static const Folder run;
    const fs::path &folder = run.path;
    const fs::path templatePath = folder / "template.exe";
    const fs::path listPath = folder / "list.bin";
    const fs::path output = folder / "out.exe";
    write(listPath, kList.data(), kList.size());
    switch (kind) {
    case Kind::RegularFile:
        write(templatePath, data, size);
        break;
    case Kind::Pipe:
        if (mkfifo(templatePath.c_str(), 0600) != 0)
            std::abort();
        break;
    case Kind::Folder:
        fs::create_directory(templatePath);
        break;
    case Kind::TooLarge:
        write(templatePath, data, size);
        fs::resize_file(templatePath, stamper::kMaxTemplateBytes + 1 + size);
        break;
    }
    const auto fault = stamper::stampListFile(templatePath, listPath, output);
    const auto expected = stamper::stampCandidateList({data, size}, kList);
    const std::vector<fs::path> left = files(folder);
    if (kind == Kind::RegularFile) {
        if (fault.has_value() != expected.fault.has_value())
            std::abort();
        if (!fault) {
            std::ifstream in(output, std::ios::binary);
            const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                                    std::istreambuf_iterator<char>());
            if (written != expected.program)
                std::abort();
        }
    } else {
        const stamper::FaultKind wanted = kind == Kind::TooLarge
                                              ? stamper::FaultKind::TemplateTooLarge
                                              : stamper::FaultKind::NotRegularFile;
        if (!fault || fault->kind != wanted)
            std::abort();
    }
    // Nothing but what was put there and the program, if one was written.
    std::vector<fs::path> wanted = {"list.bin", "template.exe"};
    if (!fault)
        wanted.insert(wanted.begin() + 1, "out.exe");
    if (left != wanted)
        std::abort();
    fs::remove_all(templatePath);
    fs::remove(output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 0) {
        switch (data[size - 1] % 16) {
        case 0:
            throughFiles(data, size, Kind::RegularFile);
            break;
        case 1:
            throughFiles(data, size, Kind::Pipe);
            return 0;
        case 2:
            throughFiles(data, size, Kind::Folder);
            return 0;
        case 3:
            throughFiles(data, size, Kind::TooLarge);
            return 0;
        default:
            break;
        }
    }
    const auto result = stamper::stampCandidateList({data, size}, kList);
    if (result.fault.has_value() == !result.program.empty())
        std::abort();
    if (result.fault) {
        if (stamper::english(*result.fault).empty() || stamper::chinese(*result.fault).empty())
            std::abort();
        return 0;
    }
    // Never more than the template and the list, laid out again.
    if (result.program.size() > 2 * (size + kList.size()) + (std::size_t{1} << 20))
        std::abort();
    const auto parsed = stamper::pe::parse(result.program);
    const auto *image = std::get_if<stamper::pe::Image>(&parsed);
    if (!image || stamper::get32(result.program, image->optionalAt + stamper::pe::kCheckSum) !=
                      stamper::peChecksum(result.program, image->peAt))
        std::abort();
    if (stamper::stampCandidateList(result.program, kList).program != result.program)
        std::abort();
    return 0;
}
