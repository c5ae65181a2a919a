// CEdit: a single-line edit field.
#pragma once

#include "wnd.h"

class CEdit : public CWnd {
public:
    // The most characters the field takes, by typing and by pasting (EM_LIMITTEXT); 0 = no limit.
    void SetLimitText(UINT maxChars) { SendMessage(EM_LIMITTEXT, maxChars); }
    void Paste() { SendMessage(WM_PASTE); }
};
