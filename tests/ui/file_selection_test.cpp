// The browse buttons: which dialog each opens with which filter, the field that receives the
// chosen path, the destination proposed from it, and the proposed names themselves.
#include "app_windows.h"

#include "destination_path.h"
#include "main_dlg.h"
#include "resource.h"
#include "test_files.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>

#include <map>

namespace {

struct DeriveCase {
    const char* path;
    const char* ext;
    const char* target;
    const char* expected;
};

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
    modal::WhenModal<QFileDialog>(nullptr, [seen, choice](QFileDialog* dialog) {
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

void PrintTo(const BrowseCase& c, std::ostream* os) {
    *os << c.name;
}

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
        QTest::mouseClick(modal::Control(dlg, c.button), Qt::LeftButton);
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
    ::testing::Values(BrowseCase{"Hex2BinSource",
                                 IDC_BROWSE_HEX2BIN_SRC,
                                 true,
                                 kHex,
                                 "fw.hex",
                                 {},
                                 {{IDC_HEX2BIN_SRC, "@fw.hex"}, {IDC_HEX2BIN_DST, "@fw.bin"}}},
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
                                 {{IDC_HEX2BIN_SRC, "@fw.hex"}, {IDC_HEX2BIN_DST, "@fw.bin"}}},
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

} // namespace
