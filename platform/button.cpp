/*
 * Provides the push buttons and group boxes of a dialog as Qt widgets that speak window messages.
 * A click from the mouse, the keyboard or BM_CLICK comes out of Qt's clicked signal and goes to
 * the parent as WM_COMMAND; an owner-drawn button also has its parent paint it, through
 * WM_DRAWITEM. CButton is the program's side of the same control: its OnChildNotify turns those
 * two messages into DrawItem and OnClicked. The style bits in winStyle decide how a button paints
 * and answers, so they must be set before StyleChanged runs.
 */
#include "button.h"

#include "control_hosts.h"
#include "gdi_objects.h"
#include "text_layout.h"
#include "window_host.h"

#include <QMouseEvent>
#include <QPushButton>

namespace platform {

namespace {

// Packs the control's id into the low word and the code into the high word: id 3 with
// BN_DOUBLECLICKED (5) gives 0x00050003. Without a parent that is a WindowHost, nothing is sent.
void NotifyParent(WindowHost* control, UINT code) {
    if (WindowHost* parent = WindowHost::Of(control->widget->parentWidget()))
        parent->Send(WM_COMMAND, MAKEWPARAM(UINT(control->id), code),
                     reinterpret_cast<LPARAM>(control->Handle()));
}

class ButtonHost final : public Host<QPushButton> {
public:
    explicit ButtonHost(QWidget* parent) : Host<QPushButton>(parent) {
        // Qt would otherwise let a focused button in a dialog become the default one; here only
        // BS_DEFPUSHBUTTON decides that, in StyleChanged.
        setAutoDefault(false);
        setMouseTracking(true);
        QObject::connect(this, &QAbstractButton::clicked, this,
                         [this] { NotifyParent(this, BN_CLICKED); });
    }

    std::string Text() const override { return text().toStdString(); }

    void StyleChanged() override {
        setDefault(Type() == BS_DEFPUSHBUTTON);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (Type() == BS_OWNERDRAW)
            PaintOwnerDrawn();
        else
            QPushButton::paintEvent(event);
    }

    // An owner-drawn button reports a double-click to its parent instead of pressing again.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // For other styles Qt treats the second press as an ordinary one, so two quick clicks give
        // two BN_CLICKED.
        if (Type() == BS_OWNERDRAW && event->button() == Qt::LeftButton) {
            NotifyParent(this, BN_DOUBLECLICKED);
            event->accept();
            return;
        }
        QPushButton::mouseDoubleClickEvent(event);
    }

    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case BM_SETSTYLE:
            // Only the low 16 bits are replaced; the window style bits above them stay. For
            // example, 0x50010000 with wParam 1 becomes 0x50010001.
            winStyle = (winStyle & 0xFFFF0000u) | (std::uint32_t(wParam) & 0xFFFFu);
            StyleChanged();
            // StyleChanged has already scheduled a paint; a nonzero lParam asks for it at once.
            if (lParam)
                repaint();
            return 0;
        case BM_CLICK:
            click();
            return 0;
        case BM_GETSTATE:
            return LRESULT((isDown() ? BST_PUSHED : 0) | (hasFocus() ? BST_FOCUS : 0));
        case WM_GETDLGCODE:
            if (Type() == BS_DEFPUSHBUTTON)
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (Type() == BS_PUSHBUTTON)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case WM_SETTEXT:
            setText(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
            update();
            return 1;
        // Lets go of a held button without a click: setDown(false) emits no clicked signal.
        case WM_CANCELMODE:
            if (isDown())
                setDown(false);
            return WindowHost::DefaultMessage(message, wParam, lParam);
        default:
            return WindowHost::DefaultMessage(message, wParam, lParam);
        }
    }

private:
    std::uint32_t Type() const { return winStyle & BS_TYPEMASK; }

    // The parent paints the button: first its background brush, then WM_DRAWITEM.
    void PaintOwnerDrawn() {
        WindowHost* parent = WindowHost::Of(parentWidget());
        if (!parent)
            return;
        // Declared before dc, which only borrows it, so that dc is destroyed first.
        QPainter painter(this);
        CDC dc;
        PaintTarget::OnPainter(dc, &painter, font());
        FillBackground(*parent, WM_CTLCOLORBTN, dc, painter);
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = UINT(id);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) |
                         (isEnabled() ? 0 : ODS_DISABLED);
        item.hwndItem = Handle();
        item.hDC = dc.GetSafeHdc();
        item.rcItem = RECT{0, 0, width(), height()};
        // item and dc live on this stack frame, so a handler must finish with them before it
        // returns.
        parent->Send(WM_DRAWITEM, WPARAM(id), reinterpret_cast<LPARAM>(&item));
    }
};

