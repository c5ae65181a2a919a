// What a screen reader hears of the window: the map as a list of the segments in sight and the
// bytes as the cells of the rows in sight (a thousand segments or a million rows are not as many
// children), and a problem announced once, as an alert,
// however often the typing that keeps it goes on. (Qt's offscreen platform passes no events on
// to a screen reader: the label's own signal tells when it sends its alert.)
#include "build_settings.h"
#include "image_fixtures.h"
#include "image_map.h"
#include "main_window.h"
#include "problem_label.h"
#include "waits.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using testfiles::TempDir;

TEST(Accessibility, TheMapIsAListOfTheSegmentsInSight) {
    TempDir dir;
    // 1000 one-byte ranges, every other address: 1999 segments with the gaps.
    MemoryImage sparse;
    for (uint64_t address = 0; address < 2000; address += 2) {
        const uint8_t byte = uint8_t(address);
        sparse.Write(address, &byte, 1, OverlapPolicy::Error);
    }
    ImageRecipe hex;
    hex.to = ImageFormat::Hex;
    ASSERT_TRUE(SaveImage(hex, sparse, dir / "sparse.hex", kNoStop).succeeded());
    MainWindow window;
    window.resize(1024, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangMs));
    QSignalSpy finished(&window, &MainWindow::jobFinished);
    window.addInputs({{dir / "sparse.hex", {}}});
    ASSERT_TRUE(finished.wait(kHangMs));
    ASSERT_EQ(window.map().segments().size(), 1999u);

    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(&window.map());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->role(), QAccessible::List);
    EXPECT_EQ(map->text(QAccessible::Name), "Memory map");
    const int children = map->childCount();
    EXPECT_GT(children, 0);
    EXPECT_LT(children, 200); // the segments in sight, not all of them
    const auto [first, last] = window.map().segmentsInSight();
    EXPECT_EQ(children, last - first);
    for (int i = 0; i < children; ++i) {
        QAccessibleInterface* item = map->child(i);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), window.map().segmentText(first + i));
        EXPECT_EQ(map->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), map);
        EXPECT_EQ(map->child(i), item); // the same item asked again
    }
    EXPECT_EQ(map->child(0)->text(QAccessible::Name), "sparse.hex 0x00000000-0x00000001");
    // The current segment is the selected item.
    window.map().setFocus();
    window.map().setCurrent(first + 1);
    EXPECT_TRUE(map->child(1)->state().selected);
    EXPECT_FALSE(map->child(0)->state().selected);
}

TEST(Accessibility, AProblemIsAnnouncedOnce) {
    TempDir dir;
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08000000,
                             fixtures::Pattern(0x100, 1));
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangMs));
    QSignalSpy finished(&window, &MainWindow::jobFinished);
    window.addInputs({{dir / "app.hex", {}}});
    ASSERT_TRUE(finished.wait(kHangMs));
    auto* label = window.findChild<ProblemLabel*>();
    ASSERT_TRUE(label);
    QSignalSpy alerts(label, &ProblemLabel::announced);
    QCheckBox* crop = nullptr;
    for (QCheckBox* box : window.settings().findChildren<QCheckBox*>())
        crop = box->text() == "&Crop to" ? box : crop;
    ASSERT_TRUE(crop);
    crop->setChecked(true); // its fields are empty: a problem
    ASSERT_TRUE(window.problem().startsWith("The crop range"));
    EXPECT_EQ(alerts.count(), 1);
    // Typing that keeps the problem (a start, no end yet) says nothing more.
    QLineEdit* start = nullptr;
    for (QLineEdit* edit : window.settings().findChildren<QLineEdit*>())
        start = edit->accessibleName() == "Crop start" ? edit : start;
    ASSERT_TRUE(start);
    for (const char* typed : {"0", "0x", "0x0", "0x08"})
        start->setText(QString::fromLatin1(typed));
    ASSERT_TRUE(finished.wait(kHangMs));
    EXPECT_EQ(alerts.count(), 1);
    // Unchecked, the problem goes; checked again, it is new and heard again.
    crop->setChecked(false);
    ASSERT_TRUE(finished.wait(kHangMs));
    EXPECT_EQ(window.problem(), "");
    crop->setChecked(true);
    EXPECT_EQ(alerts.count(), 2);
}

// The bytes of a 16 MiB image: the table's children are the cells of the rows in sight, each
// named by its address and value, the current one focused, however long the image.
TEST(Accessibility, TheBytesTableHoldsTheRowsInSight) {
    TempDir dir;
    fixtures::WriteImageFile(dir / "big.hex", ImageFormat::Hex, 0x08000000,
                             fixtures::Pattern(16 << 20, 5));
    MainWindow window;
    window.resize(1024, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangMs));
    QSignalSpy finished(&window, &MainWindow::jobFinished);
    window.addInputs({{dir / "big.hex", {}}});
    ASSERT_TRUE(finished.wait(kHangMs));
    QTableView* bytes = nullptr;
    for (QTableView* view : window.findChildren<QTableView*>())
        bytes = view->accessibleName() == "Bytes" ? view : bytes;
    ASSERT_TRUE(bytes);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(bytes);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->role(), QAccessible::Table);
    const int rows = bytes->rowAt(bytes->viewport()->height() - 1) - bytes->rowAt(0) + 1;
    ASSERT_GT(rows, 0);
    EXPECT_EQ(table->childCount(), rows * HexModel::ColumnCount); // not a million rows' worth
    QAccessibleInterface* second = table->child(HexModel::FirstByte + 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->role(), QAccessible::Cell);
    EXPECT_EQ(second->text(QAccessible::Name),
              window.hex().index(0, HexModel::FirstByte + 1).data(Qt::AccessibleTextRole));
    EXPECT_EQ(table->indexOfChild(second), HexModel::FirstByte + 1);
    // Far down the image: the children are the rows now in sight.
    const QModelIndex far = window.hex().index(window.hex().rowCount() - 1, HexModel::FirstByte);
    bytes->setFocus();
    bytes->setCurrentIndex(far);
    bytes->scrollTo(far);
    EXPECT_EQ(table->childCount(), rows * HexModel::ColumnCount);
    QAccessibleInterface* focused = nullptr;
    for (int i = 0; i < table->childCount(); ++i)
        focused = table->child(i)->state().focused ? table->child(i) : focused;
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->text(QAccessible::Name).toStdString(),
              far.data(Qt::AccessibleTextRole).toString().toStdString());
}
