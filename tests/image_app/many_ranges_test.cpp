// A HEX file of a million one-byte ranges, as a sparse configuration area gives: the window reads
// it on the worker and every view (the inputs table, the map and its list, the bytes) shows it
// without work for each range on the window's thread, so the window keeps answering.
#include "image_fixtures.h"
#include "image_map.h"
#include "main_window.h"
#include "waits.h"

#include <QListView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

using testfiles::TempDir;

namespace {

// One-byte data records at every other address from 0, an extended linear address record at
// each 64 KiB: `count` ranges with a one-byte gap after each but the last.
std::string SparseHex(uint32_t count) {
    std::string text;
    text.reserve(size_t(count) * 14 + 64);
    char line[32];
    uint32_t upper = ~0u;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t address = 2 * i;
        if (address >> 16 != upper) {
            upper = address >> 16;
            const unsigned sum = 0x02 + 0x04 + (upper >> 8) + (upper & 0xFF);
            std::snprintf(line, sizeof line, ":02000004%04X%02X\n", upper, -sum & 0xFF);
            text += line;
        }
        const unsigned byte = i & 0xFF;
        const unsigned sum = 0x01 + ((address >> 8) & 0xFF) + (address & 0xFF) + byte;
        std::snprintf(line, sizeof line, ":01%04X00%02X%02X\n", address & 0xFFFF, byte,
                      -sum & 0xFF);
        text += line;
    }
    return text + ":00000001FF\n";
}

// Counts the paint events of a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST(ManyRanges, AMillionRangesKeepTheWindowAnswering) {
    constexpr uint32_t kRanges = 1'000'000;
    constexpr int kSegments = 2 * kRanges - 1; // the ranges and the gaps between them
    TempDir dir;
    testfiles::WriteText(dir / "sparse.hex", SparseHex(kRanges));
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangMs));
    Paints mapPaints(window.map());
    QSignalSpy finished(&window, &MainWindow::jobFinished);
    window.addInputs({{dir / "sparse.hex", {}}});
    ASSERT_TRUE(finished.wait(kHangMs));
    ASSERT_EQ(window.problem(), "");

    ASSERT_EQ(window.inputs().summaries().front().ranges.size(), kRanges);
    EXPECT_EQ(window.inputs().index(0, InputsModel::Ranges).data().toString(),
              "0x00000000-0x00000001, 0x00000002-0x00000003, 0x00000004-0x00000005, and 999997 "
              "more");
    EXPECT_EQ(window.hex().rowCount(), int(2 * kRanges / HexModel::kBytesPerRow));
    ASSERT_EQ(window.map().segments().size(), size_t(kSegments));
    QListView* list = nullptr;
    for (QListView* view : window.findChildren<QListView*>())
        list = view->accessibleName() == "Map ranges" ? view : list;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), kSegments);

    // The last range, chosen in the list: the map follows, and Enter shows its bytes.
    const QModelIndex last = list->model()->index(kSegments - 1, 0);
    list->setFocus();
    list->setCurrentIndex(last);
    list->scrollTo(last);
    EXPECT_EQ(last.data().toString(), "sparse.hex 0x001E847E-0x001E847F"); // 2 * 1000000 - 2
    EXPECT_EQ(window.map().current(), kSegments - 1);
    QTest::keyClick(list, Qt::Key_Return);
    QTableView* bytes = nullptr;
    for (QTableView* view : window.findChildren<QTableView*>())
        bytes = view->accessibleName() == "Bytes" ? view : bytes;
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->currentIndex().row(), window.hex().rowCount() - 1);
    EXPECT_EQ(window.hex().index(bytes->currentIndex().row(), HexModel::Address).data().toString(),
              "0x001E8470");

    // The window paints the map and answers a queued call.
    bool answered = false;
    QTimer::singleShot(0, &window, [&] { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && mapPaints.count > 0; }, kHangMs));
}
