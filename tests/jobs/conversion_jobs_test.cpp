// The five conversion job windows on real files: success, every failure of the set-up and of the
// engines, the Stop button before and after the engine has started, and keys that must not end a
// job window.
#include "conversion_kinds.h"
#include "fed_pipe.h"
#include "modal_driver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

using jobfiles::Bytes;
using modal::Script;
using testfiles::ReadText;
using testfiles::TempDir;

class ConversionJob : public ::testing::TestWithParam<ConversionKind> {
protected:
    std::unique_ptr<CConversionDlg> Make(const std::string& source, const std::string& dest) {
        auto dlg = GetParam().make();
        dlg->m_sourcePath = source;
        dlg->m_destPath = dest;
        return dlg;
    }
    TempDir dir;
};

std::string KindName(const ::testing::TestParamInfo<ConversionKind>& info) {
    return info.param.name;
}

// Escape while running and after the end, and two Stop clicks as soon as the window shows: the
// window stays open, shows how the job ended, and only the Close button ends it. The clicks reach
// the engine only if its worker has started it by then (a Stop before the start is cleared when
// the engine starts, which the engine tests check), so the job either succeeds or shows the stop.
// The swap keeps an early Stop, so it gets none and always succeeds.
TEST_P(ConversionJob, SucceedsAndClosesOnlyThroughItsButton) {
    const ConversionKind& kind = GetParam();
    const std::string source = dir / "source", dest = dir / "dest";
    testfiles::WriteFile(source, kind.source);
    testfiles::WriteText(dest, "old contents");
    auto dlg = Make(source, dest);

    std::string running, button, done;
    bool stopEnabled = false;
    int focus = 0;
    Script script;
    script
        .When(kind.caption,
              [&](CWnd* w) {
                  running = modal::Text(w, IDC_STATUS);
                  button = modal::Text(w, IDC_STOP);
                  stopEnabled = w->GetDlgItem(IDC_STOP)->IsWindowEnabled();
                  focus = modal::FocusId(w);
                  modal::PressKey(w, Qt::Key_Escape);
                  if (kind.name != "Swap") {
                      modal::Click(w, IDC_STOP);
                      modal::Click(w, IDC_STOP);
                  }
              })
        .WhenText(kind.caption, IDC_STOP, "Close",
                  [&](CWnd* w) {
                      done = modal::Text(w, IDC_STATUS);
                      modal::PressKey(w, Qt::Key_Escape);
                  })
        .Pause(150)
        .When(kind.caption, [](CWnd* w) { modal::Click(w, IDC_STOP); });

    EXPECT_EQ(script.Run([&] { return dlg->DoModal(); }), 0);
    EXPECT_EQ(running, kind.runningText);
    EXPECT_EQ(button, "Stop");
    EXPECT_TRUE(stopEnabled);
    EXPECT_EQ(focus, IDC_STOP);
    EXPECT_EQ(script.Shown(), std::vector<std::string>{kind.caption});
    EXPECT_EQ(jobfiles::OpenDescriptorsTo(source), 0);
    if (done == kStoppedText && kind.name != "Swap")
        return; // the clicks came after the engine's start
    EXPECT_EQ(done, kind.successText);
    EXPECT_EQ(ReadText(dest), kind.expected);
}

// A missing source: no window, and the destination is neither created nor emptied.
TEST_P(ConversionJob, MissingSourceShowsNoWindowAndLeavesTheDestination) {
    const std::string dest = dir / "dest";
    testfiles::WriteText(dest, "keep");
    auto dlg = Make(dir / "missing", dest);
    Script script;
    EXPECT_EQ(script.Run([&] { return dlg->DoModal(); }), CONV_ERR_OPEN_SOURCE);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(ReadText(dest), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A destination in a folder that does not exist. The windows that open the destination show
// nothing; the ELF kinds learn it from their engine, after their window has shown.
TEST_P(ConversionJob, DestinationInMissingFolderEndsWithCreateDest) {
    const ConversionKind& kind = GetParam();
    const std::string source = dir / "source";
    testfiles::WriteFile(source, kind.source);
    auto dlg = Make(source, dir / "no-such-folder/dest");
    Script script;
    EXPECT_EQ(script.Run([&] { return dlg->DoModal(); }), CONV_ERR_CREATE_DEST);
    EXPECT_EQ(script.Shown(), kind.engineOpensFiles ? std::vector<std::string>{kind.caption}
                                                    : std::vector<std::string>{});
    EXPECT_EQ(jobfiles::OpenDescriptorsTo(source), 0) << "the source is closed again";
}

uintmax_t SizeOf(const std::string& path) {
    std::error_code missing;
    const uintmax_t size = std::filesystem::file_size(path, missing);
    return missing ? 0 : size;
}

// The hidden temporary files beside the outputs, by name.
std::vector<std::string> TemporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("."))
            names.push_back(entry.path().filename().string());
    }
    return names;
}

