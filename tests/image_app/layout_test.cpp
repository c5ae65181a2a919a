// Nothing of the window is cut at the screen sizes of the field's laptops and monitors, nor at the
// size it starts at on the smallest of them: every widget in sight lies inside its parent, with a
// checksum row added (the widest settings), after a layout saved at another size too.
#include "build_settings.h"
#include "image_fixtures.h"
#include "main_window.h"
#include "waits.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The scroll area whose viewport shows `widget`, if it is one's content.
const QAbstractScrollArea* ContentOf(const QWidget* widget) {
    const QWidget* viewport = widget->parentWidget();
    const QWidget* area = viewport ? viewport->parentWidget() : nullptr;
    auto* scroll = qobject_cast<const QAbstractScrollArea*>(area);
    return scroll && scroll->viewport() == viewport ? scroll : nullptr;
}

// The visible widgets of `window` that reach outside their parent. A scroll area's content may
// be taller or wider than its viewport where the area scrolls that way; where it never scrolls
// (the build settings, across), it must fit.
QStringList Cut(const QWidget& window) {
    QStringList cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        if (!widget->isVisible() || !parent || widget->isWindow())
            continue;
        // The main window keeps a tab bar for docks put behind one another, out of sight while
        // it has no tabs.
        if (qobject_cast<const QTabBar*>(widget) && !parent->rect().intersects(widget->geometry()))
            continue;
        QRect room = parent->rect();
        if (const QAbstractScrollArea* area = ContentOf(widget)) {
            if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                continue;
            room.setTop(widget->y());
            room.setHeight(widget->height());
        }
        if (!room.contains(widget->geometry()))
            cut << QStringLiteral("%1 '%2' %3,%4 %5x%6 in %7 %8x%9")
                       .arg(QString::fromLatin1(widget->metaObject()->className()),
                            widget->accessibleName())
                       .arg(widget->x())
                       .arg(widget->y())
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(QString::fromLatin1(parent->metaObject()->className()))
                       .arg(parent->width())
                       .arg(parent->height());
    }
    return cut;
}

} // namespace

// Forgets the window's saved layout, as it comes and as it goes: the other tests start afresh.
struct NoSavedLayout {
    NoSavedLayout() { Forget(); }
    ~NoSavedLayout() { Forget(); }
    static void Forget() {
        QSettings().remove(QStringLiteral("geometry"));
        QSettings().remove(QStringLiteral("windowState"));
    }
};

TEST(Layout, NothingIsCutAtTheCommonScreenSizes) {
    // And the size the window starts at on the smallest screen.
    const QSize sizes[] = {
        {1024, 768}, {1280, 800}, {1440, 900}, MainWindow::startSize({1024, 768})};
    const NoSavedLayout afresh;
    // A bootloader and an application, whose names and ranges the views show.
    testfiles::TempDir dir;
    fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0, fixtures::Pattern(0x2000, 3));
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000,
                             fixtures::Pattern(0x4E20, 9), 0x08004000);
    for (const QSize& saved : {QSize(), QSize(1920, 1080)}) {
        NoSavedLayout::Forget();
        if (saved.isValid()) {
            // A layout saved on a large screen.
            MainWindow large;
            large.resize(saved);
            // The settings beside the centre, as a wide screen has room for.
            large.addDockWidget(Qt::RightDockWidgetArea,
                                large.findChild<QDockWidget*>(QStringLiteral("build")));
            large.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&large, kHangMs));
            large.close();
        }
        for (const QSize& size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1x%2 after %3x%4")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(saved.width())
                             .arg(saved.height())
                             .toStdString());
            MainWindow window;
            window.settings().addChecksum({0x08000000, 0x08040000});
            window.resize(size);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangMs));
            QSignalSpy finished(&window, &MainWindow::jobFinished);
            window.addInputs({{dir / "boot.bin", 0x08000000}, {dir / "app.hex", {}}});
            ASSERT_TRUE(finished.wait(kHangMs));
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == size; }, kHangMs));
            // The resize's layout requests are handled after it: wait for the laid-out state.
            QStringList cut;
            const bool whole = QTest::qWaitFor(
                [&] {
                    cut = Cut(window);
                    return cut.isEmpty();
                },
                kHangMs);
            EXPECT_TRUE(whole) << cut.join(QLatin1Char('\n')).toStdString();
            // The bytes show whole rows: every column of the 16 bytes and their text.
            for (const QTableView* view : window.findChildren<QTableView*>()) {
                if (view->accessibleName() == "Bytes")
                    EXPECT_GE(view->viewport()->width(), view->horizontalHeader()->length());
            }
        }
    }
}
