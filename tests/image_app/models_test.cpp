// The models behind Morvane Image's views: the inputs table, the map's segments, the hex view's
// rows and the compare list.
#include "cell_state.h"
#include "differences_model.h"
#include "hex_model.h"
#include "image_fixtures.h"
#include "inputs_model.h"
#include "map_layout.h"
#include "memory/image_compare.h"
#include "no_stop.h"

#include <gtest/gtest.h>

using testfiles::Bytes;
using testfiles::TempDir;

namespace {

// Reads a cell the way a view does, through index() and data(). An invalid QVariant turns into an
// empty string here, so an expected "" also matches a cell that holds no value.
QString Cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

} // namespace

// Each format is told by its content and shows its ranges, size and start address.
TEST(InputsTable, ShowsEachFormat) {
    TempDir dir;
    // 0x300 bytes is 3 * 256 = 768, which gives the "768 bytes" in the Size column and ranges that
    // end 0x300 after their start, end excluded.
    const Bytes bytes = fixtures::Pattern(0x300, 1);
    // The address 0 does not come back from the file: the BIN's place is the 0x08000000 given with
    // its input below, and that is where its range is expected.
    fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0, bytes);
    // The start address 0x08004101 differs from the first byte's address 0x08004000, so a Start
    // column that showed the range's start would fail.
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000, bytes, 0x08004101);
    fixtures::WriteImageFile(dir / "app.s37", ImageFormat::Srec, 0x20000000, bytes, 0x20000001);
    struct Case {
        ImageInput input;
        const char* format;
        const char* ranges;
        const char* start;
    } cases[] = {
        {{dir / "boot.bin", 0x08000000}, "BIN", "0x08000000-0x08000300", ""},
        {{dir / "app.hex", {}}, "Intel HEX", "0x08004000-0x08004300", "0x08004101"},
        {{dir / "app.s37", {}}, "S-records", "0x20000000-0x20000300", "0x20000001"},
    };
    InputsModel model;
    std::vector<InputSummary> summaries;
    // Inputs and summaries are built in the same order, because the checks below expect summary n
    // on the row of input n.
    for (const Case& c : cases) {
        model.append(c.input);
        summaries.push_back(SummarizeInput(c.input, {}, kNoStop));
    }
    model.setSummaries(summaries);
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(cases[row].format);
        EXPECT_EQ(Cell(model, row, InputsModel::Format), cases[row].format);
        EXPECT_EQ(Cell(model, row, InputsModel::Ranges), cases[row].ranges);
        EXPECT_EQ(Cell(model, row, InputsModel::Size), "768 bytes");
        EXPECT_EQ(Cell(model, row, InputsModel::Start), cases[row].start);
    }
    // Only a BIN input takes an address.
    EXPECT_TRUE(model.flags(model.index(0, InputsModel::Address)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, InputsModel::Address)) & Qt::ItemIsEditable);
    // Typed text goes in through the edit role as a delegate would send it, and the number must
    // reach the stored input as well as the cell.
    EXPECT_TRUE(model.setData(model.index(0, InputsModel::Address), "0x1000", Qt::EditRole));
    EXPECT_EQ(model.inputs()[0].address, 0x1000u);
    // Text that is no number is refused with false, which tells the view that nothing was taken.
    EXPECT_FALSE(model.setData(model.index(0, InputsModel::Address), "0xZZ", Qt::EditRole));

    // Reordering sets the overlap priority; removing drops the row.
    EXPECT_TRUE(model.move(2, -1));
    // The rows were boot.bin, app.hex, app.s37. Moving row 2 by -1 swaps the last two, so app.s37
    // is now at row 1.
    EXPECT_EQ(model.inputs()[1].path, dir / "app.s37");
    // The first row has nowhere higher to go, so the move reports false.
    EXPECT_FALSE(model.move(0, -1));
    model.remove(0);
    EXPECT_EQ(model.rowCount(), 2);
}

