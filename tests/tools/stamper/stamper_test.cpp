#include "stamper_test.h"

#include "list_format.h"
#include "stamper/pe_image.h"
#include "stamper/resource_tree.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace stamper;
using stamper_test::blob;
using stamper_test::fixture;

pe::Image headers(const std::vector<std::uint8_t> &file)
{
    auto parsed = pe::parse(file);
    if (auto *fault = std::get_if<Fault>(&parsed))
        ADD_FAILURE() << english(*fault);
    return std::get<pe::Image>(parsed);
}

pe::Section section(const pe::Image &image, const std::string &name)
{
    const auto found = std::find_if(image.sections.begin(), image.sections.end(),
                                    [&](const pe::Section &s) { return s.name == name; });
    if (found == image.sections.end())
        throw std::runtime_error("no section " + name);
    return *found;
}

std::vector<std::uint8_t> rawData(const std::vector<std::uint8_t> &file, const pe::Section &s)
{
    return {file.begin() + s.rawAt, file.begin() + s.rawAt + s.rawSize};
}

// Every resource by type/name/language, with its code page.
using Resources = std::map<std::string, std::pair<std::vector<std::uint8_t>, std::uint32_t>>;

void flatten(const resources::Table &table, const std::string &path, Resources &out)
{
    for (const resources::Entry &entry : table.entries) {
        const std::string key = path + "/" +
                                (entry.named ? std::string(entry.name.begin(), entry.name.end())
                                             : std::to_string(entry.id));
        if (entry.table)
            flatten(*entry.table, key, out);
        else
            out[key] = {entry.leaf.data, entry.leaf.codePage};
    }
}

Resources resourcesOf(const std::vector<std::uint8_t> &file)
{
    const pe::Image image = headers(file);
    const pe::Section &rsrc = section(image, ".rsrc");
    auto tree =
        resources::read(std::span(file).subspan(rsrc.rawAt, rsrc.rawSize), rsrc.virtualAddress);
    Resources out;
    if (auto *table = std::get_if<resources::Tree>(&tree))
        flatten(table->root, "", out);
    else
        ADD_FAILURE() << english(std::get<Fault>(tree));
    return out;
}

const std::string kListKey = "/10/CANDIDATE_LIST/0";

std::vector<std::uint8_t> stamp(const std::vector<std::uint8_t> &program,
                                const std::vector<std::uint8_t> &list)
{
    StampResult result = stampCandidateList(program, list);
    EXPECT_FALSE(result.fault) << (result.fault ? english(*result.fault) : "");
    return result.program;
}

TEST(PeChecksum, FoldsCarriesAndAddsTheLength)
{
    // 0xFFFF + 0xFFFF folds to 0xFFFF, + 0x0001 folds to 0x0001, + 5 bytes.
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    EXPECT_EQ(peChecksum(bytes, 1000), 6u);
}

TEST(PeChecksum, AgreesWithTheLinker)
{
    // ld writes the checksum of every program it links.
    for (const char *name :
         {"fixture", "fixture-merged", "fixture-no-relocations", "fixture-unstripped"}) {
        const auto file = fixture(name);
        const pe::Image image = headers(file);
        EXPECT_EQ(peChecksum(file, image.peAt), get32(file, image.optionalAt + pe::kCheckSum))
            << name;
    }
}

class RoundTrip : public testing::TestWithParam<const char *> {};

TEST_P(RoundTrip, TheTemplatesOwnListGivesTheTemplate)
{
    const auto program = fixture(GetParam());
    const auto own = resourcesOf(program).at(kListKey).first;
    EXPECT_TRUE(stamp(program, own) == program);
}

std::string identifier(std::string name)
{
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Templates, RoundTrip,
                         testing::Values("fixture", "fixture-merged", "fixture-no-relocations"),
                         [](const auto &row) { return identifier(row.param); });

