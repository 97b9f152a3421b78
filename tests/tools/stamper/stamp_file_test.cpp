#include "stamper_test.h"

#include <filesystem>
#include <fstream>
#include <random>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace stamper;
using stamper_test::blob;
using stamper_test::bytesOf;
using stamper_test::fixture;

void write(const fs::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own per test, with the template in it.
class StampFile : public testing::Test {
protected:
    void SetUp() override
    {
        const auto *test = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("stamp-file-" + std::to_string(std::random_device()()) + "-" + test->name());
        fs::create_directories(folder);
        program = fixture("fixture");
        templatePath = folder / "模板.exe";
        write(templatePath, program);
    }

    void TearDown() override { fs::remove_all(folder); }

    std::vector<fs::path> files() const
    {
        std::vector<fs::path> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder, templatePath;
    std::vector<std::uint8_t> program;
};

TEST_F(StampFile, WritesTheStampedProgramAndLeavesTheTemplate)
{
    const auto list = blob(5000);
    const fs::path output = folder / "查询.exe";
    EXPECT_FALSE(stampFile(templatePath, list, output));
    EXPECT_TRUE(bytesOf(output) == stampCandidateList(program, list).program);
    EXPECT_TRUE(bytesOf(templatePath) == program);
    EXPECT_EQ(files(), (std::vector<fs::path>{"查询.exe", "模板.exe"}));
}

TEST_F(StampFile, ReplacesAnEarlierOutput)
{
    const fs::path output = folder / "out.exe";
    write(output, {1, 2, 3});
    EXPECT_FALSE(stampFile(templatePath, blob(64), output));
    EXPECT_TRUE(bytesOf(output) == stampCandidateList(program, blob(64)).program);
}

TEST_F(StampFile, WritesNothingOnAFault)
{
    const fs::path output = folder / "out.exe";
    const std::vector<std::uint8_t> notAList = {'n', 'o'};
    const auto fault = stampFile(templatePath, notAList, output);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::BlobWithoutMagic);
    EXPECT_EQ(files(), std::vector<fs::path>{"模板.exe"});

    // An earlier output stays as it was.
    write(output, {1, 2, 3});
    EXPECT_TRUE(stampFile(templatePath, notAList, output));
    EXPECT_TRUE(bytesOf(output) == (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(StampFile, NeverReplacesTheTemplate)
{
    const auto fault = stampFile(templatePath, blob(64), folder / "." / "模板.exe");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::OutputIsTemplate);
    EXPECT_TRUE(bytesOf(templatePath) == program);
    EXPECT_EQ(files(), std::vector<fs::path>{"模板.exe"});
}

TEST_F(StampFile, SaysWhatItCouldNotReadOrWrite)
{
    auto fault = stampFile(folder / "missing.exe", blob(64), folder / "out.exe");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::ReadFailed);
    EXPECT_NE(fault->details.find("missing.exe"), std::string::npos);

    fault = stampFile(templatePath, blob(64), folder / "no such folder" / "out.exe");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::WriteFailed);
    EXPECT_EQ(files(), std::vector<fs::path>{"模板.exe"});
}

// The temporary file is the stamper's own: a file or a link of the user's
// under the name it once used by rote is neither written nor followed nor
// removed, and nothing of its own is left.
TEST_F(StampFile, WritesThroughAFileOfItsOwnAlone)
{
    const fs::path output = folder / "out.exe";
    const fs::path victim = folder / "victim.txt";
    write(victim, {7, 7, 7});
    write(folder / "out.exe.partial", {1, 2, 3});
    EXPECT_FALSE(stampFile(templatePath, blob(64), output));
    EXPECT_TRUE(bytesOf(folder / "out.exe.partial") == (std::vector<std::uint8_t>{1, 2, 3}));

#ifndef _WIN32
    fs::remove(folder / "out.exe.partial");
    fs::create_symlink(victim, folder / "out.exe.partial");
#endif
    EXPECT_FALSE(stampFile(templatePath, blob(80), output));
    EXPECT_TRUE(bytesOf(victim) == (std::vector<std::uint8_t>{7, 7, 7}));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(folder / "out.exe.partial"));
#endif
    EXPECT_TRUE(bytesOf(output) == stampCandidateList(program, blob(80)).program);
    const auto left = files();
    EXPECT_EQ(left,
              (std::vector<fs::path>{"out.exe", "out.exe.partial", "victim.txt", "模板.exe"}));

    // A failed write removes what it made, and only that.
    fs::create_directory(folder / "taken.exe");
    const auto fault = stampFile(templatePath, blob(64), folder / "taken.exe");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::WriteFailed);
    auto expected = left;
    expected.insert(expected.begin() + 2, "taken.exe");
    EXPECT_EQ(files(), expected);
}

// Paths that name no file, or one too large, are refused before a byte of
// them is read: a pipe with no writer would block for ever, /dev/zero never
// ends. Each is named as the command names it.
TEST_F(StampFile, RefusesWhatIsNoRegularFileOrTooLarge)
{
    const fs::path output = folder / "out.exe";
    const fs::path list = folder / "list.bin";
    write(list, blob(64));
    std::vector<fs::path> notFiles = {folder};
#ifndef _WIN32
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    notFiles.push_back(folder / "pipe");
    notFiles.push_back("/dev/zero");
#endif
    for (const fs::path &path : notFiles) {
        SCOPED_TRACE(path);
        auto fault = stampListFile(templatePath, path, output);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, FaultKind::NotRegularFile);
        EXPECT_EQ(fault->details, path.string());
        fault = stampListFile(path, list, output);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, FaultKind::NotRegularFile);
    }

    // Sparse files, which take no room on the disk and which only a reader
    // that read them would notice.
    const fs::path huge = folder / "huge";
    write(huge, blob(64));
    fs::resize_file(huge, std::uintmax_t{16} << 30);
    auto fault = stampListFile(templatePath, huge, output);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::TooLarge);
    EXPECT_EQ(english(*fault), "the list is too large for a program file (17179869184 bytes)");
    fault = stampListFile(huge, list, output);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::TemplateTooLarge);
    fs::remove(huge);
    fs::remove(folder / "pipe");
    EXPECT_EQ(files(), (std::vector<fs::path>{"list.bin", "模板.exe"}));
}

TEST_F(StampFile, NeverReplacesTheList)
{
    const fs::path list = folder / "list.bin";
    write(list, blob(64));
    const auto fault = stampListFile(templatePath, list, folder / "." / "list.bin");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::OutputIsList);
    EXPECT_TRUE(bytesOf(list) == blob(64));
    EXPECT_FALSE(stampListFile(templatePath, list, folder / "out.exe"));
    EXPECT_TRUE(bytesOf(folder / "out.exe") == stampCandidateList(program, blob(64)).program);
}

} // namespace
