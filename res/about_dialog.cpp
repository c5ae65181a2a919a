// The About window: product line, our web and mail addresses, the rights notice and OK.
#include "dialog_items.h"
#include "dialog_templates.h"
#include "version.h"

using namespace dlg;

// The table is a function-local static, built on the first call, so the returned span and pointers
// into it stay valid for the rest of the run.
std::span<const DialogTemplate> AboutDialogTemplates() {
    // MORVANE_VERSION is joined to the text around it by literal concatenation, so it has to be a
    // macro that expands to a string literal.
    static const DialogTemplate templates[] = {{
        IDD_ABOUTBOX,
        "About Morvane",
        kFixedPopup,
        0,
        178,
        93,
        "MS Sans Serif",
        8,
        {
            Icon(IDI_APP, 4, 7, 20, 20),
            Label("Morvane V" MORVANE_VERSION " (BUILD 20140228)", 35, 8, 131, 8, SS_NOPREFIX),
            Label("Copyright (C) 2014 Morvane", 35, 47, 119, 8),
            DefButton(IDOK, "OK", 132, 73, 40, 14, WS_GROUP),
            Label("www.morvane.test", 35, 21, 72, 8),
            Label("mail@morvane.test", 35, 34, 74, 8),
            EtchedLine(4, 66, 173, 1),
        },
    }};
    return templates;
}
