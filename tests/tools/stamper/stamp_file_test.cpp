#include "stamper_test.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace stamper;
using stamper_test::blob;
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
    EXPECT_TRUE(readFile(output) == stampCandidateList(program, list).program);
    EXPECT_TRUE(readFile(templatePath) == program);
    EXPECT_EQ(files(), (std::vector<fs::path>{"查询.exe", "模板.exe"}));
}

TEST_F(StampFile, ReplacesAnEarlierOutput)
{
    const fs::path output = folder / "out.exe";
    write(output, {1, 2, 3});
    EXPECT_FALSE(stampFile(templatePath, blob(64), output));
    EXPECT_TRUE(readFile(output) == stampCandidateList(program, blob(64)).program);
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
    EXPECT_TRUE(readFile(output) == (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(StampFile, NeverReplacesTheTemplate)
{
    const auto fault = stampFile(templatePath, blob(64), folder / "." / "模板.exe");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::OutputIsTemplate);
    EXPECT_TRUE(readFile(templatePath) == program);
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

} // namespace