// A group box: an etched frame with its title at the top left, over which the mouse passes.
class GroupBoxHost final : public Host<QWidget> {
public:
    GroupBoxHost(QWidget* parent, const char* title) : Host<QWidget>(parent), title(title) {}

    std::string Text() const override { return title; }
    bool HitTransparent() const override { return true; }
    QAccessible::Role AccessibleRole() const override { return QAccessible::Grouping; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // The frame starts half a text line down, so its top edge runs through the middle of the
        // title. With a text height of 16 and a box 100 high, it covers rows 8 to 99.
        const int top = metrics.height() / 2;
        const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
        const QColor light = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        const QRect frame(0, top, width(), height() - top);
        // The top and left lines stop one pixel short, which leaves the top right and bottom left
        // corners to the second colour.
        auto rectangle = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
            painter.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
            painter.fillRect(r.left(), r.top(), 1, r.height() - 1, topLeft);
            painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
            painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
        };
        // Two nested outlines with their colours swapped look like a groove cut into the dialog.
        rectangle(frame, shadow, light);
        rectangle(frame.adjusted(1, 1, -1, -1), light, shadow);
        if (title.empty())
            return;
        // The title stands on the dialog's face colour, cutting the frame's top edge.
        RECT text{8, 0, width() - 8, metrics.height()};
        const QString caption = QString::fromStdString(title);
        // Measures only: text shrinks to the caption's size, which the fill below needs. A caption
        // 40 wide gives 8 to 48, and the fill covers 44 pixels from 6.
        LayoutText(nullptr, font(), caption, text, DT_CALCRECT | DT_SINGLELINE, QColor(), QColor());
        painter.fillRect(QRect(text.left - 2, 0, text.right - text.left + 4, metrics.height()),
                         ToQColor(GetSysColor(COLOR_BTNFACE)));
        if (isEnabled()) {
            LayoutText(&painter, font(), caption, text, DT_SINGLELINE,
                       ToQColor(GetSysColor(COLOR_BTNTEXT)), QColor());
        } else {
            // The light copy, one pixel down and right, must be drawn first so that the
            // shadow-coloured text lies over it and looks engraved.
            RECT lower = text;
            lower.left += 1;
            lower.right += 1;
            lower.top += 1;
            lower.bottom += 1;
            LayoutText(&painter, font(), caption, lower, DT_SINGLELINE, light, QColor());
            LayoutText(&painter, font(), caption, text, DT_SINGLELINE, shadow, QColor());
        }
    }

    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SETTEXT:
            title = reinterpret_cast<const char*>(lParam);
            update();
            // The title is also the accessible name, so a listening screen reader has to be told
            // that it changed.
            if (QAccessible::isActive()) {
                QAccessibleEvent renamed(this, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
            return 1;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        default:
            return WindowHost::DefaultMessage(message, wParam, lParam);
        }
    }

private:
    std::string title;
};

} // namespace

QWidget* CreateButtonWindow(QWidget* parent, const DialogItem& item) {
    WindowHost* host = nullptr;
    if ((item.style & BS_TYPEMASK) == BS_GROUPBOX) {
        auto* box = new GroupBoxHost(parent, item.text ? item.text : "");
        box->setFocusPolicy(Qt::NoFocus);
        host = box;
    } else {
        auto* button = new ButtonHost(parent);
        button->setText(QString::fromUtf8(item.text ? item.text : ""));
        // Without WS_TABSTOP the button still takes the focus on a click, but the Tab key passes
        // it by.
        button->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        host = button;
    }
    host->id = item.id;
    host->winStyle = item.style;
    // Reads the type from winStyle, so it has to follow the assignment above.
    host->StyleChanged();
    host->SetFallback(std::make_unique<CButton>());
    return host->widget;
}

} // namespace platform

// Draws nothing, so an owner-drawn button without an override shows only its background.
void CButton::DrawItem(DRAWITEMSTRUCT*) {}

// Sends BM_SETSTYLE through a virtual method, so a derived button can react to or refuse a style
// change.
LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BM_SETSTYLE)
        return OnSetStyle(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CButton::OnSetStyle(WPARAM, LPARAM) {
    return Default();
}

bool CButton::OnClicked() {
    return false;
}

// A paint request is always consumed here, while a click is consumed only if OnClicked says so.
// Other codes, such as a double-click, go on to CWnd.
bool CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        *result = 1;
        return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        return OnClicked();
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
