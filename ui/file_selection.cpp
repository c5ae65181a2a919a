// The browse buttons: one flow over the panel table. Each opens the platform's Open or Save As
// dialog for its kind of file and puts the chosen path into its field; choosing a source in the
// four conversion panels also proposes a destination when that field is empty. A file dropped on
// a path field is taken the same way.
#include "main_dlg.h"

#include "destination_path.h"
#include "file_dialog.h"
#include "panels.h"

#include <filesystem>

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
    for (const Panel& panel : Panels()) {
        for (const BrowseCommand& command : panel.browse) {
            RECT rect;
            Field(command.field).GetWindowRect(&rect);
            if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
                point.y < rect.bottom)
                return &command;
        }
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
