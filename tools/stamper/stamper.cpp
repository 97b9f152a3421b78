/*
 * Replaces the list inside a program image held in memory and moves what follows it. plan parses
 * the headers and finds the resource section, the resource tree is read and its one list found,
 * and checkMovable makes sure that nothing depends on the addresses about to change. The new
 * layout is then worked out in the parsed image's sections, while the input bytes stay as they
 * were and still give the old file positions. Only after the last size check is the output
 * assembled, its headers patched and, at the very end, its checksum set.
 */
#include "stamper.h"

#include "pe_image.h"
#include "resource_tree.h"

#include <algorithm>
#include <limits>

namespace stamper {

namespace {

bool startsWithMagic(std::span<const std::uint8_t> bytes)
{
    // The length is tested first, so that the comparison cannot run past the end of a short input.
    return bytes.size() >= kListMagic.size() &&
           std::equal(kListMagic.begin(), kListMagic.end(), bytes.begin());
}

StampResult refuse(FaultKind kind, std::string details = {})
{
    return {{}, Fault{kind, std::move(details)}};
}

StampResult refuse(Fault fault)
{
    return {{}, std::move(fault)};
}

// Where the resource section lies and what follows it, once every check that
// needs only the headers has passed.
struct Plan {
    pe::Image image;
    std::size_t resources = 0; // index of the resource section
};

std::variant<Plan, Fault> plan(std::span<const std::uint8_t> program)
{
    auto parsed = pe::parse(program);
    if (auto *fault = std::get_if<Fault>(&parsed))
        return *fault;
    Plan plan{std::move(std::get<pe::Image>(parsed))};
    const pe::Image &image = plan.image;

    const pe::Directory directory = image.directories[pe::kResourceDirectory];
    const auto section =
        std::find_if(image.sections.begin(), image.sections.end(), [&](const pe::Section &s) {
            // The range is half open: an address equal to a section's end belongs to the next
            // section, if any.
            return directory.rva >= s.virtualAddress && directory.rva < s.virtualEnd();
        });
    if (directory.rva == 0 || section == image.sections.end())
        return Fault{FaultKind::NoList, {}};
    // The tree must start exactly at the section's beginning, since resources::read takes the
    // first byte as the root and the rewrite replaces the section's whole contents. Its stated
    // size must fit both in memory and in the file's share of the section.
    if (section->virtualAddress != directory.rva || directory.size > section->virtualSize ||
        directory.size > section->rawSize)
        return Fault{FaultKind::UnhandledLayout,
                     "resources in section " + section->name + " at " + hex(directory.rva)};
    // The slack after the tree is kept, and written out as zeros: it may be
    // no more than the file holds of the section.
    if (section->virtualSize > alignUp(std::uint64_t{section->rawSize}, image.fileAlignment))
        return Fault{FaultKind::UnhandledLayout,
                     "section " + section->name + " larger in memory than in the file"};
    // Kept as an index, which still holds when the image is copied or moved into the result.
    plan.resources = static_cast<std::size_t>(section - image.sections.begin());
    return plan;
}

// Everything that lies after the resource section must be free to move: the
// base relocations are, as nothing but their data directory points at them.
std::optional<Fault> checkMovable(const Plan &plan, std::span<const std::uint8_t> program)
{
    const pe::Image &image = plan.image;
    const pe::Section &resources = image.sections[plan.resources];
    const pe::Directory relocations = image.directories[pe::kRelocationDirectory];
    // A section passes only if the relocation directory points at its very start and fits inside
    // it. That is what later allows the directory to be set to the moved section's address without
    // any offset.
    for (std::size_t i = plan.resources + 1; i < image.sections.size(); ++i) {
        const pe::Section &section = image.sections[i];
        const bool isRelocations = relocations.rva == section.virtualAddress &&
                                   relocations.size != 0 && relocations.size <= section.virtualSize;
        if (!isRelocations)
            return Fault{FaultKind::SectionAfterResources, section.name};
    }
    // No other directory, nor the entry point, may lead into what moves.
    for (std::size_t i = 0; i < image.directories.size(); ++i) {
        // These two are rewritten after the move. The security directory, whose first field is a
        // file offset and not an address, has been refused by the caller if it was set.
        if (i == pe::kResourceDirectory || i == pe::kRelocationDirectory)
            continue;
        const pe::Directory d = image.directories[i];
        // Summed in 64 bits so that a large address cannot wrap. With resources at 0x5000, a
        // directory at 0x4F00 of 0x100 bytes ends at 0x5000 and passes; one byte more is refused.
        if (d.size != 0 && std::uint64_t{d.rva} + d.size > resources.virtualAddress)
            return Fault{FaultKind::UnhandledLayout,
                         "data directory " + std::to_string(i) + " at " + hex(d.rva)};
    }
    if (image.entryPoint >= resources.virtualAddress)
        return Fault{FaultKind::UnhandledLayout, "entry point at " + hex(image.entryPoint)};
    // Nor may the loader be asked to patch anything that moves.
    if (relocations.size != 0) {
        // The section is looked up by address because the table may lie in front of the resources.
        // The tests below go from offset to remaining length, so that neither unsigned subtraction
        // can wrap before subspan is called.
        const auto section =
            std::find_if(image.sections.begin(), image.sections.end(), [&](const pe::Section &s) {
                return relocations.rva >= s.virtualAddress && relocations.rva < s.virtualEnd();
            });
        if (section == image.sections.end() ||
            relocations.rva - section->virtualAddress > section->rawSize ||
            relocations.size > section->rawSize - (relocations.rva - section->virtualAddress))
            return Fault{FaultKind::Damaged, "base relocations"};
        const auto blocks = program.subspan(
            section->rawAt + (relocations.rva - section->virtualAddress), relocations.size);
        // The table is a run of blocks, each with an 8-byte header (page address, block size)
        // followed by 16-bit fixups.
        for (std::size_t at = 0; at + 8 <= blocks.size();) {
            const std::uint32_t page = get32(blocks, at);
            const std::uint32_t size = get32(blocks, at + 4);
            // The size counts the header too, so less than 8 is impossible, and a zero would keep
            // the loop at the same block for ever.
            if (size < 8 || size > blocks.size() - at)
                return Fault{FaultKind::Damaged, "base relocations"};
            for (std::size_t e = at + 8; e + 2 <= at + size; e += 2) {
                const std::uint16_t fixup = get16(blocks, e);
                // The low 12 bits are the offset in the page and the top 4 the kind. Page 0x3000
                // with fixup 0xA010 gives kind 10 at 0x3010. Kind 0 is only padding and is passed
                // over.
                const std::uint64_t target = std::uint64_t{page} + (fixup & 0xFFFu);
                // Eight bytes is the widest patch, that of a 64-bit address, and is assumed for
                // every kind. With resources at 0x5000 the last target allowed is 0x4FF8.
                if (fixup >> 12 != 0 && target + 8 > resources.virtualAddress)
                    return Fault{FaultKind::UnhandledLayout, "base relocation at " + hex(target)};
            }
            at += size;
        }
    }
    // The output is put together from the headers and sections, so bytes beyond them would be
    // lost.
    if (program.size() > image.sectionsEnd)
        return Fault{FaultKind::Overlay, std::to_string(program.size() - image.sectionsEnd) +
                                             " bytes at " + hex(image.sectionsEnd)};
    return std::nullopt;
}

} // namespace

StampResult stampCandidateList(std::span<const std::uint8_t> program,
                               std::span<const std::uint8_t> list)
{
    auto planned = plan(program);
    if (auto *fault = std::get_if<Fault>(&planned))
        return refuse(*fault);
    Plan &p = std::get<Plan>(planned);
    pe::Image &image = p.image;
    // A reference into the image: changing rsrc changes the section that the layout loop and the
    // header writing use later.
    pe::Section &rsrc = image.sections[p.resources];

    auto read = resources::read(slice(program, rsrc.rawAt, rsrc.rawSize), rsrc.virtualAddress);
    if (auto *fault = std::get_if<Fault>(&read))
        return refuse(*fault);
    resources::Tree &tree = std::get<resources::Tree>(read);
    resources::Table *languages = resources::find(tree.root, resources::kRcData, kListResourceName);
    // The tests on languages come before front() is called, which needs at least one entry.
    if (!languages || languages->entries.empty())
        return refuse(FaultKind::NoList);
    if (languages->entries.size() > 1)
        return refuse(FaultKind::SeveralLists, std::to_string(languages->entries.size()));
    // A reference into the tree, so that the new data assigned to it below is what
    // resources::write lays out.
    resources::Leaf &leaf = languages->entries.front().leaf;
    if (!startsWithMagic(leaf.data))
        return refuse(FaultKind::ListWithoutMagic);

    // Checked only once the file is known to be the program, so that the
    // fault names what the office can do about it.
    const pe::Directory security = image.directories[pe::kSecurityDirectory];
    if (security.rva != 0 || security.size != 0)
        return refuse(FaultKind::Signed, std::to_string(security.size) + " bytes");
    if (image.symbolTableAt != 0 || image.symbolCount != 0)
        return refuse(FaultKind::SymbolTable, std::to_string(image.symbolCount) + " symbols at " +
                                                  hex(image.symbolTableAt));
    if (auto fault = checkMovable(p, program))
        return refuse(*fault);
    // ld sizes a merged resource section as the sum of the scripts' sections,
    // a little more than the merged tree needs: that slack stays, as a new
    // link would keep it.
    const std::size_t used = resources::writtenSize(tree.root);
    // The size is taken while the tree still holds the old list. This test also keeps the
    // subtraction below from wrapping: a section of 0x1000 bytes whose tree needs 0xF80 leaves a
    // slack of 0x80.
    if (used > rsrc.virtualSize)
        return refuse(FaultKind::UnhandledLayout, "resources overlap");
    const std::size_t slack = rsrc.virtualSize - used;

    if (!startsWithMagic(list))
        return refuse(FaultKind::BlobWithoutMagic);
    // Tested before the copy into the leaf, so that an oversized list costs no further memory.
    if (list.size() > kMaxListBytes)
        return refuse(FaultKind::TooLarge, std::to_string(list.size()) + " bytes");

    leaf.data.assign(list.begin(), list.end());
    std::vector<std::uint8_t> contents = resources::write(tree, rsrc.virtualAddress);
    contents.resize(contents.size() + slack, 0);
    // A copy, as rsrc is overwritten next and the old sizes are still needed for the raw size and
    // for two header fields.
    const pe::Section old = rsrc;
    // With a file alignment of 0x200 and new contents of 0x731 bytes, an old raw size of 0x600
    // gives a new one of 0x800, while an unaligned 0x5F8 gives 0x731.
    rsrc.virtualSize = static_cast<std::uint32_t>(contents.size());
    // ld leaves a merged section's raw size unaligned, the same as its
    // virtual size.
    rsrc.rawSize = old.rawSize % image.fileAlignment == 0
                       ? alignUp(rsrc.virtualSize, image.fileAlignment)
                       : rsrc.virtualSize;
    // Reckoned in 64 bits, so that a list too large shows as one rather than
    // wrapping round.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max() / 2;
    // Goes in ascending order, because each section is placed after the one before it, which has
    // just been moved. Resources at 0x5000 with 0x2345 bytes end at 0x7345, so with a section
    // alignment of 0x1000 the next section starts at 0x8000.
    for (std::size_t i = p.resources + 1; i < image.sections.size(); ++i) {
        const pe::Section &before = image.sections[i - 1];
        pe::Section &moved = image.sections[i];
        const std::uint64_t address = alignUp(
            std::uint64_t{before.virtualAddress} + before.virtualSize, image.sectionAlignment);
        const std::uint64_t at =
            alignUp(std::uint64_t{before.rawAt} + before.rawSize, image.fileAlignment);
        // Keeps both values inside 32 bits for the casts below.
        if (address > kMost || at > kMost)
            return refuse(FaultKind::TooLarge, std::to_string(list.size()) + " bytes");
        moved.virtualAddress = static_cast<std::uint32_t>(address);
        if (moved.rawSize != 0)
            moved.rawAt = static_cast<std::uint32_t>(at);
    }
    const pe::Section &last = image.sections.back();
    const std::uint64_t fileSize =
        alignUp(std::uint64_t{last.rawAt} + last.rawSize, image.fileAlignment);
    // The loop checked only where sections start; this checks where the last one ends, and is the
    // only such check when the resource section is itself the last.
    if (fileSize > kMost || std::uint64_t{last.virtualAddress} + last.virtualSize > kMost)
        return refuse(FaultKind::TooLarge, std::to_string(list.size()) + " bytes");

    // Takes over everything in front of the resource data. The rest starts as zeros, which become
    // the padding between and after the sections copied in below.
    std::vector<std::uint8_t> out(program.begin(), program.begin() + rsrc.rawAt);
    out.resize(static_cast<std::size_t>(fileSize), 0);
    std::copy(contents.begin(), contents.end(), out.begin() + rsrc.rawAt);
    const std::span<const std::uint8_t> original = program;
    for (std::size_t i = p.resources + 1; i < image.sections.size(); ++i) {
        // The data as it was, from where it was.
        const pe::Section &moved = image.sections[i];
        // The image already holds the new position, so the old one is read from the section's
        // header in the input.
        const std::uint32_t oldAt = get32(original, moved.headerAt + 20);
        const auto data = slice(original, oldAt, moved.rawSize);
        std::copy(data.begin(), data.end(), out.begin() + moved.rawAt);
    }
    // Writes virtual size, address, raw size and raw position into each header. Sections in front
    // of the resources get back the values they were parsed with.
    for (const pe::Section &section : image.sections) {
        put32(out, section.headerAt + 8, section.virtualSize);
        put32(out, section.headerAt + 12, section.virtualAddress);
        put32(out, section.headerAt + 16, section.rawSize);
        put32(out, section.headerAt + 20, section.rawAt);
    }
    // A directory entry is an address followed by a size, hence the 4. The size changes by as much
    // as the section does: 0x1F80 in a section going from 0x2000 to 0x1000 becomes 0xF80. Unsigned
    // wrapping makes this right for a smaller list too.
    const std::size_t directorySize = image.directoryAt(pe::kResourceDirectory) + 4;
    put32(out, directorySize, get32(out, directorySize) - old.virtualSize + rsrc.virtualSize);
    // checkMovable has shown that a section here holds the relocations from its first byte. Their
    // size stays the same.
    if (p.resources + 1 < image.sections.size())
        put32(out, image.directoryAt(pe::kRelocationDirectory),
              image.sections[p.resources + 1].virtualAddress);
    put32(out, image.optionalAt + pe::kSizeOfImage,
          alignUp(last.virtualEnd(), image.sectionAlignment));
    if (rsrc.characteristics & pe::kInitialisedData) {
        // Counted by ld in whole file-alignment units.
        const std::size_t at = image.optionalAt + pe::kSizeOfInitialisedData;
        // Takes out the old share and adds the new one: raw sizes 0x5F8 and 0x731 count as 0x600
        // and 0x800, so the total grows by 0x200.
        put32(out, at,
              get32(out, at) - alignUp(old.rawSize, image.fileAlignment) +
                  alignUp(rsrc.rawSize, image.fileAlignment));
    }
    // Must come last, since the checksum covers every other byte of the output.
    put32(out, image.optionalAt + pe::kCheckSum, peChecksum(out, image.peAt));
    return {std::move(out), std::nullopt};
}

} // namespace stamper