TEST(Stamping, GivesWhatLinkingWithTheNewListGives)
{
    const auto other = stamper_test::bytesOf(std::string(FIXTURE_DIR) + "/other-list.bin");
    ASSERT_TRUE(other);
    for (const std::string name : {"fixture", "fixture-merged"}) {
        SCOPED_TRACE(name);
        const auto relinked = fixture(name + "-relisted");
        ASSERT_TRUE(resourcesOf(relinked).at(kListKey).first == *other);
        EXPECT_TRUE(stamp(fixture(name), *other) == relinked);
    }
}

struct Size {
    const char *name;
    std::ptrdiff_t change; // against the template's own list
};

// A template (one resource script, or the list in a script of its own) and
// the size of the list written into it.
class Stamped : public testing::TestWithParam<std::tuple<const char *, Size>> {
protected:
    void SetUp() override
    {
        program = fixture(std::get<0>(GetParam()));
        own = resourcesOf(program).at(kListKey).first;
        const std::ptrdiff_t size =
            static_cast<std::ptrdiff_t>(own.size()) + std::get<1>(GetParam()).change;
        list = blob(static_cast<std::size_t>(size), 7);
        stamped = stamp(program, list);
    }

    std::vector<std::uint8_t> program, own, list, stamped;
};

TEST_P(Stamped, CarriesTheNewListAndEveryOtherResourceUnchanged)
{
    Resources expected = resourcesOf(program);
    expected[kListKey].first = list;
    EXPECT_TRUE(resourcesOf(stamped) == expected);
}

TEST_P(Stamped, LeavesEverySectionButTheResourcesAsItWas)
{
    const pe::Image before = headers(program), after = headers(stamped);
    ASSERT_EQ(before.sections.size(), after.sections.size());
    for (std::size_t i = 0; i < before.sections.size(); ++i) {
        const pe::Section &old = before.sections[i], &now = after.sections[i];
        SCOPED_TRACE(old.name);
        EXPECT_EQ(old.name, now.name);
        EXPECT_EQ(old.characteristics, now.characteristics);
        if (old.name == ".rsrc")
            continue;
        EXPECT_EQ(old.virtualSize, now.virtualSize);
        EXPECT_EQ(old.rawSize, now.rawSize);
        EXPECT_TRUE(rawData(program, old) == rawData(stamped, now));
        if (old.virtualAddress < section(before, ".rsrc").virtualAddress) {
            EXPECT_EQ(old.virtualAddress, now.virtualAddress);
        }
    }
}

// Virtual size and address, raw size and offset.
constexpr std::size_t kSectionFields[] = {8, 12, 16, 20};

TEST_P(Stamped, ChangesOnlyTheHeaderFieldsTheNewSizesNeed)
{
    const pe::Image image = headers(program);
    std::set<std::size_t> changing; // offsets of 32-bit fields
    for (std::size_t field : {pe::kCheckSum, pe::kSizeOfImage, pe::kSizeOfInitialisedData})
        changing.insert(image.optionalAt + field);
    changing.insert(image.directoryAt(pe::kResourceDirectory) + 4);
    changing.insert(image.directoryAt(pe::kRelocationDirectory));
    for (const char *name : {".rsrc", ".reloc"})
        for (std::size_t field : kSectionFields)
            changing.insert(section(image, name).headerAt + field);
    for (std::size_t at = 0; at < image.sizeOfHeaders; at += 4) {
        if (!changing.count(at)) {
            EXPECT_EQ(get32(program, at), get32(stamped, at)) << "at " << at;
        }
    }
}

