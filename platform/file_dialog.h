// CFileDialog: the Open and Save As dialogs, run modally, with MFC filter strings.
#pragma once

#include <cstdint>
#include <string>

#include "win_defs.h"

class CWnd;

// Open dialogs have no read-only check box on this platform, so the flag is always met.
constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004u;

class CFileDialog {
public:
    // openFileDialog: true for Open, false for Save As; the dialog's title says which. defExt:
    // the extension (without a dot) that Save As appends to a chosen name that has none; nullptr
    // for none. fileName: the name proposed at the start, a path also naming the folder it
    // starts in; nullptr for none. flags: OFN_HIDEREADONLY; the Open dialog takes only an
    // existing file, and the Save As dialog never asks about overwriting (the callers ask).
    // filter: pairs of description and patterns, all separated and closed by '|', the list
    // closed by "||", e.g. "ELF/AXF Files (*.elf;*.axf)|*.elf;*.axf|All Files (*.*)|*.*||";
    // patterns are separated by ';' and "*.*" matches every file. parent: the owner; nullptr
    // for the application's main window.
    explicit CFileDialog(bool openFileDialog, const char* defExt = nullptr,
                         const char* fileName = nullptr, std::uint32_t flags = OFN_HIDEREADONLY,
                         const char* filter = nullptr, CWnd* parent = nullptr);

    // Shows the dialog and waits for the user: IDOK when a file was chosen, IDCANCEL otherwise.
    int DoModal();

    // Settings the caller may make before DoModal: the folder the dialog starts in (nullptr or
    // empty for the dialog's own choice).
    struct {
        const char* lpstrInitialDir = nullptr;
    } m_ofn;

    // The full path of the chosen file.
    std::string GetPathName() const { return path_; }
    // The chosen file's extension without the dot: the text after the last dot of the file
    // name, empty when the name has none.
    std::string GetFileExt() const;

private:
    bool open_;
    std::string defExt_;
    std::string fileName_;
    std::string filter_;
    CWnd* parent_;
    std::string path_;
};

// The extension of a path's file name without the dot, as GetFileExt reports it for a chosen file
// (for a path the user gave by other means, such as a drop).
std::string FileExtOf(const std::string& path);
