// The HEX and ELF/AXF information windows. In HEXINFO the status line lies across the two value
// lines; only one of the two groups is ever visible.
#include "dialog_items.h"
#include "dialog_templates.h"

using namespace dlg;

// Each line whose text can change is a Text row with an id of its own; a Label would get
// IDC_STATIC, which many controls share. Both windows reuse IDC_STATUS and IDC_STOP, the ids of
// the progress windows, here with the caption Close.
std::span<const DialogTemplate> ReportDialogTemplates() {
    static const DialogTemplate templates[] = {
        {
            IDD_HEXINFO,
            "HEXINFO",
            kFixedPopup,
            0,
            190,
            58,
            "Microsoft Sans Serif",
            8,
            {
                Icon(IDI_APP, 10, 9, 20, 20),
                Text(IDC_TOTAL_LENGTH_LINE, "Total Length \t=", 37, 11, 152, 8),
                Text(IDC_STATUS, "Extracting HEX information ...", 37, 16, 151, 8),
                Text(IDC_BASE_ADDRESS_LINE, "Base Address \t= ", 37, 21, 152, 8),
                Button(IDC_STOP, "Close", 146, 39, 37, 14),
            },
        },
        {
            IDD_ELFINFO,
            "ELFINFO",
            kFixedPopup,
            0,
            226,
            94,
            "Microsoft Sans Serif",
            8,
            {
                Icon(IDI_APP, 6, 5, 21, 20),
                Text(IDC_STATUS, "Extracting ELF/AXF information ...", 33, 11, 189, 8),
                Text(IDC_SEGMENT_NUMBER, "Segment Number = ", 33, 25, 189, 8),
                Text(IDC_SEGMENT_LINE_1, "Segment - 1: waitng ...", 33, 39, 189, 8),
                Text(IDC_SEGMENT_LINE_2, "Segment - 2: waiting", 33, 50, 189, 8),
                Text(IDC_SEGMENT_LINE_3, "Segment - 3: waiting ...", 33, 61, 190, 8),
                Button(IDC_STOP, "Close", 184, 75, 37, 14),
            },
        },
    };
    return templates;
}
