// The browse buttons: which dialog each opens with which filter, the field that receives the
// chosen path, the destination proposed from it, and the proposed names themselves.
#include "window_driver.h"

#include "destination_path.h"
#include "main_dlg.h"
#include "test_files.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

namespace {

struct DeriveCase {
    const char* path;
    const char* ext;
    const char* target;
    const char* expected;
};

class DeriveDestination : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveDestination, ProposesTheName) {
    const DeriveCase& c = GetParam();
    EXPECT_EQ(DeriveDestinationPath(c.path, c.ext, c.target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeriveDestination,
    ::testing::Values(DeriveCase{"/fw/fw.hex", "hex", "bin", "/fw/fw.bin"},
                      DeriveCase{"/fw/fw.elf", "elf", "hex", "/fw/fw.hex"},
                      DeriveCase{"C:\\fw.hex.d\\fw.hex", "hex", "bin", "C:\\fw.bin.d\\fw.bin"},
                      DeriveCase{"/fw/fw.HEX", "HEX", "bin", "/fw/fw.bin"},
                      DeriveCase{"/fw/fw.BIN", "BIN", "hex", "/fw/fw.hex"},
                      DeriveCase{"/fw/fw.bin", "bin", "bin", "/fw/fw.bin.bin"},
                      DeriveCase{"/fw/fw.hex", "hex", "hex", "/fw/fw.hex.hex"},
                      DeriveCase{"/fw/fw.Hex", "Hex", "hex", "/fw/fw.Hex.hex"},
                      DeriveCase{"/fw/fw", "", "bin", "/fw/fw.bin"},
                      DeriveCase{"/fw/app.ELF.elf", "elf", "bin", "/fw/app.ELF.bin"},
                      DeriveCase{"/fw/app.elfx.elf", "elf", "bin", "/fw/app.binx.bin"},
                      DeriveCase{"/fw/app..axf", "axf", "hex", "/fw/app..hex"}));

// What the next file dialog showed, and the answer given to it: a file name in the workspace
// folder to choose, or nullptr to cancel.
struct DialogSeen {
    bool shown = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    std::string directory;
};

void AnswerFileDialog(DialogSeen* seen, const QString& choice) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, seen, choice] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->mode = dialog->acceptMode();
        seen->filters = dialog->nameFilters();
        seen->directory = dialog->directory().absolutePath().toStdString();
        if (choice.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(choice);
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start(10);
}

struct BrowseCase {
    const char* name;
    int button;
    bool open;
    const char* filter; // the first filter's description
    const char* choice; // a file name in the workspace, "" to cancel
    std::map<int, std::string> before;
    std::map<int, std::string> after; // "@" stands for the workspace folder and a slash
};

class Browse : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(Browse, FillsTheFieldAndProposesTheDestination) {
    const BrowseCase& c = GetParam();
    testfiles::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    auto expand = [&](std::string text) {
        if (text.starts_with('@'))
            text = folder + text.substr(1);
        return text;
    };
    CMainDlg dlg;
    DialogSeen seen;
    std::map<int, std::string> after;
    RunMainWindow(dlg, [&] {
        for (const auto& [id, text] : c.before)
            dlg.GetDlgItem(id)->SetWindowText(text);
        AnswerFileDialog(&seen, *c.choice ? QString::fromStdString(folder + c.choice) : "");
        QTest::mouseClick(Control(dlg, c.button), Qt::LeftButton);
        for (int id : CMainDlg::kFieldIds) {
            if (const std::string text = dlg.GetDlgItem(id)->GetWindowText(); !text.empty())
                after[id] = text;
        }
        dlg.EndDialog(0);
    });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.mode, c.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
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

INSTANTIATE_TEST_SUITE_P(
    Buttons, Browse,
    ::testing::Values(
        BrowseCase{"Hex2BinSource",
                   1007,
                   true,
                   kHex,
                   "fw.hex",
                   {},
                   {{1000, "@fw.hex"}, {1001, "@fw.bin"}}},
        BrowseCase{"Hex2BinSourceUpperCase",
                   1007,
                   true,
                   kHex,
                   "fw.HEX",
                   {},
                   {{1000, "@fw.HEX"}, {1001, "@fw.bin"}}},
        BrowseCase{"Hex2BinSourceWithoutExtension",
                   1007,
                   true,
                   kHex,
                   "fw",
                   {},
                   {{1000, "@fw.hex"}, {1001, "@fw.bin"}}},
        BrowseCase{"Hex2BinDest", 1008, false, kBin, "out.bin", {}, {{1001, "@out.bin"}}},
        BrowseCase{"Bin2HexSource",
                   1009,
                   true,
                   kBin,
                   "fw.BIN",
                   {},
                   {{1002, "@fw.BIN"}, {1003, "@fw.hex"}}},
        BrowseCase{"Bin2HexSourceNamedHex",
                   1009,
                   true,
                   kBin,
                   "fw.hex",
                   {},
                   {{1002, "@fw.hex"}, {1003, "@fw.hex.hex"}}},
        BrowseCase{"Bin2HexDest", 1010, false, kHex, "out", {}, {{1003, "@out.hex"}}},
        BrowseCase{"Elf2BinSource",
                   1016,
                   true,
                   kElf,
                   "app.axf",
                   {},
                   {{1012, "@app.axf"}, {1013, "@app.bin"}}},
        BrowseCase{"Elf2BinSourceNamedBin",
                   1016,
                   true,
                   kElf,
                   "fw.bin",
                   {},
                   {{1012, "@fw.bin"}, {1013, "@fw.bin.bin"}}},
        BrowseCase{"Elf2BinDest", 1017, false, kBin, "out.bin", {}, {{1013, "@out.bin"}}},
        BrowseCase{"Elf2HexSource",
                   1019,
                   true,
                   kElf,
                   "fw.elf",
                   {},
                   {{1014, "@fw.elf"}, {1015, "@fw.hex"}}},
        BrowseCase{"Elf2HexDest", 1020, false, kHex, "out.hex", {}, {{1015, "@out.hex"}}},
        BrowseCase{
            "SwapSourceProposesNothing", 1035, true, kBin, "fw.bin", {}, {{1033, "@fw.bin"}}},
        BrowseCase{"SwapDest", 1036, false, kBin, "out.bin", {}, {{1034, "@out.bin"}}},
        BrowseCase{"FilledDestinationIsKept",
                   1019,
                   true,
                   kElf,
                   "fw.elf",
                   {{1015, "mine.hex"}},
                   {{1014, "@fw.elf"}, {1015, "mine.hex"}}},
        BrowseCase{"BlankDestinationIsKept",
                   1007,
                   true,
                   kHex,
                   "fw.hex",
                   {{1001, " "}},
                   {{1000, "@fw.hex"}, {1001, " "}}},
        BrowseCase{"NewSourceReplacesTheOld",
                   1009,
                   true,
                   kBin,
                   "b.bin",
                   {{1002, "a.bin"}, {1003, "a.hex"}},
                   {{1002, "@b.bin"}, {1003, "a.hex"}}},
        BrowseCase{"CancelledSourceChangesNothing",
                   1016,
                   true,
                   kElf,
                   "",
                   {{1012, "a.elf"}},
                   {{1012, "a.elf"}}},
        BrowseCase{"CancelledDestChangesNothing",
                   1036,
                   false,
                   kBin,
                   "",
                   {{1033, "a.bin"}, {1034, "b.bin"}},
                   {{1033, "a.bin"}, {1034, "b.bin"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An Open dialog starts in the folder of the path in its field, wherever the last dialog was.
TEST(Browse, OpenStartsInTheFolderOfItsField) {
    testfiles::TempDir dir;
    for (const auto& [button, field, folder] :
         {std::tuple{1007, 1000, "a"}, std::tuple{1035, 1033, "b"}, std::tuple{1016, 1012, "a"}}) {
        const std::string path = dir.path().string() + "/" + folder;
        std::filesystem::create_directories(path);
        CMainDlg dlg;
        DialogSeen seen;
        RunMainWindow(dlg, [&] {
            dlg.GetDlgItem(field)->SetWindowText(path + "/fw.bin");
            AnswerFileDialog(&seen, "");
            QTest::mouseClick(Control(dlg, button), Qt::LeftButton);
            dlg.EndDialog(0);
        });
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.directory, path) << button;
    }
}

// A file dragged from a file manager and dropped on the main window: on a path field it is taken
// as if chosen with the field's browse button; anywhere else, or when it is not one local file,
// nothing changes.
struct DropCase {
    const char* name;
    int target; // a control id, or 0 for the window's background
    const char* uriList;
    bool withText; // text/plain offered beside the link, as most file managers do
    std::map<int, std::string> before;
    std::map<int, std::string> after;
};

class Drop : public ::testing::TestWithParam<DropCase> {};

TEST_P(Drop, PutsTheLocalPathIntoTheField) {
    const DropCase& c = GetParam();
    CMainDlg dlg;
    std::map<int, std::string> after;
    RunMainWindow(dlg, [&] {
        for (const auto& [id, text] : c.before)
            dlg.GetDlgItem(id)->SetWindowText(text);
        QMimeData data;
        data.setData("text/uri-list", c.uriList);
        if (c.withText)
            data.setText(QString::fromUtf8(c.uriList).trimmed());
        QWidget* target = c.target ? Control(dlg, c.target) : dlg.Widget();
        // The background: the left margin of the window, beside the panels.
        const QPointF at = c.target ? QPointF(target->rect().center()) : QPointF(2, 150);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        for (int id : CMainDlg::kFieldIds) {
            if (const std::string text = dlg.GetDlgItem(id)->GetWindowText(); !text.empty())
                after[id] = text;
        }
        dlg.EndDialog(0);
    });
    EXPECT_EQ(after, c.after);
}

constexpr const char* kSpaced = "file:///home/u/a%20b/fw%201.hex\r\n";

INSTANTIATE_TEST_SUITE_P(
    OnTheMainWindow, Drop,
    ::testing::Values(
        DropCase{"SourceWithText",
                 1000,
                 kSpaced,
                 true,
                 {},
                 {{1000, "/home/u/a b/fw 1.hex"}, {1001, "/home/u/a b/fw 1.bin"}}},
        DropCase{"SourceLinkAlone",
                 1000,
                 kSpaced,
                 false,
                 {},
                 {{1000, "/home/u/a b/fw 1.hex"}, {1001, "/home/u/a b/fw 1.bin"}}},
        DropCase{"SourceReplacesTheOldAndKeepsAFilledDestination",
                 1012,
                 "file:///t/app.axf",
                 true,
                 {{1012, "old.elf"}, {1013, "mine.bin"}},
                 {{1012, "/t/app.axf"}, {1013, "mine.bin"}}},
        DropCase{"Elf2HexSource",
                 1014,
                 "file:///t/app.elf",
                 true,
                 {},
                 {{1014, "/t/app.elf"}, {1015, "/t/app.hex"}}},
        DropCase{"Bin2HexSource",
                 1002,
                 "file://localhost/t/fw.bin",
                 false,
                 {},
                 {{1002, "/t/fw.bin"}, {1003, "/t/fw.hex"}}},
        DropCase{
            "SwapSourceProposesNothing", 1033, "file:///t/fw.bin", true, {}, {{1033, "/t/fw.bin"}}},
        DropCase{"Destination",
                 1001,
                 "file:///t/out.bin",
                 true,
                 {{1000, "in.hex"}},
                 {{1000, "in.hex"}, {1001, "/t/out.bin"}}},
        DropCase{"TwoFilesAreRefused",
                 1000,
                 "file:///t/a.hex\r\nfile:///t/b.hex\r\n",
                 true,
                 {{1000, "in.hex"}},
                 {{1000, "in.hex"}}},
        DropCase{"AWebAddressIsRefused", 1000, "https://example.com/fw.hex", true, {}, {}},
        DropCase{"AFileOfAnotherHostIsRefused", 1034, "file://server/t/fw.bin", true, {}, {}},
        DropCase{"TheBaseAddressIsNoPathField", 1004, "file:///t/fw.bin", true, {}, {}},
        DropCase{"AButtonIsNoField", 1005, "file:///t/fw.bin", true, {}, {}},
        DropCase{"TheBackgroundIsNoField", 0, "file:///t/fw.bin", false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
