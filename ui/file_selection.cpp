// The ten browse buttons: one flow over a table. Each opens the platform's Open or Save As
// dialog for its kind of file and puts the chosen path into its field; choosing a source in the
// four conversion panels also proposes a destination when that field is empty. A file dropped on
// a path field is taken the same way.
#include "main_dlg.h"

#include "destination_path.h"
#include "file_dialog.h"
#include "resource.h"

#include <filesystem>

namespace {

struct FileKind {
    const char* filter;
    const char* defaultExt;
};

const FileKind kHexFiles{"Intel HEX Files (*.hex)|*.hex|All Files (*.*)|*.*||", "hex"};
const FileKind kBinFiles{"Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||", "bin"};
const FileKind kElfFiles{"ELF/AXF Files (*.elf;*.axf)|*.elf;*.axf|All Files (*.*)|*.*||", "elf"};

} // namespace

// One browse button: Open or Save As, the kind of file, the field that receives the path, and
// the destination field with the extension word it is proposed with (0 and nullptr for none).
struct BrowseCommand {
    bool open;
    const FileKind& kind;
    int field;
    int proposedField;
    const char* proposedExt;
};

namespace {

const BrowseCommand kHex2BinSource{true, kHexFiles, IDC_HEX2BIN_SRC, IDC_HEX2BIN_DST, "bin"};
const BrowseCommand kHex2BinDest{false, kBinFiles, IDC_HEX2BIN_DST, 0, nullptr};
const BrowseCommand kBin2HexSource{true, kBinFiles, IDC_BIN2HEX_SRC, IDC_BIN2HEX_DST, "hex"};
const BrowseCommand kBin2HexDest{false, kHexFiles, IDC_BIN2HEX_DST, 0, nullptr};
const BrowseCommand kElf2BinSource{true, kElfFiles, IDC_ELF2BIN_SRC, IDC_ELF2BIN_DST, "bin"};
const BrowseCommand kElf2BinDest{false, kBinFiles, IDC_ELF2BIN_DST, 0, nullptr};
const BrowseCommand kElf2HexSource{true, kElfFiles, IDC_ELF2HEX_SRC, IDC_ELF2HEX_DST, "hex"};
const BrowseCommand kElf2HexDest{false, kHexFiles, IDC_ELF2HEX_DST, 0, nullptr};
// Source and destination of a swap are both BIN files: no name is proposed.
const BrowseCommand kSwapSource{true, kBinFiles, IDC_SWAP_SRC, 0, nullptr};
const BrowseCommand kSwapDest{false, kBinFiles, IDC_SWAP_DST, 0, nullptr};

const BrowseCommand* const kBrowseCommands[] = {
    &kHex2BinSource, &kHex2BinDest,   &kBin2HexSource, &kBin2HexDest, &kElf2BinSource,
    &kElf2BinDest,   &kElf2HexSource, &kElf2HexDest,   &kSwapSource,  &kSwapDest};

} // namespace

void CMainDlg::Browse(const BrowseCommand& command) {
    // A dialog starts in the folder of the path already in its field; Save As also proposes
    // the field's file name.
    const std::string current = Field(command.field).GetWindowText();
    const std::string folder = std::filesystem::path(current).parent_path().string();
    CFileDialog dialog(command.open, command.kind.defaultExt,
                       command.open || current.empty() ? nullptr : current.c_str(),
                       OFN_HIDEREADONLY, command.kind.filter);
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    Choose(command, dialog.GetPathName(), dialog.GetFileExt());
}

// The chosen path goes into the command's field; a source proposes its destination.
void CMainDlg::Choose(const BrowseCommand& command, const std::string& path,
                      const std::string& ext) {
    Field(command.field).SetWindowText(path);
    if (command.proposedField != 0 && Field(command.proposedField).GetWindowTextLength() == 0)
        Field(command.proposedField)
            .SetWindowText(DeriveDestinationPath(path, ext, command.proposedExt));
}

// The browse command of the path field at point (client coordinates), or nullptr.
const BrowseCommand* CMainDlg::PathFieldAt(CPoint point) {
    ClientToScreen(&point);
    for (const BrowseCommand* command : kBrowseCommands) {
        RECT rect;
        Field(command->field).GetWindowRect(&rect);
        if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
            point.y < rect.bottom)
            return command;
    }
    return nullptr;
}

// A file is taken only over a path field, so that the drag's cursor says where a drop works.
bool CMainDlg::OnQueryDropFiles(CPoint point) {
    return PathFieldAt(point) != nullptr;
}

// A file dropped on a path field is taken as if it had been chosen with the field's browse
// button.
void CMainDlg::OnDropFiles(CPoint point, const std::string& path) {
    if (const BrowseCommand* command = PathFieldAt(point))
        Choose(*command, path, FileExtOf(path));
}

void CMainDlg::OnBrowseHex2BinSource() {
    Browse(kHex2BinSource);
}
void CMainDlg::OnBrowseHex2BinDest() {
    Browse(kHex2BinDest);
}
void CMainDlg::OnBrowseBin2HexSource() {
    Browse(kBin2HexSource);
}
void CMainDlg::OnBrowseBin2HexDest() {
    Browse(kBin2HexDest);
}
void CMainDlg::OnBrowseElf2BinSource() {
    Browse(kElf2BinSource);
}
void CMainDlg::OnBrowseElf2BinDest() {
    Browse(kElf2BinDest);
}
void CMainDlg::OnBrowseElf2HexSource() {
    Browse(kElf2HexSource);
}
void CMainDlg::OnBrowseElf2HexDest() {
    Browse(kElf2HexDest);
}
void CMainDlg::OnBrowseSwapSource() {
    Browse(kSwapSource);
}
void CMainDlg::OnBrowseSwapDest() {
    Browse(kSwapDest);
}
