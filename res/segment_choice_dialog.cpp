// The question asked for an ELF/AXF file with several segments: Multiple (IDOK) or All In One
// (IDCANCEL).
#include "dialog_items.h"
#include "dialog_templates.h"

using namespace dlg;

std::span<const DialogTemplate> SegmentChoiceDialogTemplates() {
    static const DialogTemplate templates[] = {{
        IDD_SEGMENT_CHOICE,
        "ELF/AXF",
        kFixedPopup,
        0,
        238,
        85,
        "Microsoft Sans Serif",
        8,
        {
            Label("The supplied ELF/AXF contains multiple segments.", 12, 11, 219, 8),
            Label("To generate one file for each segment, click Multiple.", 12, 27, 219, 8),
            Label("To generate one file contains all the data, click All In One.", 12, 43, 219, 8),
            DefButton(IDOK, "Multiple", 65, 66, 50, 14),
            Button(IDCANCEL, "All In One", 122, 65, 50, 14),
        },
    }};
    return templates;
}