// The size of the temporary file the job writes in place of `name`, 0 while there is none.
uintmax_t TemporarySize(const std::string& folder, const std::string& name) {
    for (const std::string& temp : TemporaryFiles(folder)) {
        if (temp.starts_with("." + name + "."))
            return SizeOf(folder + "/" + temp);
    }
    return 0;
}

// A click on Stop while the engine works: the window shows the stop, the destination keeps
// last week's bytes and no temporary file is left.
TEST_P(ConversionJob, StopWhileTheEngineRunsShowsCanceled) {
    const ConversionKind& kind = GetParam();
    const std::string dest = dir / "dest";
    testfiles::WriteText(dest, "last week's image");
    std::string stopped;
    Script script;
    std::unique_ptr<CConversionDlg> dlg;
    std::optional<FedPipe> pipe;

    if (kind.name == "Hex2Bin" || kind.name == "Swap") {
        // A pipe kept full: once the engine has taken more than the pipe holds, it is running.
        pipe.emplace(dir / "pipe");
        ASSERT_TRUE(pipe->ok());
        pipe->KeepFull(kind.name == "Hex2Bin" ? jobfiles::HexLines(1000) : Bytes(64 * 1024, 0x5A));
        dlg = Make(pipe->path(), dest);
        script.Then(
            "the engine reading the pipe", [&] { return pipe->Drained(); },
            [&] { modal::Click(modal::FindShown(kind.caption), IDC_STOP); });
    } else {
        // BIN to HEX measures its source and the ELF engines seek in theirs, so these read a
        // large sparse file instead; the temporary file grows while they work.
        constexpr uint32_t kLarge = 0xC0000000;
        const std::string source = dir / "large";
        const Bytes head = kind.engineOpensFiles ? jobfiles::ElfHeadOfOneSegment(kLarge) : Bytes{};
        testfiles::WriteFile(source, head);
        ASSERT_EQ(truncate(source.c_str(), static_cast<off_t>(head.size() + kLarge)), 0);
        dlg = Make(source, dest);
        script.Then(
            "the temporary file growing", [&] { return TemporarySize(dir.path(), "dest") > 1000; },
            [&] { modal::Click(modal::FindShown(kind.caption), IDC_STOP); });
    }
    script.WhenText(kind.caption, IDC_STOP, "Close", [&](CWnd* w) {
        stopped = modal::Text(w, IDC_STATUS);
        if (pipe)
            pipe->Close();
        modal::Click(w, IDC_STOP);
    });

    EXPECT_EQ(script.Run([&] { return dlg->DoModal(); }), 0);
    EXPECT_EQ(stopped, kStoppedText);
    EXPECT_EQ(ReadText(dest), "last week's image");
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConversionJob, ::testing::ValuesIn(ConversionKinds()), KindName);

// Where a failure case's source comes from.
enum class From { File, Pipe, Folder };

