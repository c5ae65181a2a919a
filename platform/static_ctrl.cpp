/*
 * Implements static controls as a QLabel that does its own painting. CreateStaticWindow fills a
 * host from a dialog item and gives it a CStatic as its fallback window object; afterwards text
 * and icon change through messages handled in DefaultMessage. The low bits of winStyle decide what
 * is painted, how the control is sized and which role it reports to screen readers. The host may
 * own one icon, loaded from the template, while an icon set by message stays the caller's.
 */
#include "static_ctrl.h"

#include "control_hosts.h"
#include "gdi_objects.h"
#include "icon.h"
#include "text_layout.h"
#include "window_host.h"

#include <QLabel>

namespace platform {

namespace {

// Static text, an icon or an etched line; the mouse passes through it to the window below. It
// paints itself; the label underneath holds the text for screen readers and names the edit it
// labels (its buddy).
class StaticHost final : public Host<QLabel> {
public:
    explicit StaticHost(QWidget* parent) : Host<QLabel>(parent) { setTextFormat(Qt::PlainText); }
    // Only the template's icon is released; one set with STM_SETICON may still be in use
    // elsewhere.
    ~StaticHost() override { DestroyIcon(ownIcon); }

    std::string Text() const override { return text().toStdString(); }
    bool HitTransparent() const override { return true; }
    QAccessible::Role AccessibleRole() const override {
        switch (Type()) {
        case SS_ICON:
            return QAccessible::Graphic;
        case SS_ETCHEDHORZ:
        case SS_ETCHEDFRAME:
            return QAccessible::Separator;
        default:
            return QAccessible::NoRole; // the label's own: static text
        }
    }

    HICON icon = nullptr;
    HICON ownIcon = nullptr; // loaded from the template, released with the control

    // Takes on the icon's own size. Without an icon, or for another type, the size stays as it
    // was.
    void FitIcon() {
        if (icon && Type() == SS_ICON)
            resize(icon->colour.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The background goes down first, because the branches below draw only the icon, lines or
        // text over it.
        if (WindowHost* parent = WindowHost::Of(parentWidget())) {
            CDC dc;
            PaintTarget::OnPainter(dc, &painter, font());
            FillBackground(*parent, WM_CTLCOLORSTATIC, dc, painter);
        }
        const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
        const QColor light = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        switch (Type()) {
        case SS_ICON:
            if (icon)
                PaintIcon(painter, 0, 0, icon);
            return;
        case SS_ETCHEDHORZ:
            // A dark row directly above a light one looks like a groove cut into the surface.
            painter.fillRect(0, 0, width(), 1, shadow);
            painter.fillRect(0, 1, width(), 1, light);
            return;
        case SS_ETCHEDFRAME:
            // A one-pixel pen makes drawRect cover one pixel more than the width given. At width
            // 100 the dark frame spans columns 0 to 98 and the light one 1 to 99, so both fit
            // inside the control.
            painter.setPen(shadow);
            painter.drawRect(0, 0, width() - 2, height() - 2);
            painter.setPen(light);
            painter.drawRect(1, 1, width() - 2, height() - 2);
            return;
        default:
            PaintText(painter, shadow, light);
        }
    }

    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            setText(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
            update();
            return 1;
        case STM_SETICON: {
            // The old handle is returned, not destroyed. It may be ownIcon, which the destructor
            // still releases, so the receiver must not destroy that one.
            HICON old = icon;
            icon = reinterpret_cast<HICON>(wParam);
            FitIcon();
            update();
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(icon);
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return WindowHost::DefaultMessage(message, wParam, lParam);
        }
    }

private:
    // The type is a number, not a set of flags: SS_ETCHEDFRAME (0x12) contains the bit of SS_RIGHT
    // (0x2), so it must be masked and compared as a whole.
    std::uint32_t Type() const { return winStyle & SS_TYPEMASK; }

    // Word-wrapped text with tabs; a disabled control's text is embossed.
    void PaintText(QPainter& painter, const QColor& shadow, const QColor& light) {
        UINT format = DT_WORDBREAK | DT_EXPANDTABS;
        if (winStyle & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        if (Type() == SS_CENTER)
            format |= DT_CENTER;
        else if (Type() == SS_RIGHT)
            format |= DT_RIGHT;
        const QString caption = text();
        RECT area{0, 0, width(), height()};
        if (isEnabled()) {
            LayoutText(&painter, font(), caption, area, format,
                       ToQColor(GetSysColor(COLOR_WINDOWTEXT)), QColor());
            return;
        }
        // The light copy lies one pixel right and down and is drawn first, so that the dark copy
        // covers it where they overlap. Both rectangles have the same width, so both copies wrap
        // at the same words.
        RECT lower{1, 1, width() + 1, height() + 1};
        LayoutText(&painter, font(), caption, lower, format, light, QColor());
        LayoutText(&painter, font(), caption, area, format, shadow, QColor());
    }
};

} // namespace

QWidget* CreateStaticWindow(QWidget* parent, const DialogItem& item) {
    auto* label = new StaticHost(parent);
    label->id = item.id;
    label->winStyle = item.style;
    label->setText(QString::fromUtf8(item.text ? item.text : ""));
    label->setFocusPolicy(Qt::NoFocus);
    if ((item.style & SS_TYPEMASK) == SS_ICON && item.iconId) {
        label->ownIcon = LoadIcon(AfxGetInstanceHandle(), item.iconId);
        // Set directly, without FitIcon: the control keeps its size until FitStaticIcon or an
        // STM_SETICON message fits it.
        label->icon = label->ownIcon;
    }
    label->SetFallback(std::make_unique<CStatic>());
    return label;
}

void FitStaticIcon(QWidget* control) {
    // A widget of another kind fails the cast and is left alone, so this can be called for any
    // control.
    if (auto* label = dynamic_cast<StaticHost*>(control))
        label->FitIcon();
}

} // namespace platform

HICON CStatic::GetIcon() const {
    // The cast is needed because SendMessage is not const; the host's STM_GETICON handler only
    // reads its field.
    return reinterpret_cast<HICON>(const_cast<CStatic*>(this)->SendMessage(STM_GETICON));
}
