// The HEX info and ELF info windows: their report lines, the lines shown and hidden, the button
// that reads "Close" from the start, and the files they reject.
#include "elf_info_dlg.h"
#include "fed_pipe.h"
#include "hex_info_dlg.h"
#include "job_files.h"
#include "job_state.h"
#include "modal_driver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

using jobfiles::Bytes;
using jobfiles::HexRecord;
using modal::Script;
using testfiles::TempDir;

// What the HEX info window showed while it ran and once it had ended.
struct HexInfoSeen {
    std::string status;
    bool statusShown = false;
    bool totalShown = false;
    bool baseShown = false;
    std::string total;
    std::string base;
    std::string button;
};

HexInfoSeen SeeHexInfo(CWnd* w) {
    return {modal::Text(w, IDC_STATUS),
            modal::IsShown(w, IDC_STATUS),
            modal::IsShown(w, IDC_TOTAL_LENGTH_LINE),
            modal::IsShown(w, IDC_BASE_ADDRESS_LINE),
            modal::Text(w, IDC_TOTAL_LENGTH_LINE),
            modal::Text(w, IDC_BASE_ADDRESS_LINE),
            modal::Text(w, IDC_STOP)};
}

// Runs the window until its report shows (its status line hides), then closes it, pressing
// Escape before and after: Escape never ends it.
HexInfoSeen RunHexInfo(const std::string& source, HexInfoSeen* running, INT_PTR* result) {
    CHexInfoDlg dlg;
    dlg.m_sourcePath = source;
    HexInfoSeen done;
    Script script;
    script
        .When("HEXINFO",
              [&](CWnd* w) {
                  *running = SeeHexInfo(w);
                  modal::PressKey(w, Qt::Key_Escape);
              })
        .Then(
            "report shown",
            [] {
                CWnd* w = modal::FindShown("HEXINFO");
                return w && !modal::IsShown(w, IDC_STATUS);
            },
            [&] {
                CWnd* w = modal::FindShown("HEXINFO");
                done = SeeHexInfo(w);
                modal::PressKey(w, Qt::Key_Escape);
            })
        .Pause(150)
        .When("HEXINFO", [](CWnd* w) { modal::Click(w, IDC_STOP); });
    *result = script.Run([&] { return dlg.DoModal(); });
    return done;
}

struct HexInfoCase {
    std::string name;
    std::string text;
    std::string total;
    std::string base;
};

void PrintTo(const HexInfoCase& c, std::ostream* os) {
    *os << c.name;
}

class HexInfoReport : public ::testing::TestWithParam<HexInfoCase> {};

TEST_P(HexInfoReport, ShowsTotalLengthAboveBaseAddress) {
    const HexInfoCase& c = GetParam();
    TempDir dir;
    testfiles::WriteText(dir / "in.hex", c.text);
    HexInfoSeen running;
    INT_PTR result = -1;
    const HexInfoSeen done = RunHexInfo(dir / "in.hex", &running, &result);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(running.status, "Extracting HEX information ...");
    EXPECT_TRUE(running.statusShown);
    EXPECT_FALSE(running.totalShown);
    EXPECT_FALSE(running.baseShown);
    EXPECT_EQ(running.button, "Close");
    EXPECT_EQ(done.total, c.total);
    EXPECT_EQ(done.base, c.base);
    EXPECT_TRUE(done.totalShown);
    EXPECT_TRUE(done.baseShown);
    EXPECT_EQ(done.button, "Close");
}

std::string HexFileAt0x08001000() {
    std::string text = HexRecord(4, 0, {0x08, 0x00});
    for (int i = 0; i < 64; ++i)
        text += HexRecord(0, static_cast<uint16_t>(0x1000 + 16 * i), elftest::Pattern(16, 0));
    return text + jobfiles::kEndRecord;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HexInfoReport,
    ::testing::Values(HexInfoCase{"NoData", jobfiles::kEndRecord, "Total Length\t=     0x0",
                                  "Base Address\t=     0x00000000"},
                      HexInfoCase{"LinuxLineEnds", ":0100100042AD\n:00000001FF\n",
                                  "Total Length\t=     0x1", "Base Address\t=     0x00000010"},
                      HexInfoCase{"Firmware", HexFileAt0x08001000(), "Total Length\t=     0x400",
                                  "Base Address\t=     0x08001000"}),
    [](const auto& info) { return info.param.name; });