// Engine and set-up failures that end a job window with their code.
struct FailureCase {
    std::string name;
    std::string kind;
    From from;
    Bytes source;     // the file's contents
    std::string dest; // empty: a file in the test's folder
    int code;
    bool shown;               // the window showed before it ended
    bool asked = false;       // the segment question came first (answered Multiple)
    uint32_t baseAddress = 0; // BIN2HEX only
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class JobFailure : public ::testing::TestWithParam<FailureCase> {};

elftest::ElfSpec OneSegment(uint32_t address, Bytes data) {
    return elftest::ElfSpec{{address, std::move(data)}};
}

TEST_P(JobFailure, EndsTheWindowWithTheCode) {
    const FailureCase& c = GetParam();
    const ConversionKind& kind = KindNamed(c.kind);
    TempDir dir;
    std::optional<FedPipe> pipe;
    std::string source = dir / "source";
    switch (c.from) {
    case From::File:
        testfiles::WriteFile(source, c.source);
        break;
    case From::Pipe:
        pipe.emplace(dir / "pipe");
        source = pipe->path();
        break;
    case From::Folder:
        std::filesystem::create_directory(source);
        break;
    }
    auto dlg = kind.make();
    if (auto* bin2hex = dynamic_cast<CBin2HexDlg*>(dlg.get()))
        bin2hex->m_baseAddress = c.baseAddress;
    dlg->m_sourcePath = source;
    dlg->m_destPath = c.dest.empty() ? dir / "dest" : c.dest;
    if (c.dest.empty())
        testfiles::WriteText(dir / "dest", "last week's image");

    Script script;
    if (c.asked)
        script.When("ELF/AXF", [](CWnd* w) { modal::PressKey(w, Qt::Key_Return); });
    EXPECT_EQ(script.Run([&] { return dlg->DoModal(); }), c.code);
    std::vector<std::string> shown;
    if (c.asked)
        shown.push_back("ELF/AXF");
    if (c.shown)
        shown.push_back(kind.caption);
    EXPECT_EQ(script.Shown(), shown);
    // A failed job leaves the destination byte for byte and no temporary file.
    if (c.dest.empty()) {
        EXPECT_EQ(ReadText(dir / "dest"), "last week's image");
        EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
    }
}

const Bytes kBadChecksum = [] {
    const std::string text = ":0400000001020304F3\r\n:00000001FF\r\n";
    return Bytes(text.begin(), text.end());
}();

const Bytes kLinearRecordWithoutData = [] {
    const std::string text = ":00000004FC\r\n:0100000055AA\r\n:00000001FF\r\n";
    return Bytes(text.begin(), text.end());
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, JobFailure,
    ::testing::Values(
        FailureCase{"Hex2BinInvalidRecord", "Hex2Bin", From::File, kBadChecksum, "",
                    CONV_ERR_HEX_INVALID, true},
        // No record line at all (a BIN file, say): not an empty success.
        FailureCase{"Hex2BinNoRecord",
                    "Hex2Bin",
                    From::File,
                    {0x7F, 'E', 'L', 'F', '\n', 1, 2},
                    "",
                    CONV_ERR_HEX_INVALID,
                    true},
        FailureCase{"Hex2BinEmptyFile", "Hex2Bin", From::File, {}, "", CONV_ERR_HEX_INVALID, true},
        // A linear record without its 2 data bytes: its value is not read from the checksum.
        FailureCase{"Hex2BinLinearRecordWithoutData", "Hex2Bin", From::File,
                    kLinearRecordWithoutData, "", CONV_ERR_HEX_INVALID, true},
        FailureCase{
            "Hex2BinFromFolder", "Hex2Bin", From::Folder, {}, "", CONV_ERR_READ_SOURCE, true},
        FailureCase{"Hex2BinCannotWrite", "Hex2Bin", From::File, KindNamed("Hex2Bin").source,
                    "/dev/full", CONV_ERR_WRITE_DEST, true},
        FailureCase{"Bin2HexPast4G",
                    "Bin2Hex",
                    From::File,
                    {1, 2, 3, 4},
                    "",
                    CONV_ERR_ADDRESS_4G,
                    true,
                    false,
                    0xFFFFFFFE},
        FailureCase{"Bin2HexFromPipe", "Bin2Hex", From::Pipe, {}, "", CONV_ERR_READ_SOURCE, true},
        FailureCase{"Bin2HexCannotWrite",
                    "Bin2Hex",
                    From::File,
                    {1, 2, 3, 4},
                    "/dev/full",
                    CONV_ERR_WRITE_DEST,
                    true},
        FailureCase{"Elf2BinNotElf",
                    "Elf2Bin",
                    From::File,
                    {'n', 'o', 't', ' ', 'E', 'L', 'F'},
                    "",
                    CONV_ERR_ELF_INVALID,
                    false},
        FailureCase{"Elf2BinSeventeenHeaders", "Elf2Bin", From::File, jobfiles::ElfWithSegments(17),
                    "", CONV_ERR_TOO_MANY_SEGMENTS, false},
        FailureCase{"Elf2HexSeventeenHeaders", "Elf2Hex", From::File, jobfiles::ElfWithSegments(17),
                    "", CONV_ERR_TOO_MANY_SEGMENTS, false},
        FailureCase{"Elf2BinNoProgramHeaders", "Elf2Bin", From::File, elftest::BuildElf({}), "",
                    CONV_ERR_NO_SEGMENT, true},
        FailureCase{"Elf2HexNoProgramHeaders", "Elf2Hex", From::File, elftest::BuildElf({}), "",
                    CONV_ERR_NO_SEGMENT, true},
        FailureCase{"Elf2BinCutSegment", "Elf2Bin", From::File,
                    elftest::BuildElf({{0x1000, {}, elftest::PT_LOAD, 0x100, 0x10000}}), "",
                    CONV_ERR_ELF_INVALID, true},
        FailureCase{"Elf2BinCannotWrite", "Elf2Bin", From::File, jobfiles::ElfWithSegments(1),
                    "/dev/full", CONV_ERR_WRITE_DEST, true},
        FailureCase{"Elf2BinMultipleCannotCreate", "Elf2Bin", From::File,
                    jobfiles::ElfWithSegments(2), "/no-such-folder/out.bin", CONV_ERR_CREATE_DEST,
                    true, true},
        FailureCase{"Elf2HexPast4G", "Elf2Hex", From::File,
                    elftest::BuildElf(OneSegment(0xFFFFFFFE, {1, 2, 3, 4})), "",
                    CONV_ERR_ADDRESS_4G, true},
        FailureCase{"SwapCannotWrite",
                    "Swap",
                    From::File,
                    {1, 2, 3, 4},
                    "/dev/full",
                    CONV_ERR_WRITE_DEST,
                    true},
        FailureCase{"SwapFromFolder", "Swap", From::Folder, {}, "", CONV_ERR_READ_SOURCE, true}),
    [](const auto& info) { return info.param.name; });

// The swap has its own stop flag, cleared only by its set-up: a Stop before the swap has read
// anything is kept, and the swap ends after its first unit.
TEST(SwapJob, EarlyStopIsKept) {
    TempDir dir;
    CSwapDlg dlg;
    FedPipe pipe(dir / "pipe");
    ASSERT_TRUE(pipe.ok());
    dlg.m_sourcePath = pipe.path();
    dlg.m_destPath = dir / "dest";
    std::string status;
    Script script;
    script.When("Swap Endiness", [](CWnd* w) { modal::Click(w, IDC_STOP); })
        .Then(
            "feed", [] { return true; },
            [&] {
                pipe.Write({1, 2, 3, 4, 5, 6, 7, 8});
                pipe.Close();
            })
        .WhenText("Swap Endiness", IDC_STOP, "Close", [&](CWnd* w) {
            status = modal::Text(w, IDC_STATUS);
            modal::Click(w, IDC_STOP);
        });
    EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), 0);
    EXPECT_EQ(status, kStoppedText);
    EXPECT_FALSE(std::filesystem::exists(dir / "dest")) << "a stopped job writes no destination";
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
}

