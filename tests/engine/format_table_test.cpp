// The format table holds every format once: each row's name and extensions lead back to it,
// what its writer writes its reader reads back as the same image and recognises as the same
// format, and the size it foretells is the size written.
#include "formats/format_table.h"
#include "image/image_inputs.h"
#include "no_stop.h"
#include "os/open_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

using testfiles::TempDir;

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Two ranges with a gap, the second past 64 KiB and across a 64 KiB boundary, and a start.
MemoryImage SampleImage() {
    MemoryImage image;
    testfiles::Bytes first(300), second(1000);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<uint8_t>(i * 13 + 5);
    image.Write(0x0800FF00, first.data(), first.size(), OverlapPolicy::Error);
    image.Write(0x0801FE00, second.data(), second.size(), OverlapPolicy::Error);
    image.start = 0x0800FF01;
    return image;
}

// The bytes of `image`, span by span.
std::vector<std::pair<uint64_t, testfiles::Bytes>> Contents(const MemoryImage& image) {
    std::vector<std::pair<uint64_t, testfiles::Bytes>> contents;
    for (const AddressSpan& span : image.DataSpans()) {
        testfiles::Bytes bytes;
        image.Visit(span, [&bytes](const uint8_t* data, size_t size) {
            bytes.insert(bytes.end(), data, data + size);
        });
        contents.emplace_back(span.start, std::move(bytes));
    }
    return contents;
}

TEST(FormatTable, RowsStandInTheOrderOfTheirFormatAndNamesLeadBack) {
    for (size_t i = 0; i < Formats().size(); ++i) {
        const FormatRow& row = Formats()[i];
        EXPECT_EQ(static_cast<size_t>(row.format), i) << row.name;
        EXPECT_EQ(&RowOf(row.format), &row) << row.name;
        EXPECT_EQ(FormatNamed(row.name), &row) << row.name;
        EXPECT_EQ(FormatNamed(Upper(row.name)), &row) << row.name;
        ASSERT_FALSE(row.extensions.empty()) << row.name;
        for (const char* extension : row.extensions) {
            EXPECT_EQ(FormatOfExtension(std::string("dir.x/fw.") + extension), &row) << extension;
            EXPECT_EQ(FormatOfExtension("FW." + Upper(extension)), &row) << extension;
        }
        // Exactly one way to recognise every format read but BIN, which is what nothing else is;
        // none for a format written only, and a writer for it.
        EXPECT_EQ((row.startsFile != nullptr) + (row.isRecordLine != nullptr),
                  HoldsAddresses(row) ? 1 : 0)
            << row.name;
        EXPECT_TRUE(Readable(row) || Writable(row)) << row.name;
        if (row.options & OPTION_RECORD_LENGTH) {
            EXPECT_GE(row.recordDefault, 1u) << row.name;
            EXPECT_LE(row.recordDefault, row.recordMax(0)) << row.name;
        }
    }
    EXPECT_EQ(FormatNamed("ihex"), nullptr);
    EXPECT_EQ(FormatOfExtension("fw"), nullptr);
    EXPECT_EQ(FormatOfExtension("my.folder/fw"), nullptr);
    EXPECT_EQ(FormatList(Writable), "bin, hex, srec, uf2, titxt, c, vmem or dfu");
    EXPECT_EQ(FormatList(Readable, ListStyle::Choice), "bin|hex|srec|elf|uf2|titxt");
    EXPECT_EQ(FormatList(HoldsAddresses, ListStyle::Choice), "hex|srec|elf|uf2|titxt");
}