// Runs a good ELF file and a broken HEX file through the same calls. A failure is carried in the
// summary as text, and the table turns that text into a cell state and a tool tip.
TEST(InputsTable, ShowsAnElfAndTheFailureOfABadInput) {
    TempDir dir;
    testfiles::WriteText(dir / "bad.hex", ":10000000000102030405060708090A0B0C0D0E0F77\n");
    const InputSummary elf = SummarizeInput({MORVANE_ELF_DIR "/flash-le.elf", {}}, {}, kNoStop);
    EXPECT_EQ(elf.format, ImageFormat::Elf);
    EXPECT_FALSE(elf.ranges.empty());
    EXPECT_TRUE(elf.failure.empty()) << elf.failure;

    const InputSummary bad = SummarizeInput({dir / "bad.hex", {}}, {}, kNoStop);
    // The format is still told although the record cannot be read, so the row can say what kind of
    // file failed.
    EXPECT_EQ(bad.format, ImageFormat::Hex);
    // The file and line, as morvane-cli names them.
    EXPECT_EQ(bad.failure.rfind(dir / "bad.hex" + ":1: ", 0), 0u) << bad.failure;
    // The table marks it failed, with the reason as the tip of its ranges.
    InputsModel model;
    model.append(elf.input);
    model.append(bad.input);
    model.setSummaries({elf, bad});
    // A good input has no state at all: the role gives an invalid QVariant, not some "normal"
    // value.
    EXPECT_FALSE(model.data(model.index(0, InputsModel::Ranges), CellStateRole).isValid());
    EXPECT_EQ(model.data(model.index(1, InputsModel::Ranges), CellStateRole),
              int(CellState::Failed));
    EXPECT_EQ(model.data(model.index(1, InputsModel::Ranges), Qt::ToolTipRole).toString(),
              QString::fromStdString(bad.failure));

    // No file has this name. The summary has to come back with a failure filled in; an exception
    // let out here would fail the test.
    const InputSummary bin = SummarizeInput({dir / "bad.hex" + ".missing", {}}, {}, kNoStop);
    EXPECT_FALSE(bin.failure.empty());
}

// Morvane Image tells an input's format as every command does: by its first record line,
// whatever comes before it; an indented record is refused with its line.
TEST(InputsTable, TellsAFileByItsFirstRecordLine) {
    TempDir dir;
    // The first record sets the upper 16 address bits to 0x0800, so the data record at offset
    // 0x0000 lands at 0x08000000, the start checked below.
    const std::string hex = ":020000040800F2\n:0400000001020304F2\n:00000001FF\n";
    std::string comments;
    // Each line is 16 characters with its line break, and 512 * 16 = 8192 bytes, so the first
    // record comes only after 8 KiB of other text.
    for (int i = 0; i < 512; ++i)
        comments += "# sixteen chars\n";
    const struct {
        const char* what;
        std::string text;
        ImageFormat format;
        std::string failure; // after the file's name
    } cases[] = {
        {"a comment in UTF-8", "; Prüfsumme – 版本 3\n" + hex, ImageFormat::Hex, ""},
        {"8 KiB of comment lines", comments + hex, ImageFormat::Hex, ""},
        {"an indented record", "  " + hex, ImageFormat::Hex,
         ":1: Error: The supplied HEX file is invalid. (a record in column 3, after other text: a "
         "record line starts with ':')"},
        {"S-records after a comment, ending in Ctrl-Z", "; linker\nS3090800000001020304E4\n\x1A\n",
         ImageFormat::Srec, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses the same neutral name, so the extension gives no hint and the format has
        // to come from the text.
        testfiles::WriteText(dir / "in.img", c.text);
        // A --base that would place a misread BIN is given on purpose.
        const InputSummary summary =
            SummarizeInput({dir / "in.img", {}}, {0x20000000, std::nullopt, false, {}}, kNoStop);
        EXPECT_EQ(summary.format, c.format);
        if (c.failure.empty()) {
            EXPECT_TRUE(summary.failure.empty()) << summary.failure;
            ASSERT_EQ(summary.ranges.size(), 1u);
            // The address comes from the records: 0x08000000, not the base 0x20000000 passed in,
            // which would show up here if the text were taken for a BIN.
            EXPECT_EQ(summary.ranges[0].start, 0x08000000u);
        } else {
            // The whole message is compared, so it must start with the path and have nothing after
            // the expected text.
            EXPECT_EQ(summary.failure, dir / "in.img" + c.failure);
        }
    }
}

namespace {

// Makes a summary without any file. The spans must not be empty, and the path is built from the
// first start before the vector is moved from. The number is decimal: 0x1000 gives "in4096".
InputSummary Spans(std::vector<AddressSpan> spans) {
    InputSummary summary;
    summary.input.path = "in" + std::to_string(spans.front().start);
    summary.ranges = std::move(spans);
    return summary;
}

} // namespace

TEST(Map, CutsRangesGapsAndOverlaps) {
    // Input 0 at 0x1000-0x1200, input 1 at 0x1100-0x1300 and, after a long gap, 0x100000-0x100100.
    const std::vector<InputSummary> inputs = {Spans({{0x1000, 0x1200}}),
                                              Spans({{0x1100, 0x1300}, {0x100000, 0x100100}})};
    // With no built image there is nothing to compare the inputs with, so only input, overlap and
    // gap segments are expected.
    const std::vector<MapSegment> segments = LayOutMap(inputs, nullptr);
    using K = MapSegment::Kind;
    struct Expected {
        uint64_t start, end;
        K kind;
        std::vector<int> inputs;
        bool shortened;
    } expected[] = {
        {0x1000, 0x1100, K::Input, {0}, false},     {0x1100, 0x1200, K::Overlap, {0, 1}, false},
        {0x1200, 0x1300, K::Input, {1}, false},     {0x1300, 0x100000, K::Gap, {}, true},
        {0x100000, 0x100100, K::Input, {1}, false},
    };
    // Stops the test on a wrong count, since the loop indexes `expected` by the segments'
    // positions.
    ASSERT_EQ(segments.size(), std::size(expected));
    for (size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i].span.start, expected[i].start);
        EXPECT_EQ(segments[i].span.end, expected[i].end);
        EXPECT_EQ(segments[i].kind, expected[i].kind);
        EXPECT_EQ(segments[i].inputs, expected[i].inputs);
        EXPECT_EQ(segments[i].shortened, expected[i].shortened);
    }
    // An overlap names its inputs and addresses.
    EXPECT_EQ(SegmentText(segments[1], InputNames(inputs)),
              "overlap of in4096 and in4352 0x00001100-0x00001200");
    EXPECT_EQ(SegmentText(segments[3], InputNames(inputs)),
              "gap 0x00001300-0x00100000 (shortened)");
}