TEST_P(Stamped, IsLaidOutAsTheLoaderExpects)
{
    const pe::Image image = headers(stamped);
    const pe::Section &rsrc = section(image, ".rsrc"), &reloc = section(image, ".reloc");
    const pe::Directory resourceDirectory = image.directories[pe::kResourceDirectory];
    EXPECT_EQ(resourceDirectory.rva, rsrc.virtualAddress);
    EXPECT_EQ(resourceDirectory.size, rsrc.virtualSize);
    // Aligned, or as ld leaves a merged section: its virtual size.
    const bool aligned = section(headers(program), ".rsrc").rawSize % image.fileAlignment == 0;
    EXPECT_EQ(rsrc.rawSize,
              aligned ? alignUp(rsrc.virtualSize, image.fileAlignment) : rsrc.virtualSize);
    EXPECT_EQ(reloc.virtualAddress, alignUp(rsrc.virtualEnd(), image.sectionAlignment));
    EXPECT_EQ(reloc.rawAt, alignUp(rsrc.rawAt + rsrc.rawSize, image.fileAlignment));
    EXPECT_EQ(image.directories[pe::kRelocationDirectory].rva, reloc.virtualAddress);
    EXPECT_EQ(get32(stamped, image.optionalAt + pe::kSizeOfImage),
              alignUp(reloc.virtualEnd(), image.sectionAlignment));
    EXPECT_EQ(stamped.size(), std::size_t{reloc.rawAt} + reloc.rawSize);
    // Nothing of the old list is left in the slack.
    EXPECT_TRUE(std::all_of(stamped.begin() + rsrc.rawAt + rsrc.virtualSize,
                            stamped.begin() + reloc.rawAt, [](std::uint8_t b) { return b == 0; }));
    const std::uint32_t oldRawSize = section(headers(program), ".rsrc").rawSize;
    EXPECT_EQ(get32(stamped, image.optionalAt + pe::kSizeOfInitialisedData),
              get32(program, image.optionalAt + pe::kSizeOfInitialisedData) -
                  alignUp(oldRawSize, image.fileAlignment) +
                  alignUp(rsrc.rawSize, image.fileAlignment));
}

TEST_P(Stamped, HasTheChecksumOfItsBytes)
{
    const pe::Image image = headers(stamped);
    EXPECT_EQ(get32(stamped, image.optionalAt + pe::kCheckSum), peChecksum(stamped, image.peAt));
}

TEST_P(Stamped, GivesTheSameBytesEachTimeAndTheTemplateBack)
{
    EXPECT_TRUE(stamp(program, list) == stamped);
    EXPECT_TRUE(stamp(stamped, own) == program);
}

INSTANTIATE_TEST_SUITE_P(Lists, Stamped,
                         testing::Combine(testing::Values("fixture", "fixture-merged"),
                                          testing::Values(Size{"Shorter", -9}, Size{"SameSize", 0},
                                                          Size{"OneByteLonger", 1},
                                                          Size{"PastTheFileAlignment", 600},
                                                          Size{"ManyPagesLonger", 300'000},
                                                          Size{"ThreeMegabytesLonger", 3'000'000})),
                         [](const auto &row) {
                             return identifier(std::get<0>(row.param)) + "_" +
                                    std::get<1>(row.param).name;
                         });

// Refusals: a template made from a fixture, the list to write, the fault.
struct Refusal {
    const char *name;
    const char *fixture;
    std::function<void(std::vector<std::uint8_t> &)> change;
    FaultKind kind;
    std::vector<std::uint8_t> list = blob(100);
};

void put(std::vector<std::uint8_t> &file, std::size_t at, std::uint32_t value)
{
    put32(file, at, value);
}

std::size_t optional(const std::vector<std::uint8_t> &file)
{
    return headers(file).optionalAt;
}

void setDirectory(std::vector<std::uint8_t> &file, std::size_t index, pe::Directory directory)
{
    const pe::Image image = headers(file);
    put(file, image.directoryAt(index), directory.rva);
    put(file, image.directoryAt(index) + 4, directory.size);
}

const auto unchanged = [](std::vector<std::uint8_t> &) {
};

// Where each resource data entry lies in the resource section, in the order
// of the directory.
void dataEntries(const std::vector<std::uint8_t> &file, std::size_t section, std::size_t table,
                 std::vector<std::size_t> &out)
{
    const std::size_t count = get16(file, section + table + 12) + get16(file, section + table + 14);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t target = get32(file, section + table + 16 + 8 * i + 4);
        if (target & 0x80000000u)
            dataEntries(file, section, target & 0x7FFFFFFFu, out);
        else
            out.push_back(target);
    }
}

