// CEdit: a single-line edit field.
#pragma once

#include "wnd.h"

class CEdit : public CWnd {
public:
    // The most characters the field takes, by typing and by pasting (EM_LIMITTEXT); 0 = no limit.
    void SetLimitText(UINT maxChars) { SendMessage(EM_LIMITTEXT, maxChars); }
    void LimitText(int maxChars = 0) { SetLimitText(UINT(maxChars)); }
    UINT GetLimitText() const;
    // Selects characters start to end; (0, -1) selects all, (-1, 0) none.
    void SetSel(int start, int end) { SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end)); }
    void Paste() { SendMessage(WM_PASTE); }
};
