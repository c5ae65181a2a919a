// CStatic: a static text, icon, group frame or etched line.
#pragma once

#include "wnd.h"

class CStatic : public CWnd {
public:
    // An SS_ICON control's icon; the control does not own it. Returns the previous one.
    HICON SetIcon(HICON icon) {
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
    }
    HICON GetIcon() const;
};
