// Every dialog template built as a window: its size, caption and controls in template order, each
// control at its template rectangle converted with the dialog's base units. Each window is drawn
// into the build folder as dialog_<id>.png for review.
#include <QFontMetrics>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dialog.h"
#include "dialog_template.h"
#include "resource.h"
#include "resources.h"
#include "waits.h"

namespace {

// The controls of a dialog window in creation order, which is the template order.
std::vector<QWidget*> Controls(QWidget* dialog) {
    std::vector<QWidget*> controls;
    for (QObject* child : dialog->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow())
            controls.push_back(widget);
    }
    return controls;
}

QRect Pixels(CDialog& dialog, int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    dialog.MapDialogRect(&r);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool IsIcon(const DialogItem& item) {
    return item.kind == ControlKind::Static && (item.style & 0x1Fu) == SS_ICON;
}

// The width a static text needs on one line: '&' marks a mnemonic unless SS_NOPREFIX says
// otherwise, and a tab advances to the next stop of eight average characters.
int TextWidth(const DialogItem& item, const QFont& font) {
    QString text = QString::fromUtf8(item.text);
    if (!(item.style & SS_NOPREFIX))
        text.remove(u'&');
    const QFontMetrics metrics(font);
    const int tabStop = 8 * metrics.averageCharWidth();
    int width = 0;
    const QStringList parts = text.split(u'\t');
    for (int i = 0; i < parts.size(); ++i) {
        width += metrics.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size())
            width = (width / tabStop + 1) * tabStop;
    }
    return width;
}

class DialogWindow : public testing::TestWithParam<int> {};

} // namespace

TEST_P(DialogWindow, MatchesItsTemplate) {
    const DialogTemplate* t = FindDialogTemplate(GetParam());
    ASSERT_NE(t, nullptr);
    CDialog dialog(GetParam());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = dialog.Widget();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, kHangMs));
        checked = true;
        EXPECT_EQ(window->windowTitle().toStdString(), t->caption);
        EXPECT_EQ(window->size(), Pixels(dialog, 0, 0, t->cx, t->cy).size());

        const std::vector<QWidget*> controls = Controls(window);
        ASSERT_EQ(controls.size(), t->items.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            const DialogItem& item = t->items[i];
            QWidget* control = controls[i];
            SCOPED_TRACE(testing::Message()
                         << "control " << i << " (id " << item.id << ", \"" << item.text << "\")");
            const QRect place = Pixels(dialog, item.x, item.y, item.cx, item.cy);
            if (IsIcon(item)) {
                // An icon control takes the size of its icon, as on Windows.
                EXPECT_EQ(control->pos(), place.topLeft());
                EXPECT_EQ(control->size(), QSize(32, 32));
            } else {
                EXPECT_EQ(control->geometry(), place);
            }
            EXPECT_EQ(control->isHidden(), !(item.style & WS_VISIBLE));
            EXPECT_EQ(control->isEnabled(), !(item.style & WS_DISABLED));
            if (item.id != IDC_STATIC) {
                CWnd* bound = dialog.GetDlgItem(item.id);
                EXPECT_EQ(bound != nullptr ? bound->Widget() : nullptr, control);
            }
            CWnd* wnd = CWnd::FromHandle(reinterpret_cast<HWND>(control));
            ASSERT_NE(wnd, nullptr);
            EXPECT_EQ(wnd->GetWindowText(), item.text);
            if (item.kind == ControlKind::Static && !IsIcon(item) && *item.text != '\0') {
                EXPECT_LE(TextWidth(item, control->font()), place.width()) << "text clipped";
            }
        }
        window->grab().save(QStringLiteral(PNG_DIR "/dialog_%1.png").arg(GetParam()));
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, DialogWindow,
                         testing::Values(IDD_ABOUTBOX, IDD_MAIN, IDD_HEX2BIN, IDD_BIN2HEX,
                                         IDD_ELF2BIN, IDD_ELF2HEX, IDD_HEXINFO, IDD_ELFINFO,
                                         IDD_SEGMENT_CHOICE, IDD_SWAP),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Dialog" + std::to_string(info.param);
                         });