// A click on the button during a long scan stops it; the next click closes the window.
TEST(HexInfo, ClickDuringTheScanStopsIt) {
    TempDir dir;
    CHexInfoDlg dlg;
    FedPipe pipe(dir / "pipe");
    ASSERT_TRUE(pipe.ok());
    dlg.m_sourcePath = pipe.path();
    pipe.KeepFull(jobfiles::HexLines(1000));
    HexInfoSeen stopped;
    Script script;
    script
        .Then(
            "the scan reading the pipe", [&] { return pipe.Drained(); },
            [] { modal::Click(modal::FindShown("HEXINFO"), IDC_STOP); })
        .WhenText("HEXINFO", IDC_STATUS, kStoppedText, [&](CWnd* w) {
            stopped = SeeHexInfo(w);
            pipe.Close();
            modal::Click(w, IDC_STOP);
        });
    EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), 0);
    EXPECT_TRUE(stopped.statusShown);
    EXPECT_FALSE(stopped.totalShown);
    EXPECT_FALSE(stopped.baseShown);
}

// What the ELF info window shows, top to bottom.
using ElfLines = std::vector<std::string>;

ElfLines SeeElfInfo(CWnd* w) {
    ElfLines lines;
    for (int id : {IDC_STATUS, IDC_SEGMENT_NUMBER, IDC_SEGMENT_LINE_1, IDC_SEGMENT_LINE_2,
                   IDC_SEGMENT_LINE_3, IDC_STOP})
        lines.push_back(modal::Text(w, id));
    return lines;
}

const ElfLines kElfRunning = {"Extracting ELF/AXF information ...",
                              "Segment Number = ",
                              "Segment - 1: waitng ...",
                              "Segment - 2: waiting",
                              "Segment - 3: waiting ...",
                              "Close"};

struct ElfInfoRun {
    INT_PTR result = -1;
    ElfLines running;
    ElfLines done;
    int descriptorsAtReport = -1;
};

ElfInfoRun RunElfInfo(const std::string& source) {
    CElfInfoDlg dlg;
    dlg.m_sourcePath = source;
    ElfInfoRun run;
    Script script;
    script
        .When("ELFINFO",
              [&](CWnd* w) {
                  run.running = SeeElfInfo(w);
                  modal::PressKey(w, Qt::Key_Escape);
              })
        .WhenText("ELFINFO", IDC_STATUS, "Extracted information successfully!", [&](CWnd* w) {
            run.done = SeeElfInfo(w);
            run.descriptorsAtReport = jobfiles::OpenDescriptorsTo(source);
            modal::Click(w, IDC_STOP);
        });
    run.result = script.Run([&] { return dlg.DoModal(); });
    return run;
}

struct ElfInfoCase {
    std::string name;
    elftest::ElfSpec spec;
    ElfLines report; // count line and the three segment lines
};

void PrintTo(const ElfInfoCase& c, std::ostream* os) {
    *os << c.name;
}

class ElfInfoReport : public ::testing::TestWithParam<ElfInfoCase> {};

// Both byte orders give the same report, and the file is closed once the report shows.
TEST_P(ElfInfoReport, ShowsCountAndFirstThreeSegmentsInFileOrder) {
    const ElfInfoCase& c = GetParam();
    ElfLines expected = {"Extracted information successfully!"};
    expected.insert(expected.end(), c.report.begin(), c.report.end());
    expected.push_back("Close");
    for (const elftest::ElfSpec& spec : {c.spec, elftest::BigEndianTwin(c.spec)}) {
        TempDir dir;
        testfiles::WriteFile(dir / "fw.elf", elftest::BuildElf(spec));
        const ElfInfoRun run = RunElfInfo(dir / "fw.elf");
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.running, kElfRunning);
        EXPECT_EQ(run.done, expected);
        EXPECT_EQ(run.descriptorsAtReport, 0) << "the report window no longer holds the file";
    }
}

elftest::ElfSpec Sixteen() {
    elftest::ElfSpec spec;
    // Unsorted addresses, an empty entry and a non-loadable one: all count, in file order.
    spec.segments.emplace_back(0x20000000, elftest::Pattern(0x17, 1));
    spec.segments.emplace_back(0x08000000, elftest::Pattern(0x1A4, 2), elftest::PT_ARM_EXIDX);
    spec.segments.emplace_back(0x10000000, Bytes{});
    for (uint32_t i = 3; i < 16; ++i)
        spec.segments.emplace_back(0x30000000 + 0x100 * i, elftest::Pattern(4, 3));
    return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ElfInfoReport,
    ::testing::Values(
        ElfInfoCase{"NoProgramHeaders",
                    {},
                    {"Segment Number = 0", "Segment - 1: Not available",
                     "Segment - 2: Not available", "Segment - 3: Not available"}},
        ElfInfoCase{
            "TwoProgramHeaders",
            {{0x08000000, elftest::Pattern(0x64, 0)}, {0x20000000, elftest::Pattern(0x17, 0)}},
            {"Segment Number = 2", "Segment - 0: Addr = 0x08000000  Len = 0x64",
             "Segment - 1: Addr = 0x20000000  Len = 0x17", "Segment - 3: Not available"}},
        ElfInfoCase{"SixteenProgramHeaders",
                    Sixteen(),
                    {"Segment Number = 16", "Segment - 0: Addr = 0x20000000  Len = 0x17",
                     "Segment - 1: Addr = 0x08000000  Len = 0x1A4",
                     "Segment - 2: Addr = 0x10000000  Len = 0x0"}}),
    [](const auto& info) { return info.param.name; });

