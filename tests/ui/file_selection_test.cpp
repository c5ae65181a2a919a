// The browse buttons: which dialog each opens with which filter, the field that receives the
// chosen path, the destination proposed from it, and the proposed names themselves.
#include "window_driver.h"

#include "destination_path.h"
#include "main_dlg.h"
#include "test_files.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>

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

} // namespace