// Two clicks while the engine waits for its source change nothing on the screen; the window
// stays open until the job has ended. Whether the clicks reach the engine depends on when its
// worker starts it: if they did, the engine stops at its first line; if not, a click once it is
// reading stops it. Either way the window shows the stop.
TEST(Hex2BinJob, StopClicksBeforeTheEndLeaveTheWindowOpen) {
    TempDir dir;
    CHex2BinDlg dlg;
    FedPipe pipe(dir / "pipe");
    ASSERT_TRUE(pipe.ok());
    dlg.m_sourcePath = pipe.path();
    dlg.m_destPath = dir / "dest";
    std::string statusAfterClicks, buttonAfterClicks, status;
    auto ended = [] {
        CWnd* w = modal::FindShown("HEX2BIN");
        return w && modal::Text(w, IDC_STOP) == "Close";
    };
    Script script;
    script
        .When("HEX2BIN",
              [](CWnd* w) {
                  modal::Click(w, IDC_STOP);
                  modal::Click(w, IDC_STOP);
              })
        // Nothing can end the job while the pipe stays empty: time for a wrong close to show.
        .Pause(400)
        .When("HEX2BIN",
              [&](CWnd* w) {
                  statusAfterClicks = modal::Text(w, IDC_STATUS);
                  buttonAfterClicks = modal::Text(w, IDC_STOP);
                  pipe.KeepFull(jobfiles::HexLines(1000));
              })
        .Then(
            "the engine reading the pipe, or the job ended",
            [&] { return pipe.Drained() || ended(); },
            [&] {
                if (!ended())
                    modal::Click(modal::FindShown("HEX2BIN"), IDC_STOP);
            })
        .WhenText("HEX2BIN", IDC_STOP, "Close", [&](CWnd* w) {
            status = modal::Text(w, IDC_STATUS);
            pipe.Close();
            modal::Click(w, IDC_STOP);
        });
    EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), 0);
    EXPECT_EQ(statusAfterClicks, "Converting HEX to BIN  .....");
    EXPECT_EQ(buttonAfterClicks, "Stop");
    EXPECT_EQ(status, kStoppedText);
}

