// The main window: five panels of source and destination fields with browse and command buttons.
// The group boxes come first so that they lie beneath the fields; the controls that take the
// focus follow in tab order, which starts in the HEX2BIN panel, each field right after the label
// that names it.
#include "dialog_items.h"
#include "dialog_templates.h"
#include "version.h"

using namespace dlg;

// Row order in the item list carries meaning: Edit and Button add WS_TABSTOP, so their rows fix
// the tab order, which is not the order on screen. It starts at IDC_HEX2BIN_SRC, runs through the
// BIN2HEX fields to Close, then the browse buttons of those two panels, and only then reaches the
// ELF2BIN panel at the top. Put a new control where Tab should reach it, and a label directly
// before its field. Sorting the rows by position would break both: the first label lies at y 123,
// its field at y 121.
std::span<const DialogTemplate> MainDialogTemplates() {
    // The panels share one grid: fields run from x 75 to 216 (75 + 141), browse buttons from 221
    // to 235 and command buttons from 243 to 283, inside group boxes that end at 295 of the 303
    // width. Panels of height 50 start 53 apart, which leaves a gap of 3; BIN2HEX is 66 high for
    // its extra base address row, so the next panel starts at 162 + 66 + 3 = 231. The second list
    // names controls by id, not by row, so a button added with an empty caption needs its own
    // entry there.
    static const DialogTemplate templates[] = {{
        IDD_MAIN,
        "Morvane",
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
            DS_SETFONT,
        WS_EX_APPWINDOW,
        303,
        310,
        "MS Sans Serif",
        8,
        {
            GroupBox("ELF2BIN", 9, 3, 286, 50),
            GroupBox("ELF2HEX", 9, 56, 286, 50),
            GroupBox("HEX2BIN", 9, 109, 286, 50),
            GroupBox("BIN2HEX", 9, 162, 286, 66),
            GroupBox("SWAP ENDINESS", 9, 231, 286, 50),
            Label("Morvane Ver " MORVANE_VERSION, 9, 291, 64, 8, WS_DISABLED),

            Label("Src HEX File:", 21, 123, 43, 8),
            Edit(IDC_HEX2BIN_SRC, 75, 121, 141, 13),
            Label("Dst BIN File:", 22, 139, 40, 8),
            Edit(IDC_HEX2BIN_DST, 75, 137, 141, 13),
            Button(IDC_HEX2BIN_CONVERT, "Convert", 243, 137, 40, 13),
            Label("Base Addr:", 21, 178, 36, 8),
            Edit(IDC_BASE_ADDR, 75, 175, 141, 13),
            Label("Src BIN File:", 21, 194, 40, 8),
            Edit(IDC_BIN2HEX_SRC, 75, 191, 141, 13),
            Label("Dst HEX File:", 21, 210, 43, 8),
            Edit(IDC_BIN2HEX_DST, 75, 207, 141, 13),
            Button(IDC_BIN2HEX_CONVERT, "Convert", 243, 207, 40, 13),
            Button(IDCANCEL, "Close", 248, 288, 47, 14),
            Button(IDC_BROWSE_HEX2BIN_SRC, "", 221, 121, 14, 13),
            Button(IDC_BROWSE_HEX2BIN_DST, "", 221, 137, 14, 13),
            Button(IDC_BROWSE_BIN2HEX_SRC, "", 221, 191, 14, 13),
            Button(IDC_BROWSE_BIN2HEX_DST, "", 221, 207, 14, 13),
            Label("Src ELF File:", 22, 19, 41, 8),
            Edit(IDC_ELF2BIN_SRC, 75, 15, 141, 13),
            Label("Dst BIN File:", 22, 35, 40, 8),
            Edit(IDC_ELF2BIN_DST, 75, 31, 141, 13),
            Label("Src ELF File:", 22, 71, 41, 8),
            Edit(IDC_ELF2HEX_SRC, 75, 68, 141, 13),
            Label("Dst HEX File:", 22, 86, 43, 8),
            Edit(IDC_ELF2HEX_DST, 75, 84, 141, 13),
            Button(IDC_BROWSE_ELF2BIN_SRC, "", 221, 15, 14, 13),
            Button(IDC_BROWSE_ELF2BIN_DST, "", 221, 31, 14, 13),
            Button(IDC_ELF2BIN_CONVERT, "Convert", 243, 31, 40, 13),
            Button(IDC_BROWSE_ELF2HEX_SRC, "", 221, 68, 14, 13),
            Button(IDC_BROWSE_ELF2HEX_DST, "", 221, 84, 14, 13),
            Button(IDC_ELF2HEX_CONVERT, "Convert", 243, 84, 40, 13),
            Button(IDC_ABOUT, "About", 193, 288, 47, 14),
            Button(IDC_ELF2BIN_ELFINFO, "Elf Info", 243, 15, 40, 13),
            Button(IDC_ELF2HEX_ELFINFO, "Elf Info", 243, 68, 40, 13),
            Button(IDC_HEXINFO, "Hex Info", 243, 121, 40, 13),
            Label("Src BIN File:", 22, 246, 40, 8),
            Edit(IDC_SWAP_SRC, 75, 243, 141, 13),
            Label("Dst BIN File:", 22, 262, 40, 8),
            Edit(IDC_SWAP_DST, 75, 259, 141, 13),
            Button(IDC_BROWSE_SWAP_SRC, "", 221, 242, 14, 13),
            Button(IDC_BROWSE_SWAP_DST, "", 221, 259, 14, 13),
            Button(IDC_SWAP, "Swap", 243, 259, 40, 13),
        },
        // What a screen reader says for the icon-only browse buttons (also their tooltips) and
        // for the buttons whose caption repeats across the panels.
        {
            {IDC_BROWSE_ELF2BIN_SRC, "Browse for the ELF2BIN source file"},
            {IDC_BROWSE_ELF2BIN_DST, "Browse for the ELF2BIN destination file"},
            {IDC_BROWSE_ELF2HEX_SRC, "Browse for the ELF2HEX source file"},
            {IDC_BROWSE_ELF2HEX_DST, "Browse for the ELF2HEX destination file"},
            {IDC_BROWSE_HEX2BIN_SRC, "Browse for the HEX2BIN source file"},
            {IDC_BROWSE_HEX2BIN_DST, "Browse for the HEX2BIN destination file"},
            {IDC_BROWSE_BIN2HEX_SRC, "Browse for the BIN2HEX source file"},
            {IDC_BROWSE_BIN2HEX_DST, "Browse for the BIN2HEX destination file"},
            {IDC_BROWSE_SWAP_SRC, "Browse for the SWAP ENDINESS source file"},
            {IDC_BROWSE_SWAP_DST, "Browse for the SWAP ENDINESS destination file"},
            {IDC_ELF2BIN_CONVERT, "Convert ELF to BIN"},
            {IDC_ELF2HEX_CONVERT, "Convert ELF to HEX"},
            {IDC_HEX2BIN_CONVERT, "Convert HEX to BIN"},
            {IDC_BIN2HEX_CONVERT, "Convert BIN to HEX"},
            {IDC_ELF2BIN_ELFINFO, "Elf Info of the ELF2BIN source file"},
            {IDC_ELF2HEX_ELFINFO, "Elf Info of the ELF2HEX source file"},
        },
    }};
    // The single template converts to a span of length 1. A span does not own its elements, so the
    // array must stay static; a plain local would leave callers with dangling pointers.
    return templates;
}
