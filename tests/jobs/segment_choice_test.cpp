// The Multiple / All In One question: its answers, and when the ELF/AXF job windows ask it.
#include "conversion_kinds.h"
#include "modal_driver.h"
#include "resource.h"
#include "segment_choice_dlg.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using modal::Script;
using testfiles::TempDir;

// One way to answer the question. give acts on the open dialog, and result is what DoModal must
// then return: 0 for Multiple and 1 for All In One, not the button ids.
struct Answer {
    std::string name;
    std::function<void(CWnd*)> give;
    INT_PTR result;
};

// GoogleTest finds PrintTo through the parameter's namespace, so a failing case is reported by its
// name instead of a dump of its bytes.
void PrintTo(const Answer& c, std::ostream* os) {
    *os << c.name;
}

class SegmentChoice : public ::testing::TestWithParam<Answer> {};

TEST_P(SegmentChoice, AnswersWithItsResult) {
    CSegmentChoiceDlg dlg;
    int focus = 0;
    std::string multiple, allInOne;
    // Starts as true, the value the test rejects, so a handler that never runs cannot pass this
    // check.
    bool closeBox = true;
    Script script;
    // The handler copies what it needs into locals before it gives the answer, because the answer
    // ends the dialog and the checks run after DoModal has returned.
    script.When("ELF/AXF", [&](CWnd* w) {
        focus = modal::FocusId(w);
        multiple = modal::Text(w, IDOK);
        allInOne = modal::Text(w, IDCANCEL);
        closeBox = w->Widget()->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        GetParam().give(w);
    });
    EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), GetParam().result);
    EXPECT_EQ(focus, IDOK) << "the focus starts on Multiple";
    EXPECT_EQ(multiple, "Multiple");
    EXPECT_EQ(allInOne, "All In One");
    EXPECT_FALSE(closeBox);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SegmentChoice,
    ::testing::Values(Answer{"Enter", [](CWnd* w) { modal::PressKey(w, Qt::Key_Return); }, 0},
                      Answer{"Escape", [](CWnd* w) { modal::PressKey(w, Qt::Key_Escape); }, 1},
                      Answer{"Multiple", [](CWnd* w) { modal::Click(w, IDOK); }, 0},
                      Answer{"AllInOne", [](CWnd* w) { modal::Click(w, IDCANCEL); }, 1}),
    [](const auto& info) { return info.param.name; });

// One job run: the converter, the number of program headers in its input, the answer to give and
// the output names expected, listed in sorted order.
struct AskCase {
    std::string name;
    std::string kind;
    int segments;
    Qt::Key answer;                 // Key_unknown: no question expected
    std::vector<std::string> files; // the destination folder afterwards, besides the source
};

void PrintTo(const AskCase& c, std::ostream* os) {
    *os << c.name;
}

class SegmentQuestion : public ::testing::TestWithParam<AskCase> {};

// Asked only for two or more program headers, before the job window shows.
TEST_P(SegmentQuestion, ComesBeforeTheJobWindowOnlyForSeveralSegments) {
    const AskCase& c = GetParam();
    const ConversionKind& kind = KindNamed(c.kind);
    // Key_unknown stands for "no question", so this one flag decides both whether a step is
    // scripted and whether the title is expected below.
    const bool asked = c.answer != Qt::Key_unknown;
    TempDir dir;
    testfiles::WriteFile(dir / "fw.elf", jobfiles::ElfWithSegments(c.segments));
    auto dlg = kind.make();
    dlg->m_sourcePath = dir / "fw.elf";
    dlg->m_destPath = dir / (c.kind == "Elf2Bin" ? "out.bin" : "out.hex");

    Script script;
    if (asked)
        script.When("ELF/AXF", [&](CWnd* w) { modal::PressKey(w, c.answer); });
    // The last step is tied to the button's text "Close", and its click gives the result 0.
    script.WhenText(kind.caption, IDC_STOP, "Close", [](CWnd* w) { modal::Click(w, IDC_STOP); });
    EXPECT_EQ(script.Run([&] { return dlg->DoModal(); }), 0);

    // The order is part of the check: with two headers the list is "ELF/AXF" and then the job's
    // caption, with one header just the caption.
    std::vector<std::string> shown = {kind.caption};
    if (asked)
        shown.insert(shown.begin(), "ELF/AXF");
    EXPECT_EQ(script.Shown(), shown);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename() != "fw.elf")
            files.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no fixed order, so the names are sorted before the
    // comparison. Multiple with 3 headers must leave out-0.hex, out-1.hex and out-2.hex, while All
    // In One with 3 leaves a single out.bin.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SegmentQuestion,
    ::testing::Values(
        AskCase{"Elf2BinOneHeader", "Elf2Bin", 1, Qt::Key_unknown, {"out.bin"}},
        AskCase{"Elf2BinMultiple", "Elf2Bin", 2, Qt::Key_Return, {"out-0.bin", "out-1.bin"}},
        AskCase{"Elf2BinAllInOne", "Elf2Bin", 3, Qt::Key_Escape, {"out.bin"}},
        AskCase{"Elf2HexOneHeader", "Elf2Hex", 1, Qt::Key_unknown, {"out.hex"}},
        AskCase{"Elf2HexMultiple",
                "Elf2Hex",
                3,
                Qt::Key_Return,
                {"out-0.hex", "out-1.hex", "out-2.hex"}},
        AskCase{"Elf2HexAllInOne", "Elf2Hex", 2, Qt::Key_Escape, {"out.hex"}}),
    [](const auto& info) { return info.param.name; });

} // namespace
