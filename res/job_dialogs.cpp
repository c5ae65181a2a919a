// The progress windows of the five conversions: the application icon, the status line 1011 and
// the Stop button 1005, the only control that takes the focus.
#include "dialog_items.h"
#include "dialog_templates.h"

using namespace dlg;

namespace {

// Position and size, not two corners: {31, 10, 134, 8} ends at x 165, inside the 167 wide HEX2BIN
// window.
struct Rect {
    int x, y, cx, cy;
};

// Fills in what the five windows share: height 55, font, icon position and the ids IDC_STATUS and
// IDC_STOP, so the same two ids reach the status line and the button whichever job is shown. Ids
// are unique only within one dialog: IDC_STOP is 1005, and so is IDC_HEX2BIN_CONVERT in the main
// window.
DialogTemplate JobDialog(int id, const char* caption, int cx, int iconCx, Rect status,
                         const char* statusText, Rect stop) {
    return {id,
            caption,
            kFixedPopup,
            0,
            cx,
            55,
            "Microsoft Sans Serif",
            8,
            {
                Icon(IDI_APP, 5, 5, iconCx, 20),
                Text(IDC_STATUS, statusText, status.x, status.y, status.cx, status.cy),
                Button(IDC_STOP, "Stop", stop.x, stop.y, stop.cx, stop.cy),
            }};
}

} // namespace

std::span<const DialogTemplate> JobDialogTemplates() {
    // Built on the first call by running JobDialog five times; later calls return the same array.
    static const DialogTemplate templates[] = {
        JobDialog(IDD_HEX2BIN, "HEX2BIN", 167, 20, {31, 10, 134, 8}, "Converting HEX to BIN  .....",
                  {123, 34, 37, 14}),
        JobDialog(IDD_BIN2HEX, "BIN2HEX", 167, 20, {31, 10, 135, 8}, "Converting BIN to HEX  .....",
                  {123, 34, 37, 14}),
        JobDialog(IDD_ELF2BIN, "ELF2BIN", 180, 20, {31, 10, 148, 8},
                  "Converting ELF/AXF to BIN  .....", {136, 34, 37, 14}),
        JobDialog(IDD_ELF2HEX, "ELF2HEX", 180, 20, {31, 10, 148, 8},
                  "Converting ELF/AXF to HEX  .....", {136, 34, 37, 14}),
        JobDialog(IDD_SWAP, "Swap Endiness", 172, 21, {29, 11, 139, 8}, "Swapping endiness ...",
                  {128, 36, 40, 14}),
    };
    return templates;
}