TEST(Map, ShowsWhatTheBuildAddsAndCropsAway) {
    // The inputs leave 0x100-0x200 empty. What the built image holds there must have come from the
    // build.
    const std::vector<InputSummary> inputs = {Spans({{0x0, 0x100}}), Spans({{0x200, 0x300}})};
    // Built: cropped to 0x80-0x300, filled, a CRC-32 stored at 0x1FC.
    MemoryImage built;
    // 0x300 - 0x80 = 0x280 bytes, so one unbroken range covers the whole crop.
    const Bytes bytes(0x280, 0xAA);
    built.Write(0x80, bytes.data(), bytes.size(), OverlapPolicy::Error);
    std::vector<ImageDifference> differences = {{{0x250, 0x251}, ImageDifference::Kind::Differ}};
    const std::vector<MapSegment> segments =
        LayOutMap(inputs, &built, differences, {AddressSpan{0x1FC, 0x200}});
    using K = MapSegment::Kind;
    // Bytes an input has but the built image lacks are Dropped (0x0-0x80), and bytes only the
    // built image has are Added. The checksum's span is cut out of the added bytes, which
    // therefore stop at 0x1FC.
    const std::vector<std::pair<K, AddressSpan>> expected = {{K::Dropped, {0x0, 0x80}},
                                                             {K::Input, {0x80, 0x100}},
                                                             {K::Added, {0x100, 0x1FC}},
                                                             {K::Checksum, {0x1FC, 0x200}},
                                                             {K::Input, {0x200, 0x300}}};
    ASSERT_EQ(segments.size(), expected.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].kind, expected[i].first) << i;
        EXPECT_EQ(segments[i].span.start, expected[i].second.start) << i;
        // The difference at 0x250 lies in the last segment, 0x200-0x300. It flags that segment as
        // a whole and does not cut it into pieces.
        EXPECT_EQ(segments[i].differs, i == 4) << i;
    }
}

// A 128 MiB image is 8 Mi rows, computed on demand: the last rows read without delay.
TEST(HexView, ScrollsA128MiBImageToItsEnd) {
    constexpr size_t kSize = size_t(128) << 20;
    ImageRange range{0x10000000, ImageBytes(kSize)};
    // Only the last 64 bytes, four rows, are given values. The base address ends in zeros, so each
    // value equals the low byte of its address: 0x17FFFFFF holds 0xFF.
    for (size_t i = kSize - 64; i < kSize; ++i)
        range.bytes[i] = uint8_t(i);
    auto image = std::make_shared<MemoryImage>();
    // The range is moved in, which spares a second 128 MiB buffer; `range` must not be used after
    // this.
    image->Write(std::move(range), OverlapPolicy::Error);
    HexModel model;
    model.setImage(image);
    ASSERT_EQ(model.rowCount(), int(kSize / 16));
    const int last = model.rowCount() - 1;
    // The image ends at 0x10000000 + 0x08000000 = 0x18000000, so the last row of 16 starts at
    // 0x17FFFFF0.
    EXPECT_EQ(Cell(model, last, HexModel::Address), "0x17FFFFF0");
    EXPECT_EQ(Cell(model, last, HexModel::FirstByte), "F0");
    EXPECT_EQ(Cell(model, last, HexModel::FirstByte + 15), "FF");
    EXPECT_EQ(Cell(model, last, HexModel::FirstByte + 15, Qt::AccessibleTextRole),
              "0x17FFFFFF: 0xFF");
    // An address in the middle of a row finds the row that holds it.
    EXPECT_EQ(model.rowOf(0x17FFFFF8), last);
    EXPECT_EQ(model.rowOf(0x10000000), 0);
}