// The second resource's data entry made to point at the first's data.
void overlapResourceData(std::vector<std::uint8_t> &f)
{
    const pe::Section rsrc = section(headers(f), ".rsrc");
    std::vector<std::size_t> entries;
    dataEntries(f, rsrc.rawAt, 0, entries);
    ASSERT_GE(entries.size(), 2u);
    put(f, rsrc.rawAt + entries[1], get32(f, rsrc.rawAt + entries[0]));
    put(f, rsrc.rawAt + entries[1] + 4, get32(f, rsrc.rawAt + entries[0] + 4));
}

void addSections(std::vector<std::uint8_t> &f, std::uint16_t more)
{
    const std::size_t at = headers(f).peAt + 6;
    put16(f, at, static_cast<std::uint16_t>(get16(f, at) + more));
}

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithItsFaultAndNoProgram)
{
    const Refusal &refusal = GetParam();
    std::vector<std::uint8_t> program = fixture(refusal.fixture);
    refusal.change(program);
    const StampResult result = stampCandidateList(program, refusal.list);
    ASSERT_TRUE(result.fault);
    EXPECT_EQ(result.fault->kind, refusal.kind) << english(*result.fault);
    EXPECT_TRUE(result.program.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Templates, Refused,
    testing::Values(
        Refusal{"Empty", "fixture", [](auto &f) { f.clear(); }, FaultKind::NotAProgramFile},
        Refusal{"Text", "fixture",
                [](auto &f) {
                    const std::string text(200, 'x');
                    f.assign(text.begin(), text.end());
                },
                FaultKind::NotAProgramFile},
        Refusal{"NoPeSignature", "fixture", [](auto &f) { f[get32(f, 0x3C)] = 'X'; },
                FaultKind::NotAProgramFile},
        Refusal{"X86Machine", "fixture", [](auto &f) { put16(f, headers(f).peAt + 4, 0x14C); },
                FaultKind::NotX64Program},
        Refusal{"Pe32Magic", "fixture", [](auto &f) { put16(f, optional(f), 0x10B); },
                FaultKind::NotX64Program},
        Refusal{"CutInTheHeaders", "fixture", [](auto &f) { f.resize(0x300); }, FaultKind::Damaged},
        Refusal{"CutInTheLastSection", "fixture", [](auto &f) { f.resize(f.size() - 100); },
                FaultKind::Damaged},
        Refusal{"ResourceTableBeyondTheSection", "fixture",
                [](auto &f) {
                    const pe::Section &rsrc = section(headers(f), ".rsrc");
                    put16(f, rsrc.rawAt + 14, 0xFFFF);
                },
                FaultKind::Damaged},
        Refusal{"ResourcesInsideASection", "fixture",
                [](auto &f) {
                    const pe::Image image = headers(f);
                    const pe::Directory d = image.directories[pe::kResourceDirectory];
                    setDirectory(f, pe::kResourceDirectory, {d.rva + 16, d.size - 16});
                },
                FaultKind::UnhandledLayout},
        Refusal{"NoResources", "fixture",
                [](auto &f) { setDirectory(f, pe::kResourceDirectory, {}); }, FaultKind::NoList},
        Refusal{"NoList", "fixture-no-list", unchanged, FaultKind::NoList},
        Refusal{"ListWithoutMagic", "fixture-list-without-magic", unchanged,
                FaultKind::ListWithoutMagic},
        Refusal{"SeveralLists", "fixture-several-lists", unchanged, FaultKind::SeveralLists},
        Refusal{
            "Signed", "fixture",
            [](auto &f) {
                setDirectory(f, pe::kSecurityDirectory, {static_cast<std::uint32_t>(f.size()), 24});
                f.resize(f.size() + 24, 0xA5);
            },
            FaultKind::Signed},
        Refusal{"Unstripped", "fixture-unstripped", unchanged, FaultKind::SymbolTable},
        Refusal{"DebugSectionsAfterTheResources", "fixture-unstripped",
                [](auto &f) {
                    put(f, headers(f).peAt + 12, 0);
                    put(f, headers(f).peAt + 16, 0);
                },
                FaultKind::SectionAfterResources},
        Refusal{"UnknownSectionAfterTheResources", "fixture",
                [](auto &f) { setDirectory(f, pe::kRelocationDirectory, {}); },
                FaultKind::SectionAfterResources},
        Refusal{"DirectoryIntoWhatMoves", "fixture",
                [](auto &f) {
                    const pe::Section &reloc = section(headers(f), ".reloc");
                    setDirectory(f, 6, {reloc.virtualAddress + 8, 28});
                },
                FaultKind::UnhandledLayout},
        Refusal{"RelocationIntoTheResources", "fixture",
                [](auto &f) {
                    const pe::Image image = headers(f);
                    const pe::Section &reloc = section(image, ".reloc");
                    put(f, reloc.rawAt, section(image, ".rsrc").virtualAddress);
                },
                FaultKind::UnhandledLayout},
        Refusal{"Overlay", "fixture", [](auto &f) { f.resize(f.size() + 512, 0x5A); },
                FaultKind::Overlay},
        Refusal{"Dll", "fixture",
                [](auto &f) {
                    const std::size_t at = headers(f).peAt + 22;
                    put16(f, at, static_cast<std::uint16_t>(get16(f, at) | pe::kDll));
                },
                FaultKind::NotAProgramFile},
        Refusal{"NotExecutable", "fixture",
                [](auto &f) {
                    const std::size_t at = headers(f).peAt + 22;
                    put16(f, at, static_cast<std::uint16_t>(get16(f, at) & ~pe::kExecutableImage));
                },
                FaultKind::NotAProgramFile},
        // Blamed on the template, not on the list it would no longer fit.
        Refusal{"TwoGigabyteSectionAlignment", "fixture",
                [](auto &f) { put(f, optional(f) + pe::kSectionAlignment, 0x80000000u); },
                FaultKind::Damaged},
        Refusal{"SectionCountBeyondTheTable", "fixture", [](auto &f) { addSections(f, 2); },
                FaultKind::Damaged},
        // Offsets past the end with no data to read there.
        Refusal{"ResourcesWithoutDataPastTheEnd", "fixture",
                [](auto &f) {
                    const pe::Section rsrc = section(headers(f), ".rsrc");
                    put(f, rsrc.headerAt + 16, 0);
                    put(f, rsrc.headerAt + 20, 0xFFFFFF00u);
                    const pe::Directory d = headers(f).directories[pe::kResourceDirectory];
                    setDirectory(f, pe::kResourceDirectory, {d.rva, 0});
                },
                FaultKind::UnhandledLayout},
        // Each entry's bytes would be copied: many such entries of a small
        // file once asked for gigabytes.
        // Its slack would be written out as zeros: a gigabyte from a small
        // file.
        Refusal{"ResourcesLargerInMemoryThanInTheFile", "fixture-no-relocations",
                [](auto &f) { put(f, section(headers(f), ".rsrc").headerAt + 8, 1u << 30); },
                FaultKind::UnhandledLayout},
        Refusal{"OverlappingResourceData", "fixture", overlapResourceData,
                FaultKind::UnhandledLayout},
        Refusal{"OverlappingResourceDataMerged", "fixture-merged", overlapResourceData,
                FaultKind::UnhandledLayout},
        Refusal{"ListWithoutItsMagic", "fixture", unchanged, FaultKind::BlobWithoutMagic,
                [] {
                    auto list = blob(100);
                    list[7] = 'X';
                    return list;
                }()},
        Refusal{"EmptyList", "fixture", unchanged, FaultKind::BlobWithoutMagic, {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Faults, EachKindReadsInEnglishAndInChinese)
{
    const FaultKind kinds[] = {FaultKind::NotAProgramFile,  FaultKind::Damaged,
                               FaultKind::NotX64Program,    FaultKind::NoList,
                               FaultKind::ListWithoutMagic, FaultKind::SeveralLists,
                               FaultKind::Signed,           FaultKind::SymbolTable,
                               FaultKind::Overlay,          FaultKind::SectionAfterResources,
                               FaultKind::UnhandledLayout,  FaultKind::BlobWithoutMagic,
                               FaultKind::TooLarge,         FaultKind::ReadFailed,
                               FaultKind::NotRegularFile,   FaultKind::TemplateTooLarge,
                               FaultKind::WriteFailed,      FaultKind::OutputIsTemplate,
                               FaultKind::OutputIsList};
    std::set<std::string> englishTexts, chineseTexts;
    for (FaultKind kind : kinds) {
        const Fault fault{kind, "0x1C0"};
        const std::string en = english(fault), zh = chinese(fault);
        EXPECT_NE(en.find("0x1C0"), std::string::npos) << en;
        EXPECT_NE(zh.find("0x1C0"), std::string::npos) << zh;
        // Han characters are three bytes in UTF-8, starting 0xE3 to 0xE9.
        EXPECT_TRUE(std::any_of(zh.begin(), zh.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xE9;
        })) << zh;
        englishTexts.insert(en);
        chineseTexts.insert(zh);
    }
    EXPECT_EQ(englishTexts.size(), std::size(kinds));
    EXPECT_EQ(chineseTexts.size(), std::size(kinds));
}

// The details say what is wrong where a helper can find it, even of a
// section that has no name.
TEST(Faults, NameWhatIsWrongInTheTemplate)
{
    const auto detailsOf = [](const char *name, auto change) {
        auto program = fixture(name);
        change(program);
        const StampResult result = stampCandidateList(program, blob(100));
        return result.fault ? english(*result.fault) : std::string("no fault");
    };
    const std::size_t count = headers(fixture("fixture")).sections.size();
    EXPECT_EQ(detailsOf("fixture", [](auto &f) { addSections(f, 2); }),
              "the template is damaged (addresses of section " + std::to_string(count + 1) +
                  " (no name))");
    EXPECT_EQ(detailsOf("fixture",
                        [](auto &f) { put(f, optional(f) + pe::kSectionAlignment, 0x80000000u); }),
              "the template is damaged (addresses of section .text)");
    EXPECT_EQ(detailsOf("fixture",
                        [](auto &f) {
                            const std::size_t at = headers(f).peAt + 22;
                            put16(f, at, static_cast<std::uint16_t>(get16(f, at) | pe::kDll));
                        }),
              "the template is not a Windows program file (a DLL)");
    EXPECT_EQ(detailsOf("fixture", overlapResourceData),
              "the template is laid out in a way the list cannot safely be written into "
              "(resource data entries overlap)");
}

TEST(Faults, ASignedTemplateSaysToStampFirstThenSign)
{
    const Fault fault{FaultKind::Signed, {}};
    EXPECT_NE(english(fault).find("stamp the unsigned template first, then sign"),
              std::string::npos);
    EXPECT_NE(chinese(fault).find("先用未签名的模板写入名单，再对生成的程序签名"),
              std::string::npos);
}

// The program decodes what the stamper wrote: the list format's own
// decoder on the resource of a stamped template.
TEST(Stamping, WritesAListTheProgramReadsBack)
{
    const std::vector<candidates::ListRow> rows = {
        {u"20200000001", u"43010219900101001X", u"张三", u"80.8"},
        {u"20200000002", u"430102199001020018", u"欧阳明月", u"0(缺考)"},
    };
    const auto list = candidates::encodeList(rows, u"0739-5550123", candidates::kTestCost);
    const auto stamped = stamp(fixture("fixture-merged"), list);
    const auto written = resourcesOf(stamped).at(kListKey).first;
    const candidates::DecodedList decoded = candidates::decodeList(written);
    ASSERT_EQ(decoded.fault, candidates::ListFault::None);
    EXPECT_EQ(decoded.list.telephone(), u"0739-5550123");
    ASSERT_EQ(decoded.list.rowCount(), rows.size());
    for (const auto &row : rows) {
        const auto key =
            candidates::deriveRowKey(row.id, row.ticket, decoded.list.salt(), decoded.list.cost());
        std::optional<candidates::OpenedRow> opened;
        for (std::size_t i = 0; i < decoded.list.rowCount(); ++i)
            if (decoded.list.tag(i) == key.tag)
                opened = candidates::openRow(key, decoded.list.sealed(i));
        ASSERT_TRUE(opened) << "no row opens for " << testing::PrintToString(row.ticket);
        EXPECT_EQ(opened->name, row.name);
        EXPECT_EQ(opened->score, row.score);
    }
}

} // namespace
