// What a screen reader reads of the program's windows through Qt's accessibility interface: every
// field, button and label of the main window with its role and name, each field labelled by its
// label, the browse buttons' tooltips, and the report and About windows' lines as labels.
#include "about_dlg.h"
#include "app_windows.h"
#include "elf_info_dlg.h"
#include "hex_info_dlg.h"
#include "panels.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QAccessible>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Role = QAccessible::Role;
constexpr Role kGroup = QAccessible::Grouping, kLabel = QAccessible::StaticText,
               kEdit = QAccessible::EditableText, kButton = QAccessible::PushButton,
               kIcon = QAccessible::Graphic, kLine = QAccessible::Separator;

struct Node {
    Role role;
    std::string name;
    // Equality is exact in both members, so a change of padding inside a line, such as the tab and
    // spaces of the "Total Length" line, fails the comparison.
    bool operator==(const Node&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Node.
// The role prints as the number of its enum value.
void PrintTo(const Node& n, std::ostream* os) {
    *os << "{" << int(n.role) << ", \"" << n.name << "\"}";
}

// Qt keeps the returned interface in its own cache and deletes it with the widget: callers must
// not delete it or use it once the window is gone.
QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// The name is copied into a std::string, so a Node stays valid after its window has closed. The
// tests rely on this, as they compare after the modal loop has ended.
Node NodeOf(QAccessibleInterface* iface) {
    return {iface->role(), iface->text(QAccessible::Name).toStdString()};
}

// The window's own node, then its children in order.
std::vector<Node> Read(QWidget* window) {
    // Goes one level deep: nodes[0] is the window and nodes[i + 1] its child i. Grandchildren do
    // not appear.
    QAccessibleInterface* iface = Accessible(window);
    std::vector<Node> nodes{NodeOf(iface)};
    for (int i = 0; i < iface->childCount(); ++i)
        nodes.push_back(NodeOf(iface->child(i)));
    return nodes;
}

// The names of the labels that label the control.
std::vector<std::string> LabelsOf(QWidget* control) {
    // Asking for the Label relation returns pairs of interface and relation, and just the name of
    // the first is kept. A control without a label gives an empty vector.
    std::vector<std::string> labels;
    for (const auto& [label, relation] : Accessible(control)->relations(QAccessible::Label))
        labels.push_back(label->text(QAccessible::Name).toStdString());
    return labels;
}

// The order is that of the window's accessible children, so inserting a control shifts the entries
// after it. Group boxes stand beside the fields and not above them: Read lists direct children,
// and both are found there. A field is expected to carry the name of the label listed before it.
const std::vector<Node> kMainWindow = {
    {QAccessible::Window, "Morvane"},
    {kGroup, "ELF2BIN"},
    {kGroup, "ELF2HEX"},
    {kGroup, "HEX2BIN"},
    {kGroup, "BIN2HEX"},
    {kGroup, "SWAP ENDINESS"},
    {kLabel, "Morvane Ver 3.0"},
    {kLabel, "Src HEX File:"},
    {kEdit, "Src HEX File:"},
    {kLabel, "Dst BIN File:"},
    {kEdit, "Dst BIN File:"},
    {kButton, "Convert HEX to BIN"},
    {kLabel, "Base Addr:"},
    {kEdit, "Base Addr:"},
    {kLabel, "Src BIN File:"},
    {kEdit, "Src BIN File:"},
    {kLabel, "Dst HEX File:"},
    {kEdit, "Dst HEX File:"},
    {kButton, "Convert BIN to HEX"},
    {kButton, "Close"},
    {kButton, "Browse for the HEX2BIN source file"},
    {kButton, "Browse for the HEX2BIN destination file"},
    {kButton, "Browse for the BIN2HEX source file"},
    {kButton, "Browse for the BIN2HEX destination file"},
    {kLabel, "Src ELF File:"},
    {kEdit, "Src ELF File:"},
    {kLabel, "Dst BIN File:"},
    {kEdit, "Dst BIN File:"},
    {kLabel, "Src ELF File:"},
    {kEdit, "Src ELF File:"},
    {kLabel, "Dst HEX File:"},
    {kEdit, "Dst HEX File:"},
    {kButton, "Browse for the ELF2BIN source file"},
    {kButton, "Browse for the ELF2BIN destination file"},
    {kButton, "Convert ELF to BIN"},
    {kButton, "Browse for the ELF2HEX source file"},
    {kButton, "Browse for the ELF2HEX destination file"},
    {kButton, "Convert ELF to HEX"},
    {kButton, "About"},
    {kButton, "Elf Info of the ELF2BIN source file"},
    {kButton, "Elf Info of the ELF2HEX source file"},
    {kButton, "Hex Info"},
    {kLabel, "Src BIN File:"},
    {kEdit, "Src BIN File:"},
    {kLabel, "Dst BIN File:"},
    {kEdit, "Dst BIN File:"},
    {kButton, "Browse for the SWAP ENDINESS source file"},
    {kButton, "Browse for the SWAP ENDINESS destination file"},
    {kButton, "Swap"},
};

TEST(Accessibility, MainWindowNamesEveryFieldButtonAndLabel) {
    CMainDlg dlg;
    std::vector<Node> nodes;
    std::map<int, std::vector<std::string>> labels;
    std::map<int, std::string> tooltips;
    // The controls live while the modal window runs, so everything is copied out here and compared
    // after EndDialog has let RunMainWindow return.
    RunMainWindow(dlg, [&] {
        nodes = Read(dlg.Widget());
        for (int id : PanelFieldIds())
            labels[id] = LabelsOf(modal::Control(dlg, id));
        for (int id : PanelButtonIds()) {
            auto* button = static_cast<QAbstractButton*>(modal::Control(dlg, id));
            if (button->text().isEmpty())
                tooltips[id] = button->toolTip().toStdString();
        }
        dlg.EndDialog(0);
    });
    ASSERT_EQ(nodes.size(), kMainWindow.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The version label is matched by its prefix, so another version number does not fail the
        // test.
        if (kMainWindow[i].name.starts_with("Morvane Ver "))
            EXPECT_TRUE(nodes[i].name.starts_with("Morvane Ver ")) << nodes[i].name;
        else
            EXPECT_EQ(nodes[i], kMainWindow[i]) << "child " << i;
    }
    // Each field is labelled by the label beside it, as a form layout labels its fields.
    const std::map<int, std::vector<std::string>> expectedLabels = {
        {IDC_HEX2BIN_SRC, {"Src HEX File:"}}, {IDC_HEX2BIN_DST, {"Dst BIN File:"}},
        {IDC_BASE_ADDR, {"Base Addr:"}},      {IDC_BIN2HEX_SRC, {"Src BIN File:"}},
        {IDC_BIN2HEX_DST, {"Dst HEX File:"}}, {IDC_ELF2BIN_SRC, {"Src ELF File:"}},
        {IDC_ELF2BIN_DST, {"Dst BIN File:"}}, {IDC_ELF2HEX_SRC, {"Src ELF File:"}},
        {IDC_ELF2HEX_DST, {"Dst HEX File:"}}, {IDC_SWAP_SRC, {"Src BIN File:"}},
        {IDC_SWAP_DST, {"Dst BIN File:"}}};
    // Comparing whole maps also catches a field id that the table lacks, and a field with no label
    // or with two.
    EXPECT_EQ(labels, expectedLabels);
    // The icon-only buttons show their names as tooltips.
    ASSERT_EQ(tooltips.size(), 10u);
    // Ten is five panels times a source and a destination button. A missing tooltip is stored as
    // an empty string and fails the prefix check.
    for (const auto& [id, tip] : tooltips)
        EXPECT_TRUE(tip.starts_with("Browse for the ")) << id << ": " << tip;
    EXPECT_EQ(tooltips[IDC_BROWSE_HEX2BIN_SRC], "Browse for the HEX2BIN source file");
    // No two buttons share a name: the four Convert buttons and the two Elf Info buttons among
    // them.
    std::set<std::string> buttonNames;
    // The set drops repeated names while the counter does not, so equal totals prove the names
    // distinct. The twenty are ten browse buttons, four Convert, two Elf Info, and Close, About,
    // Hex Info and Swap.
    int buttons = 0;
    for (const Node& node : nodes) {
        if (node.role == kButton) {
            ++buttons;
            buttonNames.insert(node.name);
        }
    }
    EXPECT_EQ(buttons, 20);
    EXPECT_EQ(buttonNames.size(), 20u);
}

// Runs a report window on source until its status line reads `done` (HEX info hides it), and
// reads it then.
template <class Dlg>
std::vector<Node> ReadReport(const std::string& caption, const std::string& source,
                             const std::function<bool(CWnd*)>& done,
                             std::vector<bool>* visible = nullptr) {
    // Dlg needs a default constructor, m_sourcePath and DoModal. The path is set first because
    // DoModal does not return until the window has closed.
    Dlg dlg;
    dlg.m_sourcePath = source;
    std::vector<Node> nodes;
    modal::Script script;
    script.Then(
        "report shown",
        [&] {
            CWnd* w = modal::FindShown(caption);
            return w && done(w);
        },
        [&] {
            CWnd* w = modal::FindShown(caption);
            nodes = Read(w->Widget());
            // Visibility is recorded for the children alone, so visible[i] belongs to nodes[i +
            // 1]. It has to be read before the click that closes the window.
            if (visible != nullptr) {
                QAccessibleInterface* iface = Accessible(w->Widget());
                for (int i = 0; i < iface->childCount(); ++i)
                    visible->push_back(!iface->child(i)->state().invisible);
            }
            modal::Click(w, IDC_STOP);
        });
    EXPECT_EQ(script.Run([&] { return dlg.DoModal(); }), 0);
    return nodes;
}

TEST(Accessibility, ReportLinesReadAsLabels) {
    testfiles::TempDir dir;
    const std::string hex = (dir.path() / "fw.hex").string();
    // One data record puts the four bytes 00 01 02 03 at 0x1000, and the end record follows. The
    // checksum makes the bytes of the data record sum to zero modulo 256: 04 + 10 + 00 + 00 + 00 +
    // 01 + 02 + 03 = 1A in hex, and 100 - 1A = E6. The report must then show length 0x4 and base
    // 0x00001000.
    std::ofstream(hex) << ":0410000000010203E6\r\n:00000001FF\r\n";
    std::vector<bool> visible;
    const std::vector<Node> hexInfo = ReadReport<CHexInfoDlg>(
        "HEXINFO", hex, [](CWnd* w) { return !modal::IsShown(w, IDC_STATUS); }, &visible);
    EXPECT_EQ(hexInfo, (std::vector<Node>{{QAccessible::Dialog, "HEXINFO"},
                                          {kIcon, ""},
                                          {kLabel, "Total Length\t=     0x4"},
                                          {kLabel, "Extracting HEX information ..."},
                                          {kLabel, "Base Address\t=     0x00001000"},
                                          {kButton, "Close"}}));
    // The third child is the status line: hidden once the job is done, yet still a child with its
    // last text.
    EXPECT_EQ(visible, (std::vector<bool>{true, true, false, true, true}));

    const std::string elf = std::string(MORVANE_ELF_DIR) + "/flash-le.elf";
    // ELF info leaves its status line on show, so the final text is the signal here and not its
    // hiding.
    const std::vector<Node> elfInfo = ReadReport<CElfInfoDlg>("ELFINFO", elf, [](CWnd* w) {
        return modal::Text(w, IDC_STATUS) == "Extracted information successfully!";
    });
    ASSERT_EQ(elfInfo.size(), 8u);
    EXPECT_EQ(elfInfo[0], (Node{QAccessible::Dialog, "ELFINFO"}));
    EXPECT_EQ(elfInfo[2], (Node{kLabel, "Extracted information successfully!"}));
    EXPECT_TRUE(elfInfo[3].name.starts_with("Segment Number = ")) << elfInfo[3].name;
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(elfInfo[i].role, kLabel);
        EXPECT_TRUE(elfInfo[i].name.starts_with("Segment - ")) << elfInfo[i].name;
    }
}

TEST(Accessibility, AboutWindowIsANamedDialog) {
    CAboutDlg about;
    std::vector<Node> nodes;
    modal::RunModal(about, [&] {
        nodes = Read(about.Widget());
        about.EndDialog(IDOK);
    });
    // The indexes below go up to 7, so a shorter list has to stop the test here.
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes[0], (Node{QAccessible::Dialog, "About Morvane"}));
    EXPECT_EQ(nodes[1], (Node{kIcon, ""}));
    EXPECT_TRUE(nodes[2].name.starts_with("Morvane V")) << nodes[2].name;
    EXPECT_EQ(nodes[4], (Node{kButton, "OK"}));
    EXPECT_EQ(nodes[7], (Node{kLine, ""}));
    for (int i : {2, 3, 5, 6})
        EXPECT_EQ(nodes[i].role, kLabel) << i;
}

} // namespace