TEST(FormatTable, EveryWriterIsReadBackAsTheSameImageInTheSizeForetold) {
    const MemoryImage image = SampleImage();
    for (const FormatRow& row : Formats()) {
        if (!row.write)
            continue;
        const bool records = row.options & OPTION_RECORD_LENGTH;
        const std::vector<unsigned> lengths =
            records ? std::vector<unsigned>{row.recordDefault, 1, row.recordMax(4)}
                    : std::vector<unsigned>{0};
        for (const unsigned length : lengths) {
            SCOPED_TRACE(std::string(row.name) + ", records of " + std::to_string(length));
            TempDir dir;
            const std::string path = dir / (std::string("out.") + row.extensions[0]);
            FormatWriteOptions options;
            options.recordLength = length;
            {
                FILE* dest = OpenFile(path, row.text ? "w" : "wb");
                ASSERT_NE(dest, nullptr);
                ResultDetail detail;
                ASSERT_EQ(row.write(image, dest, options, kNoStop, &detail), CONV_OK)
                    << detail.reason;
                ASSERT_EQ(std::fclose(dest), 0);
            }
            const uint64_t written = testfiles::ReadFile(path).size();
            const uint64_t foretold = row.outputSize(image, options);
            if (row.exactSize)
                EXPECT_EQ(foretold, written);
            else // the data records alone, without the records that name windows and the end
                EXPECT_TRUE(foretold <= written && written < foretold + foretold / 4 + 64)
                    << foretold << " foretold, " << written << " written";

            // A format written only is read back by its peers' tests; nothing here reads it.
            if (!Readable(row))
                continue;
            // BIN holds no addresses of its own: it is read at its lowest address, and its
            // content may be taken for another format's.
            MemoryImage back;
            ResultDetail detail;
            ImageInput input{path, std::nullopt, std::nullopt};
            if (!row.holdsAddresses) {
                input.address = static_cast<uint32_t>(image.lowest());
                input.format = row.format;
            } else {
                EXPECT_EQ(FormatOfContent(path), row.format);
            }
            ASSERT_EQ(ReadImageInput(input, {}, back, kNoStop, &detail), CONV_OK) << detail.reason;
            MemoryImage expected = image;
            if (!row.holdsAddresses)
                expected.Fill({image.lowest(), image.end()}, 0xFF);
            EXPECT_EQ(Contents(back), Contents(expected));
        }
    }
}

// The formats written only, which no round trip above reads: a raised stop flag ends each
// writer with CONV_ERR_STOPPED.
TEST(FormatTable, WritersOfTheFormatsWrittenOnlyStopWhenAsked) {
    const std::atomic<bool> stop{true};
    for (const FormatRow& row : Formats()) {
        if (Readable(row))
            continue;
        FILE* dest = std::tmpfile();
        ASSERT_NE(dest, nullptr);
        EXPECT_EQ(row.write(SampleImage(), dest, FormatWriteOptions{}, stop, nullptr),
                  CONV_ERR_STOPPED)
            << row.name;
        std::fclose(dest);
    }
}

// Every text row ends its lines as told, with no other CR or LF, reads the text back as the same
// image and foretells its size as for its own line ends.
TEST(FormatTable, TextRowsEndTheirLinesAsTold) {
    const MemoryImage image = SampleImage();
    for (const FormatRow& row : Formats()) {
        if (!(row.options & OPTION_LINE_ENDING))
            continue;
        for (const LineEnding ending : {LineEnding::Lf, LineEnding::CrLf}) {
            const std::string end = LineEndText(ending);
            SCOPED_TRACE(std::string(row.name) + (ending == LineEnding::Lf ? ", LF" : ", CR LF"));
            TempDir dir;
            const std::string path = dir / (std::string("out.") + row.extensions[0]);
            FormatWriteOptions options;
            options.recordLength = row.recordDefault;
            options.lineEnding = ending;
            {
                FILE* dest = OpenFile(path, "wb");
                ASSERT_NE(dest, nullptr);
                ResultDetail detail;
                ASSERT_EQ(row.write(image, dest, options, kNoStop, &detail), CONV_OK)
                    << detail.reason;
                ASSERT_EQ(std::fclose(dest), 0);
            }
            const std::string text = testfiles::ReadText(path);
            size_t lines = 0;
            for (size_t at = 0; at < text.size(); ++lines) {
                const size_t next = text.find('\n', at) + 1;
                ASSERT_NE(next, 0u) << "no line end at " << at;
                const std::string line = text.substr(at, next - at);
                EXPECT_TRUE(line.ends_with(end) &&
                            line.find_first_of("\r\n") == line.size() - end.size())
                    << line;
                at = next;
            }
            const uint64_t foretold = row.outputSize(image, options);
            if (row.exactSize)
                EXPECT_EQ(foretold, text.size());
            else
                EXPECT_TRUE(foretold <= text.size() && text.size() < foretold + 16 * lines)
                    << foretold << " foretold, " << text.size() << " written";
            MemoryImage back;
            ResultDetail detail;
            ASSERT_EQ(
                ReadImageInput({path, std::nullopt, std::nullopt}, {}, back, kNoStop, &detail),
                CONV_OK)
                << detail.reason;
            EXPECT_EQ(Contents(back), Contents(image));
        }
    }
}

} // namespace
