// Compare shows both sides: each differing range with the first bytes of this image and of the
// other; F8 and Shift+F8 walk the differences from the byte in sight, a click goes to one, and a
// BIN file compared with is placed where the user says, never added as an input.
#include "differences_model.h"
#include "image_fixtures.h"
#include "main_window.h"
#include "waits.h"

#include <QAction>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using testfiles::TempDir;

namespace {

MemoryImage Image(const std::vector<std::pair<uint64_t, testfiles::Bytes>>& parts) {
    MemoryImage image;
    for (const auto& [address, bytes] : parts)
        image.Write(address, bytes.data(), bytes.size(), OverlapPolicy::Error);
    return image;
}

QString Cell(const DifferencesModel& model, int row, int column) {
    return model.index(row, column).data().toString();
}

} // namespace

TEST(Compare, RowsShowBothValues) {
    const MemoryImage ours =
        Image({{0x1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {0x2000, {0xAA, 0xBB}}});
    const MemoryImage theirs = Image(
        {{0x1000, {1, 2, 0x33, 0x44, 5, 6, 7, 8, 9, 10, 11, 12}}, {0x1004, {}}, {0x3000, {0xCC}}});
    DifferencesModel model;
    model.setDifferences(CompareImages(ours, theirs), QStringLiteral("old.hex"));
    struct Row {
        const char* address;
        const char* length;
        const char* ours;
        const char* theirs;
        const char* difference;
    };
    const Row rows[] = {
        {"0x00001002", "2 bytes", "03 04", "33 44", "bytes differ"},
        {"0x00002000", "2 bytes", "AA BB", "none", "only in this image"},
        {"0x00003000", "1 byte", "none", "CC", "only in old.hex"},
    };
    ASSERT_EQ(model.rowCount(), int(std::size(rows)));
    EXPECT_EQ(model.headerData(DifferencesModel::Theirs, Qt::Horizontal, Qt::DisplayRole),
              "old.hex");
    for (int i = 0; i < model.rowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cell(model, i, DifferencesModel::Address), rows[i].address);
        EXPECT_EQ(Cell(model, i, DifferencesModel::Length), rows[i].length);
        EXPECT_EQ(Cell(model, i, DifferencesModel::Ours), rows[i].ours);
        EXPECT_EQ(Cell(model, i, DifferencesModel::Theirs), rows[i].theirs);
        EXPECT_EQ(Cell(model, i, DifferencesModel::Difference), rows[i].difference);
    }
    // A long range shows its first bytes and says there are more.
    const MemoryImage zeros = Image({{0, testfiles::Bytes(20, 0)}});
    const MemoryImage ones = Image({{0, testfiles::Bytes(20, 1)}});
    model.setDifferences(CompareImages(zeros, ones), QStringLiteral("ones.bin"));
    EXPECT_EQ(Cell(model, 0, DifferencesModel::Ours), "00 00 00 00 00 00 00 00 …");
    EXPECT_EQ(Cell(model, 0, DifferencesModel::Theirs), "01 01 01 01 01 01 01 01 …");
}

// The next and previous difference from an address, wrapping around at either end.
TEST(Compare, NextAndPreviousWrapAround) {
    DifferencesModel model;
    model.setDifferences(CompareImages(Image({{0x10, {1}}, {0x20, {2}}, {0x30, {3}}}), {}), {});
    struct Case {
        uint64_t from;
        int by;
        int row;
    };
    const Case cases[] = {{0x00, +1, 0}, {0x10, +1, 1}, {0x25, +1, 2}, {0x30, +1, 0},
                          {0x30, -1, 1}, {0x10, -1, 2}, {0x31, -1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(model.next(c.from, c.by), c.row) << c.from << " by " << c.by;
}

// In the window: a BIN file compared with at the address given is no input; F8 and Shift+F8 go
// from difference to difference in the bytes, and a click on a row goes there.
TEST(Compare, TheWindowWalksTheDifferences) {
    TempDir dir;
    auto bytes = fixtures::Pattern(0x400, 5);
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08000000, bytes);
    bytes[0x10] ^= 0xFF;
    bytes[0x200] ^= 0xFF;
    testfiles::WriteFile(dir / "old.bin", bytes);
    MainWindow window;
    window.show();
    QSignalSpy finished(&window, &MainWindow::jobFinished);
    window.addInputs({{dir / "app.hex", {}}});
    ASSERT_TRUE(finished.wait(kHangMs));

    window.compareWith(QString::fromStdString(dir / "old.bin"), 0x08000000);
    ASSERT_TRUE(finished.wait(kHangMs));
    EXPECT_EQ(window.inputs().rowCount(), 1);
    ASSERT_EQ(window.differences().rowCount(), 2);

    QAction* next = nullptr;
    QAction* previous = nullptr;
    for (QAction* action : window.findChildren<QAction*>()) {
        next = action->shortcut() == QKeySequence(Qt::Key_F8) ? action : next;
        previous = action->shortcut() == QKeySequence(Qt::SHIFT | Qt::Key_F8) ? action : previous;
    }
    ASSERT_TRUE(next && previous);
    QTableView* bytesView = nullptr;
    QTableView* list = nullptr;
    for (QTableView* view : window.findChildren<QTableView*>()) {
        bytesView = view->accessibleName() == "Bytes" ? view : bytesView;
        list = view->accessibleName() == "Differences" ? view : list;
    }
    ASSERT_TRUE(bytesView && list);
    const auto current = [&] {
        const QModelIndex index = bytesView->currentIndex();
        return window.hex().addressOf(index.row()) + uint64_t(index.column() - HexModel::FirstByte);
    };
    const std::pair<QAction*, uint64_t> steps[] = {
        {next, 0x08000010}, {next, 0x08000200}, {next, 0x08000010}, {previous, 0x08000200}};
    for (const auto& [action, address] : steps) {
        action->trigger();
        EXPECT_EQ(current(), address);
    }
    // A click on the first row.
    const QRect first = list->visualRect(window.differences().index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(current(), 0x08000010u);
}
