// Shorthands for the rows of the dialog tables: one function per kind of control, adding the
// style bits every control of that kind carries, so that a table row names only what differs.
#pragma once

#include "dialog_template.h"
#include "resource.h"
#include "win_defs.h"

namespace dlg {

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

inline DialogItem Label(const char* text, int x, int y, int cx, int cy, uint32_t extra = 0) {
    return {ControlKind::Static, IDC_STATIC, text, kChild | SS_LEFT | extra, x, y, cx, cy};
}

inline DialogItem Text(int id, const char* text, int x, int y, int cx, int cy) {
    return {ControlKind::Static, id, text, kChild | SS_LEFT, x, y, cx, cy};
}

inline DialogItem Icon(int iconId, int x, int y, int cx, int cy) {
    return {ControlKind::Static, IDC_STATIC, "", kChild | SS_ICON, x, y, cx, cy, iconId};
}

inline DialogItem EtchedLine(int x, int y, int cx, int cy) {
    return {ControlKind::Static, IDC_STATIC, "", kChild | SS_ETCHEDHORZ, x, y, cx, cy};
}

inline DialogItem Edit(int id, int x, int y, int cx, int cy) {
    return {ControlKind::Edit,
            id,
            "",
            kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
            x,
            y,
            cx,
            cy};
}

inline DialogItem Button(int id, const char* text, int x, int y, int cx, int cy,
                         uint32_t extra = 0) {
    return {
        ControlKind::Button, id, text, kChild | WS_TABSTOP | BS_PUSHBUTTON | extra, x, y, cx, cy};
}

inline DialogItem DefButton(int id, const char* text, int x, int y, int cx, int cy,
                            uint32_t extra = 0) {
    return {ControlKind::Button,
            id,
            text,
            kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | extra,
            x,
            y,
            cx,
            cy};
}

inline DialogItem GroupBox(const char* text, int x, int y, int cx, int cy) {
    return {ControlKind::Button, IDC_STATIC, text, kChild | BS_GROUPBOX, x, y, cx, cy};
}

// Pop-up windows with a caption and a modal frame, without a system menu: no close box.
constexpr uint32_t kFixedPopup = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;

} // namespace dlg
