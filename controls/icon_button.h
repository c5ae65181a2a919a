// CIconButton: the flat owner-drawn push button behind every button of the program. No border
// while the mouse is elsewhere, a raised border while it is over the button (or always, with
// EnableRaisedBorder), a sunken one while pressed, when icon and text also move one pixel right
// and down. An icon beside or instead of the text; a disabled button greys its icon and embosses
// its text. It keeps the dialog's default-button behaviour and gives two clicks for a double-click.
#pragma once

#include "button.h"
#include "icon.h"

#include <string>

class CIconButton : public CButton {
public:
    // Second-icon values of AttachIcons: a grey or a darker copy of the first icon.
    static const HICON kGrayCopy;
    static const HICON kDarkCopy;

    CIconButton();
    ~CIconButton() override;

    // Shows the raised border also while the mouse is elsewhere; takes effect at the next paint.
    void EnableRaisedBorder(bool on);
    // Loads the icon resource at its stored size, and a second icon: 0 none, -2 a grey copy,
    // -3 a darker copy, another value the icon resource with that id. Returns AttachIcons' result.
    int LoadIcons(int iconId, int secondIcon);
    // Takes the icons (the button owns them from now on): the first is shown pressed or hovered,
    // and always when there is no second one. Returns 1 when the information of either icon can't
    // be read (all icons are then released), else 0.
    int AttachIcons(HICON first, HICON second = nullptr);
    void ReleaseIcons();
    // Copies of an icon, made pixel by pixel; black pixels stay black. nullptr on failure.
    HICON MakeGrayIcon(HICON icon);
    HICON MakeDarkIcon(HICON icon);
    // Each channel less the factor's share of it, when 0 < factor <= 1; else the colour unchanged.
    static COLORREF DimColor(COLORREF colour, double factor);
    // All colour pairs from the system's button face and button text colours.
    void ResetColors(bool repaint);
    void EndHover();

    void PreSubclassWindow() override;
    bool PreTranslateMessage(MSG* msg) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

protected:
    // The four steps of DrawItem: background, border, icon, text.
    virtual void PaintFace(CDC* dc, CRect& rect);
    virtual void PaintFrame(CDC* dc, CRect& rect);
    virtual void PaintIcon(CDC* dc, bool hasText, const CRect& itemRect, CRect& textRect,
                           bool pressed, bool disabled);
    virtual void PaintCaption(CDC* dc, const std::string& text, const CRect& itemRect,
                              CRect& textRect, bool pressed, bool disabled);

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnCancelMode() override;
    void OnEnable(bool enable) override;
    void OnSysColorChange() override;
    UINT OnGetDlgCode() override;
    LRESULT OnSetStyle(WPARAM style, LPARAM redraw) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;
    bool OnClicked() override;

private:
    struct Icon {
        HICON handle = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Colours {
        COLORREF background = 0;
        COLORREF text = 0;
    };

    static bool ReadIconSize(Icon& icon);
    HICON MakeCopy(HICON icon, COLORREF (*rule)(COLORREF));
    const Colours& StateColours() const;
    CPoint LayoutIcon(const Icon& icon, bool hasText, const CRect& itemRect, CRect& textRect,
                      bool pressed) const;

    bool m_hover = false;
    bool m_pressed = false;
    bool m_focus = false;
    bool m_disabled = false;
    bool m_default = false;
    bool m_raisedBorder = false;
    Icon m_first;
    Icon m_second;
    Colours m_active;
    Colours m_focused;
    Colours m_normal;
};
