// info is the commands' own reading: on every HEX and S-record file of the test corpus, info
// refuses exactly what convert, merge and hex2bin refuse, with the same line and reason, and
// where it reads a file, its ranges are those of what convert writes and its total length is the
// size hex2bin writes.
#include "cli_driver.h"
#include "cli_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testfiles::TempDir;
namespace fs = std::filesystem;

// The corpus: the bad-input files and the fuzz seeds, beside the ELF fixtures.
std::vector<fs::path> CorpusFiles() {
    const fs::path data = fs::path(ELF_TEST_DATA).parent_path();
    const fs::path seeds = data.parent_path() / "fuzz" / "seeds";
    std::vector<fs::path> files;
    for (const fs::path& folder : {data / "bad" / "hex", seeds / "hex", seeds / "srec"}) {
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The facts both JSON reports give alike: base address, total length and ranges.
std::string Extent(const std::string& json) {
    const size_t from = json.find("\"baseAddress\"");
    const size_t ranges = json.find("\"ranges\"", from);
    const size_t to = json.find(']', ranges);
    return from == std::string::npos || to == std::string::npos ? ""
                                                                : json.substr(from, to + 1 - from);
}

// The number after "key": in `json`.
uint64_t Number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? 0 : std::stoull(json.substr(at + key.size() + 3));
}

TEST(Reading, InfoAndTheCommandsAgreeOnTheCorpus) {
    constexpr uint64_t kMaxHexImage = 0x8000000;
    const std::string kNeither =
        "none of the formats info reads: Intel HEX, S-records, ELF, UF2 or TI-TXT";
    size_t read = 0, refused = 0;
    for (const fs::path& file : CorpusFiles()) {
        TempDir dir;
        const bool srec = file.parent_path().filename() == "srec";
        const std::string in = srec ? "in.s19" : "in.hex";
        fs::copy_file(file, dir / in);
        const std::string name = file.filename().string();
        const clitest::Outcome info = clitest::Run(dir, {"info", "--json", in});
        // No firmware file: convert reads it as BIN, hex2bin finds no record.
        if (info.err.find(kNeither) != std::string::npos)
            continue;
        std::vector<std::vector<std::string>> commands = {
            {"convert", in, "out.s37", "--srec-address-bytes", "4"},
            {"merge", "merged.s37", in, "--srec-address-bytes", "4"}};
        if (!srec)
            commands.push_back({"hex2bin", in, "out.bin"});
        for (const auto& command : commands) {
            const clitest::Outcome outcome = clitest::Run(dir, command);
            const bool tooBig = command[0] == "hex2bin" && info.status == 0 &&
                                Number(info.out, "totalLength") > kMaxHexImage;
            if (info.status != 0 || tooBig) {
                EXPECT_EQ(outcome.status, 1) << name << ": " << command[0];
                if (!tooBig)
                    EXPECT_EQ(outcome.err, info.err) << name << ": " << command[0];
                continue;
            }
            ASSERT_EQ(outcome.status, 0) << name << ": " << command[0] << "\n" << outcome.err;
            if (command[0] == "hex2bin") {
                EXPECT_EQ(fs::file_size(dir / "out.bin"), Number(info.out, "totalLength")) << name;
                continue;
            }
            const clitest::Outcome again = clitest::Run(
                dir, {"info", "--json", command[0] == "convert" ? "out.s37" : "merged.s37"});
            EXPECT_EQ(Extent(again.out), Extent(info.out)) << name << ": " << command[0];
        }
        ++(info.status == 0 ? read : refused);
    }
    // The corpus holds both kinds.
    EXPECT_GT(read, 5u);
    EXPECT_GT(refused, 5u);
}

} // namespace

// One rule tells every command what a file is: by its first record line, whatever comes before
// it. Each case gets one answer from info, hex2bin (HEX only), convert and merge: the same bytes,
// or the same refusal with its line. A --base that would place a misread BIN is given on purpose.
TEST(Reading, EveryCommandTellsAFileByItsFirstRecordLine) {
    const std::string hex = ":020000040800F2\n:0400000001020304F2\n:00000001FF\n";
    const std::string srec = "S3090800000001020304E4\nS70508000000F2\n";
    std::string comments;
    for (int i = 0; i < 512; ++i)
        comments += "# sixteen chars\n";
    struct Case {
        const char* what;
        std::string text;
        bool isHex;
        std::string refusal; // "" when every command reads 01 02 03 04 at 0x08000000
    };
    const Case cases[] = {
        {"a comment in UTF-8", "; Prüfsumme geprüft – 版本 3\n" + hex, true, ""},
        {"8 KiB of comment lines", comments + hex, true, ""},
        {"binary bytes in a comment", std::string("\x01\x80\xFF junk\n", 9) + hex, true, ""},
        {"an indented record", ":020000040800F2\n  :0400000001020304F2\n:00000001FF\n", true,
         "in.img:2: Error: The supplied HEX file is invalid. (a record in column 3, after other "
         "text: a record line starts with ':')"},
        {"S-records after a comment line", "; made by the linker\n" + srec, false, ""},
        {"S-records ending in a Ctrl-Z line", srec + "\x1A\n", false, ""},
    };
    const testfiles::Bytes data = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        testfiles::WriteText(dir / "in.img", c.text);
        std::vector<std::vector<std::string>> calls = {
            {"convert", "in.img", "out.bin", "--base", "0x20000000"},
            {"merge", "out.bin", "in.img", "--base", "0x20000000"},
            {"info", "in.img"},
        };
        if (c.isHex)
            calls.push_back({"hex2bin", "in.img", "out.bin"});
        for (const std::vector<std::string>& call : calls) {
            SCOPED_TRACE(call[0]);
            std::filesystem::remove(dir / "out.bin");
            const clitest::Outcome outcome = clitest::Run(dir, call);
            if (!c.refusal.empty()) {
                EXPECT_EQ(outcome.status, 1);
                EXPECT_EQ(outcome.err, "morvane-cli: " + c.refusal + "\n");
                EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
                continue;
            }
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            if (call[0] == "info") {
                EXPECT_NE(outcome.out.find(c.isHex ? ": Intel HEX\n" : ": Motorola S-records\n"),
                          std::string::npos)
                    << outcome.out;
                EXPECT_NE(outcome.out.find("Base address:  0x08000000\n"), std::string::npos)
                    << outcome.out;
            } else {
                EXPECT_EQ(testfiles::ReadFile(dir / "out.bin"), data);
            }
        }
    }
}
