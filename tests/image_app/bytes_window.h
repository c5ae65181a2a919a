// A shown window over known bytes, for the bytes view's selection, copy, Find and inspector:
// "hello, world! " and more at 0x08000000 (two whole rows and some), a gap, then "tail" at
// 0x08001000.
#pragma once

#include "bytes_table.h"
#include "image_fixtures.h"
#include "main_window.h"
#include "waits.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

class BytesWindow {
public:
    static constexpr uint64_t kBase = 0x08000000;
    static constexpr uint64_t kTail = 0x08001000;

    BytesWindow() {
        const std::string text = "hello, world! The quick brown fox jumps over";
        fixtures::WriteImageFile(dir / "text.hex", ImageFormat::Hex, kBase,
                                 testfiles::Bytes(text.begin(), text.end()));
        const std::string tail = "tail";
        fixtures::WriteImageFile(dir / "tail.hex", ImageFormat::Hex, kTail,
                                 testfiles::Bytes(tail.begin(), tail.end()));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, kHangMs));
        QSignalSpy finished(&window, &MainWindow::jobFinished);
        window.addInputs({{dir / "text.hex", {}}, {dir / "tail.hex", {}}});
        EXPECT_TRUE(finished.wait(kHangMs));
        table().setFocus();
    }
    BytesTable& table() { return *window.findChild<BytesTable*>(); }
    // The byte cell of `address` (on a row of bytes).
    QModelIndex Cell(uint64_t address) {
        const int row = window.hex().rowOf(address);
        const uint64_t start = window.hex().addressOf(row);
        return window.hex().index(row, HexModel::FirstByte + int(address - start));
    }
    QPoint Centre(uint64_t address) {
        const QModelIndex cell = Cell(address);
        table().scrollTo(cell);
        return table().visualRect(cell).center();
    }
    void Click(uint64_t address, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(table().viewport(), Qt::LeftButton, modifiers, Centre(address));
    }

    testfiles::TempDir dir;
    MainWindow window;
};
