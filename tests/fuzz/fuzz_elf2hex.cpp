// Elf2Hex in both modes on arbitrary bytes: never crashes, gives only its documented results, and
// leaves exactly the files that its result calls for. Each is well-formed HEX text that the HEX
// reader turns back into the segments' bytes at their addresses (a loadable header's load address
// where the file has them; the later of two overlapping segments on top), with the end record
// only where the run completed.
#include "conversions/elf_to_hex.h"
#include "elf_model.h"

#include <set>
#include <vector>

using elfmodel::Bytes;
using fuzzinput::Check;

namespace {

// One past the last 32-bit address, held in 64 bits so that sums compared with it can't wrap. A
// segment may end exactly here: 0xFFFFFFF0 + 0x10 passes the `>` tests below.
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

// Bytes expected at an address. The slice points into the fuzzer's input and owns nothing, so a
// piece must not outlive the run on that input.
struct Piece {
    uint32_t address;
    elfmodel::Slice slice;
};

// The file read back holds the pieces, later ones on top, and nothing else.
void CheckHexFile(const std::string& path, const std::vector<Piece>& pieces, bool complete) {
    const Bytes text = elfmodel::ReadFile(path);
    Check(elfmodel::WellFormedHex(text), "a HEX output is not well-formed");
    Check(elfmodel::EndsWithEndRecord(text) == complete,
          "the end record is missing from a complete file or ends a cut one");

    // No 32-bit address reaches the starting `lowest`, and a piece with bytes ends at 1 or higher,
    // so `end == 0` below means that there is nothing to write.
    uint64_t lowest = kAddressSpace, end = 0;
    for (const Piece& piece : pieces) {
        if (piece.slice.size == 0)
            continue;
        lowest = std::min<uint64_t>(lowest, piece.address);
        // The slice's size is 64 bits wide, so a piece that ends at 4 GiB gives 0x100000000 here
        // and not 0.
        end = std::max(end, piece.address + piece.slice.size);
    }
    if (text.empty()) { // cut before its first record: a file without records is no HEX file
        Check(end == 0, "an empty HEX output for bytes that were there to write");
        return;
    }
    const elfmodel::HexContents hex = elfmodel::ReadHex(path);
    Check(hex.code == CONV_OK, "a HEX output does not read back");
    if (end == 0) {
        Check(hex.length == 0 && hex.lowest == 0, "a HEX output without data holds data");
        return;
    }
    // The length spans the gaps too: 0x10 bytes at 0x100 and 4 bytes at 0x200 give lowest 0x100
    // and length 0x104.
    Check(hex.lowest == lowest && hex.length == end - lowest, "a HEX output's range is wrong");
    // ReadHex leaves the image empty above this size, so only the range can be compared.
    if (end - lowest > elfmodel::kMaxModelImage)
        return;
    Bytes image;
    for (const Piece& piece : pieces) {
        if (piece.slice.size != 0) // no record, so no fill either
            elfmodel::Place(image, piece.address - lowest, piece.slice);
    }
    Check(hex.image == image, "a HEX output does not read back as the segments' bytes");
}

// Walks the entries in table order and stops at the first one that must fail. The files up to and
// including that entry's are expected to stay, and none after it.
void CheckMultiple(fuzzinput::Workspace& workspace, const uint8_t* data, size_t size,
                   const SegmentTable& segments, ResultCode code) {
    std::set<std::string> expected;
    ResultCode expectedCode = CONV_OK;
    for (int i = 0; i < segments.count && expectedCode == CONV_OK; ++i) {
        const std::string name = SegmentFileName("out.hex", segments.count, i, ".hex");
        expected.insert(name);
        // Tests the length the header declares, not the bytes present, so this error wins over a
        // segment that is also cut short.
        if (uint64_t{segments.addresses[i]} + segments.lengths[i] > kAddressSpace) {
            expectedCode = CONV_ERR_ADDRESS_4G;
            // ReadFile gives no bytes for a missing file either; the comparison of names at the
            // end proves that this one exists.
            Check(elfmodel::ReadFile(workspace.Path(name)).empty(),
                  "records written for a segment past 4 GiB");
            break;
        }
        const elfmodel::Slice slice =
            elfmodel::SegmentBytes(data, size, segments.offsets[i], segments.lengths[i]);
        if (!slice.complete)
            expectedCode = CONV_ERR_ELF_INVALID;
        CheckHexFile(workspace.Path(name), {{segments.addresses[i], slice}}, slice.complete);
    }
    Check(code == expectedCode, "Multiple: unexpected result");
    Check(workspace.Outputs() == expected, "Multiple: unexpected files");
}

// Takes the table by value, so sorting leaves the caller's copy in its order. The sorted order
// also decides which piece ends up on top in CheckHexFile.
void CheckAllInOne(fuzzinput::Workspace& workspace, const uint8_t* data, size_t size,
                   SegmentTable segments, ResultCode code) {
    SortSegments(segments);
    std::vector<Piece> pieces;
    ResultCode expectedCode = CONV_OK;
    for (int i = 0; i < segments.count && expectedCode == CONV_OK; ++i) {
        // If every entry is empty, no piece is left and the result stays CONV_OK: the file must
        // then hold an end record and no data.
        if (segments.lengths[i] == 0)
            continue;
        if (uint64_t{segments.addresses[i]} + segments.lengths[i] > kAddressSpace) {
            // The pieces gathered so far are still expected in the file, only without an end
            // record.
            expectedCode = CONV_ERR_ADDRESS_4G;
            break;
        }
        const elfmodel::Slice slice =
            elfmodel::SegmentBytes(data, size, segments.offsets[i], segments.lengths[i]);
        // Added before the cut is noted, because the bytes up to the end of the file must still be
        // written: with 0x40 of 0x100 bytes present, those 0x40 are expected.
        pieces.push_back({segments.addresses[i], slice});
        if (!slice.complete)
            expectedCode = CONV_ERR_ELF_INVALID;
    }
    Check(code == expectedCode, "All In One: unexpected result");
    Check(workspace.Outputs() == std::set<std::string>{"out.hex"}, "All In One: unexpected files");
    CheckHexFile(workspace.Path("out.hex"), pieces, expectedCode == CONV_OK);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzinput::Workspace workspace;
    const elfmodel::Table table = elfmodel::ReadTable(data, size);
    for (int allInOne = 0; allInOne <= 1; ++allInOne) {
        const std::string source = workspace.WriteSource(data, size);
        const ResultCode code =
            Elf2Hex(source, workspace.Path("out.hex"), allInOne, fuzzinput::kNoStop);
        if (table.code != CONV_OK) {
            Check(code == table.code, "Elf2Hex and ElfReadSegments disagree");
            Check(workspace.Outputs().empty(), "a file was made for a bad ELF header");
        } else if (table.segments.count == 0) {
            Check(code == CONV_ERR_NO_SEGMENT, "a file without program headers was converted");
            Check(workspace.Outputs().empty(), "a file was made without program headers");
        } else if (allInOne == 0) {
            CheckMultiple(workspace, data, size,
                          elfmodel::AtTheirPlaces(data, size, table.segments), code);
        } else {
            CheckAllInOne(workspace, data, size,
                          elfmodel::AtTheirPlaces(data, size, table.segments), code);
        }
    }
    return 0;
}
