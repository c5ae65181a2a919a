// What a screen reader hears of the window: the map as a list of the segments in sight (a
// thousand segments are not a thousand children), and a problem announced once, as an alert,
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
