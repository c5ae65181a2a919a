// Elf2Bin in both modes on arbitrary bytes: never crashes, gives only its documented results, and
// leaves exactly the files that its result calls for, holding the bytes that the program headers
// place there: in Multiple mode one file per header with its segment's bytes, in All In One mode
// every byte at its address (a loadable header's load address where the file has them) from the
// lowest address on, 0xFF in the gaps, the later of two
// overlapping segments on top; a segment cut short by the end of the file ends the output there.
#include "elf_model.h"

#include <set>

using elfmodel::Bytes;
using fuzzinput::Check;

namespace {

void CheckMultiple(fuzzinput::Workspace& workspace, const uint8_t* data, size_t size,
                   const SegmentTable& segments, ResultCode code) {
    std::set<std::string> expected;
    ResultCode expectedCode = CONV_OK;
    for (int i = 0; i < segments.count && expectedCode == CONV_OK; ++i) {
        const std::string name = SegmentFileName("out.bin", segments.count, i, ".bin");
        expected.insert(name);
        const elfmodel::Slice slice =
            elfmodel::SegmentBytes(data, size, segments.offsets[i], segments.lengths[i]);
        if (!slice.complete)
            expectedCode = CONV_ERR_ELF_INVALID;
        const Bytes file = elfmodel::ReadFile(workspace.Path(name));
        Check(file == Bytes(slice.bytes, slice.bytes + slice.size),
              "a Multiple file does not hold its segment's bytes");
    }
    Check(code == expectedCode, "Multiple: unexpected result");
    Check(workspace.Outputs() == expected, "Multiple: unexpected files");
}

// `image` is null where no file may be made.
void CheckAllInOne(fuzzinput::Workspace& workspace, const Bytes* image, ResultCode expectedCode,
                   ResultCode code) {
    Check(code == expectedCode, "All In One: unexpected result");
    if (image == nullptr) {
        Check(workspace.Outputs().empty(), "All In One: a file was made for a refused image");
        return;
    }
    Check(workspace.Outputs() == std::set<std::string>{"out.bin"}, "All In One: unexpected files");
    Check(elfmodel::ReadFile(workspace.Path("out.bin")) == *image,
          "All In One: the image does not hold every byte at its address");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzinput::Workspace workspace;
    const elfmodel::Table table = elfmodel::ReadTable(data, size);

    const std::string source = workspace.WriteSource(data, size);
    const ResultCode multiple = Elf2Bin(source, workspace.Path("out.bin"), 0, fuzzinput::kNoStop);
    if (table.code != CONV_OK) {
        Check(multiple == table.code, "Elf2Bin and ElfReadSegments disagree");
        Check(workspace.Outputs().empty(), "a file was made for a bad ELF header");
        workspace.WriteSource(data, size);
        Check(Elf2Bin(source, workspace.Path("out.bin"), 1, fuzzinput::kNoStop) == table.code,
              "Elf2Bin and ElfReadSegments disagree");
        Check(workspace.Outputs().empty(), "a file was made for a bad ELF header");
        return 0;
    }
    if (table.segments.count == 0) {
        Check(multiple == CONV_ERR_NO_SEGMENT, "a file without program headers was converted");
        workspace.WriteSource(data, size);
        Check(Elf2Bin(source, workspace.Path("out.bin"), 1, fuzzinput::kNoStop) ==
                  CONV_ERR_NO_SEGMENT,
              "a file without program headers was converted");
        Check(workspace.Outputs().empty(), "a file was made without program headers");
        return 0;
    }
    CheckMultiple(workspace, data, size, table.segments, multiple);

    // All In One: the image starts at the lowest address, also one of an empty entry.
    SegmentTable sorted = elfmodel::AtTheirPlaces(data, size, table.segments);
    SortSegments(sorted);
    const uint32_t base = sorted.count > 0 ? sorted.addresses[0] : 0;
    uint64_t end = base;
    for (int i = 0; i < sorted.count; ++i) {
        if (sorted.lengths[i] != 0)
            end = std::max(end, uint64_t{sorted.addresses[i]} + sorted.lengths[i]);
    }
    Bytes image;
    ResultCode expected = CONV_OK;
    if (end - base > MAX_ELF_IMAGE_SIZE) {
        expected = CONV_ERR_ELF_TOO_BIG;
    } else {
        for (int i = 0; i < sorted.count && expected == CONV_OK; ++i) {
            if (sorted.lengths[i] == 0)
                continue;
            const uint64_t at = sorted.addresses[i] - base;
            if (at > elfmodel::kMaxModelImage)
                return 0; // a long run of fill bytes; see kMaxModelImage
            const elfmodel::Slice slice =
                elfmodel::SegmentBytes(data, size, sorted.offsets[i], sorted.lengths[i]);
            elfmodel::Place(image, at, slice);
            if (!slice.complete)
                expected = CONV_ERR_ELF_INVALID;
        }
    }
    workspace.WriteSource(data, size);
    const ResultCode allInOne = Elf2Bin(source, workspace.Path("out.bin"), 1, fuzzinput::kNoStop);
    CheckAllInOne(workspace, expected == CONV_ERR_ELF_TOO_BIG ? nullptr : &image, expected,
                  allInOne);
    return 0;
}