// The table read does not poll the stop flag: clicks before the report neither close the window
// nor keep the report from showing. The clicks come in the window's first turn of its loop, before
// its timer first looks at the worker, so the job has not ended for the window yet, however long
// the worker took.
TEST(ElfInfo, ClicksBeforeTheReportChangeNothing) {
    TempDir dir;
    testfiles::WriteFile(dir / "fw.elf", jobfiles::ElfWithSegments(2));
    CElfInfoDlg dlg;
    dlg.m_sourcePath = dir / "fw.elf";
    ElfLines report;
    Script script;
    script
        .When("ELFINFO",
              [](CWnd* w) {
                  EXPECT_FALSE(g_elfInfoJob.finished) << "the window saw the end before the clicks";
                  modal::Click(w, IDC_STOP);
                  modal::Click(w, IDC_STOP);
              })
        .WhenText("ELFINFO", IDC_STATUS, "Extracted information successfully!", [&](CWnd* w) {
            report = SeeElfInfo(w);
            modal::Click(w, IDC_STOP);
        });
    EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), 0);
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[1], "Segment Number = 2");
}

// A report window that ends before its report: a file its engine rejects (a bad record, or no
// record line at all) ends it with the code, and a missing source ends it before it shows.
struct RefusalCase {
    std::string name;
    std::string caption;
    std::function<std::unique_ptr<CJobDlg>()> make;
    std::optional<Bytes> file; // none: the source is missing
    int code;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReportRefusals, EndTheWindowWithTheCode) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    if (c.file)
        testfiles::WriteFile(dir / "source", *c.file);
    const std::unique_ptr<CJobDlg> dlg = c.make();
    dlg->m_sourcePath = dir / "source";
    Script script;
    EXPECT_EQ(script.Run([&] { return dlg->DoModal(); }), c.code);
    EXPECT_EQ(script.Shown(),
              c.file ? std::vector<std::string>{c.caption} : std::vector<std::string>{});
}

std::unique_ptr<CJobDlg> MakeHexInfo() {
    return std::make_unique<CHexInfoDlg>();
}

std::unique_ptr<CJobDlg> MakeElfInfo() {
    return std::make_unique<CElfInfoDlg>();
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReportRefusals,
    ::testing::Values(
        RefusalCase{"HexInfoBadChecksum", "HEXINFO", MakeHexInfo, Text(":0400000001020304F3\r\n"),
                    CONV_ERR_HEX_INVALID},
        // No record line at all: no HEX file, not an empty image.
        RefusalCase{"HexInfoEmptyFile", "HEXINFO", MakeHexInfo, Text(""), CONV_ERR_HEX_INVALID},
        RefusalCase{"HexInfoTextWithoutRecords", "HEXINFO", MakeHexInfo,
                    Text("[flash]\nimage=fw.bin\n"), CONV_ERR_HEX_INVALID},
        // A linear record without its 2 data bytes: its value is not read from the checksum.
        RefusalCase{"HexInfoLinearRecordWithoutData", "HEXINFO", MakeHexInfo,
                    Text(":00000004FC\r\n:0100000055AA\r\n:00000001FF\r\n"), CONV_ERR_HEX_INVALID},
        RefusalCase{"HexInfoMissingSource", "HEXINFO", MakeHexInfo, std::nullopt,
                    CONV_ERR_OPEN_SOURCE},
        RefusalCase{"ElfInfoSeventeenProgramHeaders", "ELFINFO", MakeElfInfo,
                    jobfiles::ElfWithSegments(17), CONV_ERR_TOO_MANY_SEGMENTS},
        RefusalCase{"ElfInfoNotElf", "ELFINFO", MakeElfInfo, Bytes{'#', '!', '/', 'b', 'i', 'n'},
                    CONV_ERR_ELF_INVALID},
        RefusalCase{"ElfInfoMissingSource", "ELFINFO", MakeElfInfo, std::nullopt,
                    CONV_ERR_OPEN_SOURCE}),
    [](const auto& info) { return info.param.name; });

} // namespace