// HEX to BIN of a HEX file with a bad checksum over last week's image: the image stays byte for
// byte, and the window's detail says where and why, as morvane-cli prints it.
TEST(Hex2BinJob, ABadHexLeavesTheDestinationAndSaysWhere) {
    TempDir dir;
    const std::string hex = ":020000040800F2\r\n:0400000001020304F3\r\n:00000001FF\r\n";
    testfiles::WriteFile(dir / "fw.hex", Bytes(hex.begin(), hex.end()));
    const Bytes old = jobfiles::ElfWithSegments(3, 300); // any 1 KiB of bytes
    testfiles::WriteFile(dir / "fw.bin", old);
    CHex2BinDlg dlg;
    dlg.m_sourcePath = dir / "fw.hex";
    dlg.m_destPath = dir / "fw.bin";
    Script script;
    EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), CONV_ERR_HEX_INVALID);
    EXPECT_EQ(testfiles::ReadFile(dir / "fw.bin"), old);
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(dlg.Detail().line, 2u);
    EXPECT_FALSE(dlg.Detail().reason.empty());
}

// ELF to BIN in Multiple mode over last week's set, from a file whose second segment is cut
// short: the old set stays whole, neither file is replaced, no temporary file is left. The same
// file whole replaces both, and the window names the first and last file written.
TEST(Elf2BinJob, MultipleModeReplacesTheWholeSetOrNothing) {
    TempDir dir;
    const Bytes whole = jobfiles::ElfWithSegments(2, 64);
    testfiles::WriteFile(dir / "cut.elf", Bytes(whole.begin(), whole.end() - 10));
    testfiles::WriteFile(dir / "fw.elf", whole);
    testfiles::WriteText(dir / "app-0.bin", "last week's segment 0");
    testfiles::WriteText(dir / "app-1.bin", "last week's segment 1");

    const auto run = [&](const std::string& source, std::string* status) {
        CElf2BinDlg dlg;
        dlg.m_sourcePath = dir / source;
        dlg.m_destPath = dir / "app.bin";
        Script script;
        script.When("ELF/AXF", [](CWnd* w) { modal::PressKey(w, Qt::Key_Return); });
        if (status != nullptr)
            script.WhenText("ELF2BIN", IDC_STOP, "Close", [status](CWnd* w) {
                *status = modal::Text(w, IDC_STATUS);
                modal::Click(w, IDC_STOP);
            });
        const INT_PTR result = script.Run([&] { return dlg.DoModal(); });
        return std::pair{result, dlg.Detail()};
    };

    const auto [failed, detail] = run("cut.elf", nullptr);
    EXPECT_EQ(failed, CONV_ERR_ELF_INVALID);
    EXPECT_EQ(detail.header, 1);
    EXPECT_EQ(ReadText(dir / "app-0.bin"), "last week's segment 0");
    EXPECT_EQ(ReadText(dir / "app-1.bin"), "last week's segment 1");
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});

    std::string status;
    EXPECT_EQ(run("fw.elf", &status).first, 0);
    EXPECT_EQ(testfiles::ReadFile(dir / "app-0.bin"), elftest::Pattern(64, 1));
    EXPECT_EQ(testfiles::ReadFile(dir / "app-1.bin"), elftest::Pattern(64, 2));
    EXPECT_EQ(status, "Converted ELF/AXF to BIN successfully.\napp-0.bin to app-1.bin");
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
}

} // namespace