// Bytes not held show as "--", whole empty lines as one gap row.
TEST(HexView, ShowsGapsAsGaps) {
    auto image = std::make_shared<MemoryImage>();
    const Bytes bytes = {'A', 'B', 'C'};
    // The data starts off a row boundary on purpose: the row begins at 0x1000, with two absent
    // bytes before the 'A'.
    image->Write(0x1002, bytes.data(), bytes.size(), OverlapPolicy::Error);
    image->Write(0x2000, bytes.data(), bytes.size(), OverlapPolicy::Error);
    HexModel model;
    model.setImage(image);
    // One row for 0x1000, one for the whole gap and one for 0x2000.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(Cell(model, 0, HexModel::Address), "0x00001000");
    EXPECT_EQ(Cell(model, 0, HexModel::FirstByte), "--");
    EXPECT_EQ(Cell(model, 0, HexModel::FirstByte + 2), "41");
    EXPECT_EQ(Cell(model, 0, HexModel::FirstByte + 5), "--");
    EXPECT_EQ(Cell(model, 0, HexModel::Text), "  ABC           ");
    EXPECT_EQ(Cell(model, 1, HexModel::Address), "0x00001010");
    // The gap row counts from the first empty line, not from the last byte held: 0x2000 - 0x1010 =
    // 0xFF0 = 4,080 bytes.
    EXPECT_EQ(Cell(model, 1, HexModel::Text), "gap of 4,080 bytes up to 0x00002000");
    EXPECT_EQ(Cell(model, 2, HexModel::Address), "0x00002000");
    // Any address inside the gap, here 0x1800, leads to the single gap row.
    EXPECT_EQ(model.rowOf(0x1800), 1);
    EXPECT_EQ(model.rowOf(0x2001), 2);

    // The mark's end is excluded, so it covers just the byte at 0x1003, the 'B' in column
    // FirstByte + 3. The held byte beside it keeps no state, and a byte not held is Absent.
    model.setMarks({{0x1003, 0x1004}});
    const auto state = [&model](int column) {
        return model.data(model.index(0, column), CellStateRole);
    };
    EXPECT_EQ(state(HexModel::FirstByte + 3), int(CellState::Differing));
    EXPECT_FALSE(state(HexModel::FirstByte + 2).isValid());
    EXPECT_EQ(state(HexModel::FirstByte), int(CellState::Absent));
}

TEST(Compare, ListsDifferingRanges) {
    MemoryImage image, other;
    Bytes a = fixtures::Pattern(0x100, 0);
    Bytes b = a;
    // Flipping a bit makes the byte differ whatever the pattern put there. The neighbours 0x10 and
    // 0x11 must join into one range, 0x1010-0x1012, while 0x80 stays apart.
    b[0x10] ^= 1;
    b[0x11] ^= 1;
    b[0x80] ^= 1;
    image.Write(0x1000, a.data(), a.size(), OverlapPolicy::Error);
    // Held by `image` alone, as 0x2000 below is by `other` alone, so both one-sided kinds occur.
    image.Write(0x3000, a.data(), 0x10, OverlapPolicy::Error);
    other.Write(0x1000, b.data(), b.size(), OverlapPolicy::Error);
    other.Write(0x2000, b.data(), 0x20, OverlapPolicy::Error);
    using K = ImageDifference::Kind;
    const std::vector<std::pair<AddressSpan, K>> expected = {{{0x1010, 0x1012}, K::Differ},
                                                             {{0x1080, 0x1081}, K::Differ},
                                                             {{0x2000, 0x2020}, K::OnlyOther},
                                                             {{0x3000, 0x3010}, K::OnlyThis}};
    const auto differences = CompareImages(image, other);
    // The differences are expected in address order, with those of both images mixed, not grouped
    // by kind.
    ASSERT_EQ(differences.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(differences[i].span.start, expected[i].first.start) << i;
        EXPECT_EQ(differences[i].span.end, expected[i].first.end) << i;
        EXPECT_EQ(differences[i].kind, expected[i].second) << i;
    }
    EXPECT_TRUE(CompareImages(image, image).empty());

    DifferencesModel model;
    // The name given here stands for the other image in the list's texts, as in "only in old.hex".
    model.setDifferences(differences, "old.hex");
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(Cell(model, 0, DifferencesModel::Address), "0x00001010");
    EXPECT_EQ(Cell(model, 0, DifferencesModel::Length), "2 bytes");
    EXPECT_EQ(Cell(model, 2, DifferencesModel::Difference), "only in old.hex");
    EXPECT_EQ(Cell(model, 3, DifferencesModel::Difference), "only in this image");
}
