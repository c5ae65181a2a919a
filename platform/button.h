// CButton: a push button, or an owner-drawn one (BS_OWNERDRAW) that paints itself in DrawItem.
#pragma once

#include "wnd.h"

class CButton : public CWnd {
public:
    // Paints an owner-drawn button; the device context and state come in the request.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFFFFu); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // BM_SETSTYLE: the default stores the style and repaints when asked.
    virtual LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
    // The click, reflected to the button before its parent sees it: true keeps it from the parent.
    virtual bool OnClicked();
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
