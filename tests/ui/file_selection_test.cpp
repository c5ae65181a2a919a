// The browse buttons: which dialog each opens with which filter, the field that receives the
// chosen path, the destination proposed from it, and the proposed names themselves.
#include "app_windows.h"

#include "destination_path.h"
#include "main_dlg.h"
#include "panels.h"
#include "resource.h"
#include "test_files.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <tuple>

namespace {

// One call of DeriveDestinationPath and its result. ext is the extension as the path spells it,
// without the dot and in the path's own letter case, and is empty when the name has none.
struct DeriveCase {
    const char* path;
    const char* ext;
    const char* target;
    const char* expected;
};

// The path alone would be ambiguous in a failure message, since /fw/fw.hex is tried with both bin
// and hex as target.
void PrintTo(const DeriveCase& c, std::ostream* os) {
    *os << c.path << " to " << c.target;
}

class DeriveDestination : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveDestination, ProposesTheName) {
    const DeriveCase& c = GetParam();
    EXPECT_EQ(DeriveDestinationPath(c.path, c.ext, c.target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeriveDestination,
    ::testing::Values(DeriveCase{"/fw/fw.hex", "hex", "bin", "/fw/fw.bin"},
                      DeriveCase{"/fw/fw.elf", "elf", "hex", "/fw/fw.hex"},
                      DeriveCase{"C:\\fw.hex.d\\fw.hex", "hex", "bin", "C:\\fw.hex.d\\fw.bin"},
                      DeriveCase{"/home/u/fw.hex.d/fw.hex", "hex", "bin",
                                 "/home/u/fw.hex.d/fw.bin"},
                      DeriveCase{"/fw.elf/fw.elf.elf", "elf", "hex", "/fw.elf/fw.elf.hex"},
                      DeriveCase{"/fw/fw.HEX", "HEX", "bin", "/fw/fw.bin"},
                      DeriveCase{"/fw/fw.BIN", "BIN", "hex", "/fw/fw.hex"},
                      DeriveCase{"/fw/fw.bin", "bin", "bin", "/fw/fw.bin.bin"},
                      DeriveCase{"/fw/fw.hex", "hex", "hex", "/fw/fw.hex.hex"},
                      DeriveCase{"/fw/fw.Hex", "Hex", "hex", "/fw/fw.Hex.hex"},
                      DeriveCase{"/fw/fw", "", "bin", "/fw/fw.bin"},
                      DeriveCase{"/fw/app.ELF.elf", "elf", "bin", "/fw/app.ELF.bin"},
                      DeriveCase{"/fw/app.elfx.elf", "elf", "bin", "/fw/app.elfx.bin"},
                      DeriveCase{"/fw/app..axf", "axf", "hex", "/fw/app..hex"}));

// What the next file dialog showed, and the answer given to it: a file name in the workspace
// folder to choose, or nullptr to cancel.
struct DialogSeen {
    // Stays false when no file dialog came up. The tests assert it first, because the other
    // members would then hold their defaults, and AcceptOpen would pass for a dialog seen.
    bool shown = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    std::string directory;
    std::string name; // the file name proposed
    std::string title;
};

// Registers the answer and returns before the dialog exists, so it has to come before the click
// that opens one. seen is written later through the pointer and must outlive the dialog, while
// choice is copied into the callback.
void AnswerFileDialog(DialogSeen* seen, const QString& choice) {
    modal::WhenModal<QFileDialog>(nullptr, [seen, choice](QFileDialog* dialog) {
        seen->shown = true;
        seen->mode = dialog->acceptMode();
        seen->filters = dialog->nameFilters();
        seen->directory = dialog->directory().absolutePath().toStdString();
        // fileNameEdit is the object name Qt gives the line edit in its own file dialog. A native
        // system dialog has no such child, and findChild would return null.
        seen->name = dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        seen->title = dialog->windowTitle().toStdString();
        if (choice.isEmpty()) {
            dialog->reject();
            return;
        }
        // The name is typed and confirmed with Return, so it passes through the dialog's own
        // handling. That matters for a Save As that completes the name: in Bin2HexDest the answer
        // "out" ends up as out.hex.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(choice);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

struct BrowseCase {
    const char* name;
    int button;
    bool open;
    const char* filter; // the first filter's description
    const char* choice; // a file name in the workspace, "" to cancel
    // Written into the fields as it stands: "@" is not expanded here.
    std::map<int, std::string> before;
    // Must list each panel field that ends up non-empty, including those carried over from before.
    std::map<int, std::string> after; // "@" stands for the workspace folder and a slash
};

void PrintTo(const BrowseCase& c, std::ostream* os) {
    *os << c.name;
}

// Its cases register under Buttons/Browse, so the plain tests named Browse further down form a
// suite of their own and do not use this fixture.
class Browse : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(Browse, FillsTheFieldAndProposesTheDestination) {
    const BrowseCase& c = GetParam();
    testfiles::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    // Just a leading "@" is replaced: "@fw.bin" becomes the folder, a slash and fw.bin, while
    // "mine.hex" passes unchanged. The table cannot hold the real folder, whose name is random for
    // each run.
    auto expand = [&](std::string text) {
        if (text.starts_with('@'))
            text = folder + text.substr(1);
        return text;
    };
    // A choice inside a folder of the workspace: the folder exists, as in a real dialog.
    std::filesystem::create_directories((dir.path() / c.choice).parent_path());
    // Save As cases get no file, so there is nothing to overwrite when the name is confirmed. An
    // empty choice means cancel and needs no file either.
    if (c.open && *c.choice) // an Open dialog takes only a file that exists
        std::ofstream(folder + c.choice) << "x";
    CMainDlg dlg;
    DialogSeen seen;
    std::map<int, std::string> after;
    RunMainWindow(dlg, [&] {
        for (const auto& [id, text] : c.before)
            dlg.GetDlgItem(id)->SetWindowText(text);
        // Armed before the click, because the fields are read right after it: by then the dialog
        // has to have been answered. The choice is an absolute path, so the folder the dialog
        // starts in does not matter.
        AnswerFileDialog(&seen, *c.choice ? QString::fromStdString(folder + c.choice) : "");
        QTest::mouseClick(modal::Control(dlg, c.button), Qt::LeftButton);
        // Collects the fields of all panels, not just those of the button pressed, so text that
        // lands in a wrong field shows up as an extra entry. A single space counts as text.
        for (int id : PanelFieldIds()) {
            if (const std::string text = dlg.GetDlgItem(id)->GetWindowText(); !text.empty())
                after[id] = text;
        }
        dlg.EndDialog(0);
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.mode, c.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    EXPECT_EQ(seen.title, c.open ? "Open" : "Save As");
    ASSERT_EQ(seen.filters.size(), 2);
    EXPECT_TRUE(seen.filters[0].startsWith(c.filter)) << seen.filters[0].toStdString();
    EXPECT_TRUE(seen.filters[1].startsWith("All Files (*.*)")) << seen.filters[1].toStdString();
    std::map<int, std::string> expected;
    for (const auto& [id, text] : c.after)
        expected[id] = expand(text);
    EXPECT_EQ(after, expected);
}

constexpr const char* kHex = "Intel HEX Files (*.hex)";
constexpr const char* kBin = "Binary Files (*.bin)";
constexpr const char* kElf = "ELF/AXF Files (*.elf;*.axf)";

// What the cases establish: choosing a source fills its field and, when the destination is empty,
// proposes one beside it; choosing a destination fills that field alone. A destination with any
// text stays, even the single space of BlankDestinationIsKept, and so can disagree with a new
// source: NewSourceReplacesTheOld ends with b.bin and a.hex. The swap panel proposes nothing. In
// Bin2HexSourceNamedHex the extension already equals the target, so fw.hex gives fw.hex.hex. The
// last argument names each test after its case, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Browse,
    ::testing::Values(BrowseCase{"Hex2BinSource",
                                 IDC_BROWSE_HEX2BIN_SRC,
                                 true,
                                 kHex,
                                 "fw.hex",
                                 {},
                                 {{IDC_HEX2BIN_SRC, "@fw.hex"}, {IDC_HEX2BIN_DST, "@fw.bin"}}},
                      // The folder's name holds the same extension: only the file's changes.
                      BrowseCase{"Hex2BinSourceInFolderNamedHex",
                                 IDC_BROWSE_HEX2BIN_SRC,
                                 true,
                                 kHex,
                                 "fw.hex.d/fw.hex",
                                 {},
                                 {{IDC_HEX2BIN_SRC, "@fw.hex.d/fw.hex"},
                                  {IDC_HEX2BIN_DST, "@fw.hex.d/fw.bin"}}},
                      BrowseCase{"Hex2BinSourceUpperCase",
                                 IDC_BROWSE_HEX2BIN_SRC,
                                 true,
                                 kHex,
                                 "fw.HEX",
                                 {},
                                 {{IDC_HEX2BIN_SRC, "@fw.HEX"}, {IDC_HEX2BIN_DST, "@fw.bin"}}},
                      BrowseCase{"Hex2BinSourceWithoutExtension",
                                 IDC_BROWSE_HEX2BIN_SRC,
                                 true,
                                 kHex,
                                 "fw",
                                 {},
                                 {{IDC_HEX2BIN_SRC, "@fw"}, {IDC_HEX2BIN_DST, "@fw.bin"}}},
                      BrowseCase{"Hex2BinDest",
                                 IDC_BROWSE_HEX2BIN_DST,
                                 false,
                                 kBin,
                                 "out.bin",
                                 {},
                                 {{IDC_HEX2BIN_DST, "@out.bin"}}},
                      BrowseCase{"Bin2HexSource",
                                 IDC_BROWSE_BIN2HEX_SRC,
                                 true,
                                 kBin,
                                 "fw.BIN",
                                 {},
                                 {{IDC_BIN2HEX_SRC, "@fw.BIN"}, {IDC_BIN2HEX_DST, "@fw.hex"}}},
                      BrowseCase{"Bin2HexSourceNamedHex",
                                 IDC_BROWSE_BIN2HEX_SRC,
                                 true,
                                 kBin,
                                 "fw.hex",
                                 {},
                                 {{IDC_BIN2HEX_SRC, "@fw.hex"}, {IDC_BIN2HEX_DST, "@fw.hex.hex"}}},
                      BrowseCase{"Bin2HexDest",
                                 IDC_BROWSE_BIN2HEX_DST,
                                 false,
                                 kHex,
                                 "out",
                                 {},
                                 {{IDC_BIN2HEX_DST, "@out.hex"}}},
                      BrowseCase{"Elf2BinSource",
                                 IDC_BROWSE_ELF2BIN_SRC,
                                 true,
                                 kElf,
                                 "app.axf",
                                 {},
                                 {{IDC_ELF2BIN_SRC, "@app.axf"}, {IDC_ELF2BIN_DST, "@app.bin"}}},
                      BrowseCase{"Elf2BinSourceNamedBin",
                                 IDC_BROWSE_ELF2BIN_SRC,
                                 true,
                                 kElf,
                                 "fw.bin",
                                 {},
                                 {{IDC_ELF2BIN_SRC, "@fw.bin"}, {IDC_ELF2BIN_DST, "@fw.bin.bin"}}},
                      BrowseCase{"Elf2BinDest",
                                 IDC_BROWSE_ELF2BIN_DST,
                                 false,
                                 kBin,
                                 "out.bin",
                                 {},
                                 {{IDC_ELF2BIN_DST, "@out.bin"}}},
                      BrowseCase{"Elf2HexSource",
                                 IDC_BROWSE_ELF2HEX_SRC,
                                 true,
                                 kElf,
                                 "fw.elf",
                                 {},
                                 {{IDC_ELF2HEX_SRC, "@fw.elf"}, {IDC_ELF2HEX_DST, "@fw.hex"}}},
                      BrowseCase{"Elf2HexDest",
                                 IDC_BROWSE_ELF2HEX_DST,
                                 false,
                                 kHex,
                                 "out.hex",
                                 {},
                                 {{IDC_ELF2HEX_DST, "@out.hex"}}},
                      BrowseCase{"SwapSourceProposesNothing",
                                 IDC_BROWSE_SWAP_SRC,
                                 true,
                                 kBin,
                                 "fw.bin",
                                 {},
                                 {{IDC_SWAP_SRC, "@fw.bin"}}},
                      BrowseCase{"SwapDest",
                                 IDC_BROWSE_SWAP_DST,
                                 false,
                                 kBin,
                                 "out.bin",
                                 {},
                                 {{IDC_SWAP_DST, "@out.bin"}}},
                      BrowseCase{"FilledDestinationIsKept",
                                 IDC_BROWSE_ELF2HEX_SRC,
                                 true,
                                 kElf,
                                 "fw.elf",
                                 {{IDC_ELF2HEX_DST, "mine.hex"}},
                                 {{IDC_ELF2HEX_SRC, "@fw.elf"}, {IDC_ELF2HEX_DST, "mine.hex"}}},
                      BrowseCase{"BlankDestinationIsKept",
                                 IDC_BROWSE_HEX2BIN_SRC,
                                 true,
                                 kHex,
                                 "fw.hex",
                                 {{IDC_HEX2BIN_DST, " "}},
                                 {{IDC_HEX2BIN_SRC, "@fw.hex"}, {IDC_HEX2BIN_DST, " "}}},
                      BrowseCase{"NewSourceReplacesTheOld",
                                 IDC_BROWSE_BIN2HEX_SRC,
                                 true,
                                 kBin,
                                 "b.bin",
                                 {{IDC_BIN2HEX_SRC, "a.bin"}, {IDC_BIN2HEX_DST, "a.hex"}},
                                 {{IDC_BIN2HEX_SRC, "@b.bin"}, {IDC_BIN2HEX_DST, "a.hex"}}},
                      BrowseCase{"CancelledSourceChangesNothing",
                                 IDC_BROWSE_ELF2BIN_SRC,
                                 true,
                                 kElf,
                                 "",
                                 {{IDC_ELF2BIN_SRC, "a.elf"}},
                                 {{IDC_ELF2BIN_SRC, "a.elf"}}},
                      BrowseCase{"CancelledDestChangesNothing",
                                 IDC_BROWSE_SWAP_DST,
                                 false,
                                 kBin,
                                 "",
                                 {{IDC_SWAP_SRC, "a.bin"}, {IDC_SWAP_DST, "b.bin"}},
                                 {{IDC_SWAP_SRC, "a.bin"}, {IDC_SWAP_DST, "b.bin"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An Open dialog starts in the folder of the path in its field, wherever the last dialog was.
TEST(Browse, OpenStartsInTheFolderOfItsField) {
    testfiles::TempDir dir;
    // The folders go a, b, a, so a dialog that merely remembered the last folder would open in b
    // on the third round, where a is expected.
    for (const auto& [button, field, folder] :
         {std::tuple{IDC_BROWSE_HEX2BIN_SRC, IDC_HEX2BIN_SRC, "a"},
          std::tuple{IDC_BROWSE_SWAP_SRC, IDC_SWAP_SRC, "b"},
          std::tuple{IDC_BROWSE_ELF2BIN_SRC, IDC_ELF2BIN_SRC, "a"}}) {
        const std::string path = dir.path().string() + "/" + folder;
        // The folder has to exist for the dialog to start in it; in the third round it already
        // does, which create_directories accepts.
        std::filesystem::create_directories(path);
        CMainDlg dlg;
        DialogSeen seen;
        RunMainWindow(dlg, [&] {
            // No fw.bin is created: the folder part of the field is what counts.
            dlg.GetDlgItem(field)->SetWindowText(path + "/fw.bin");
            AnswerFileDialog(&seen, "");
            QTest::mouseClick(modal::Control(dlg, button), Qt::LeftButton);
            dlg.EndDialog(0);
        });
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.directory, path) << button;
    }
}

// A Save As dialog starts in the folder of the path in its field, with its file name proposed.
TEST(Browse, SaveStartsInTheFolderOfItsFieldWithItsName) {
    testfiles::TempDir dir;
    const std::string folder = dir.path().string() + "/out";
    std::filesystem::create_directories(folder);
    for (const auto& [button, field] : {std::pair{IDC_BROWSE_HEX2BIN_DST, IDC_HEX2BIN_DST},
                                        std::pair{IDC_BROWSE_SWAP_DST, IDC_SWAP_DST}}) {
        CMainDlg dlg;
        DialogSeen seen;
        RunMainWindow(dlg, [&] {
            // The space in the name shows that the whole file name is proposed and not cut at a
            // blank.
            dlg.GetDlgItem(field)->SetWindowText(folder + "/fw 2.bin");
            AnswerFileDialog(&seen, "");
            QTest::mouseClick(modal::Control(dlg, button), Qt::LeftButton);
            dlg.EndDialog(0);
        });
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.directory, folder) << button;
        EXPECT_EQ(seen.name, "fw 2.bin") << button;
    }
}

// A file dragged from a file manager and dropped on the main window: on a path field it is taken
// as if chosen with the field's browse button; anywhere else, or when it is not one local file,
// nothing changes, and the drag's cursor says so before the drop (the drag is refused there).
struct DropCase {
    const char* name;
    int target; // a control id, or 0 for the window's background
    // In text/uri-list form: percent-encoded addresses, one a line, with CR LF between them.
    const char* uriList;
    bool withText; // text/plain offered beside the link, as most file managers do
    // Both maps are taken as they stand, without the "@" of BrowseCase: the dropped files are not
    // created, so fixed paths do.
    std::map<int, std::string> before;
    std::map<int, std::string> after;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class Drop : public ::testing::TestWithParam<DropCase> {};

// Plays a drag by hand: the enter, move and drop events are built here and sent to the target,
// with no mouse and no window system involved.
TEST_P(Drop, PutsTheLocalPathIntoTheField) {
    const DropCase& c = GetParam();
    CMainDlg dlg;
    std::map<int, std::string> after;
    bool moveAccepted = false;
    RunMainWindow(dlg, [&] {
        for (const auto& [id, text] : c.before)
            dlg.GetDlgItem(id)->SetWindowText(text);
        // The events keep a pointer to the data, not a copy, so it has to live until the drop has
        // been handled.
        QMimeData data;
        data.setData("text/uri-list", c.uriList);
        if (c.withText)
            data.setText(QString::fromUtf8(c.uriList).trimmed());
        QWidget* target = c.target ? modal::Control(dlg, c.target) : dlg.Widget();
        // The background: the left margin of the window, beside the panels.
        const QPointF at = c.target ? QPointF(target->rect().center()) : QPointF(2, 150);
        // The events follow the order of a real drag, at one point in the target's own
        // coordinates. sendEvent delivers at once, so the answer to the move can be read straight
        // after it. The drop is sent even after a refused move, which shows that a refused file
        // changes nothing.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        moveAccepted = move.isAccepted();
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        for (int id : PanelFieldIds()) {
            if (const std::string text = dlg.GetDlgItem(id)->GetWindowText(); !text.empty())
                after[id] = text;
        }
        dlg.EndDialog(0);
    });
    // The table has no flag for acceptance: a drop that changes a field must have been accepted,
    // one that changes nothing refused. TwoFilesAreRefused holds in.hex before and after, so false
    // is expected. A new case must not drop the path its field already holds, or the two would
    // look alike.
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(moveAccepted, c.after != c.before) << "the drag's cursor over the target";
}

// Decodes to /home/u/a b/fw 1.hex: %20 is a space, here in a folder and in the file name, and CR
// LF ends the list.
constexpr const char* kSpaced = "file:///home/u/a%20b/fw%201.hex\r\n";

// A file address counts as local with no host or with localhost, as in Bin2HexSource; another host
// and a web address are refused. So are two files at once, and the targets that hold no path: the
// base address, a button, the background. Accepted sources follow the rules of the browse buttons,
// with a destination proposed beside the source unless one is filled in, and none for the swap
// panel.
INSTANTIATE_TEST_SUITE_P(
    OnTheMainWindow, Drop,
    ::testing::Values(
        DropCase{
            "SourceWithText",
            IDC_HEX2BIN_SRC,
            kSpaced,
            true,
            {},
            {{IDC_HEX2BIN_SRC, "/home/u/a b/fw 1.hex"}, {IDC_HEX2BIN_DST, "/home/u/a b/fw 1.bin"}}},
        DropCase{
            "SourceLinkAlone",
            IDC_HEX2BIN_SRC,
            kSpaced,
            false,
            {},
            {{IDC_HEX2BIN_SRC, "/home/u/a b/fw 1.hex"}, {IDC_HEX2BIN_DST, "/home/u/a b/fw 1.bin"}}},
        DropCase{"SourceReplacesTheOldAndKeepsAFilledDestination",
                 IDC_ELF2BIN_SRC,
                 "file:///t/app.axf",
                 true,
                 {{IDC_ELF2BIN_SRC, "old.elf"}, {IDC_ELF2BIN_DST, "mine.bin"}},
                 {{IDC_ELF2BIN_SRC, "/t/app.axf"}, {IDC_ELF2BIN_DST, "mine.bin"}}},
        DropCase{"Elf2HexSource",
                 IDC_ELF2HEX_SRC,
                 "file:///t/app.elf",
                 true,
                 {},
                 {{IDC_ELF2HEX_SRC, "/t/app.elf"}, {IDC_ELF2HEX_DST, "/t/app.hex"}}},
        DropCase{"Bin2HexSource",
                 IDC_BIN2HEX_SRC,
                 "file://localhost/t/fw.bin",
                 false,
                 {},
                 {{IDC_BIN2HEX_SRC, "/t/fw.bin"}, {IDC_BIN2HEX_DST, "/t/fw.hex"}}},
        DropCase{"SwapSourceProposesNothing",
                 IDC_SWAP_SRC,
                 "file:///t/fw.bin",
                 true,
                 {},
                 {{IDC_SWAP_SRC, "/t/fw.bin"}}},
        DropCase{"Destination",
                 IDC_HEX2BIN_DST,
                 "file:///t/out.bin",
                 true,
                 {{IDC_HEX2BIN_SRC, "in.hex"}},
                 {{IDC_HEX2BIN_SRC, "in.hex"}, {IDC_HEX2BIN_DST, "/t/out.bin"}}},
        DropCase{"TwoFilesAreRefused",
                 IDC_HEX2BIN_SRC,
                 "file:///t/a.hex\r\nfile:///t/b.hex\r\n",
                 true,
                 {{IDC_HEX2BIN_SRC, "in.hex"}},
                 {{IDC_HEX2BIN_SRC, "in.hex"}}},
        DropCase{
            "AWebAddressIsRefused", IDC_HEX2BIN_SRC, "https://example.com/fw.hex", true, {}, {}},
        DropCase{
            "AFileOfAnotherHostIsRefused", IDC_SWAP_DST, "file://server/t/fw.bin", true, {}, {}},
        DropCase{"TheBaseAddressIsNoPathField", IDC_BASE_ADDR, "file:///t/fw.bin", true, {}, {}},
        DropCase{"AButtonIsNoField", IDC_HEX2BIN_CONVERT, "file:///t/fw.bin", true, {}, {}},
        DropCase{"TheBackgroundIsNoField", 0, "file:///t/fw.bin", false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
