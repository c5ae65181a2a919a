// Inputs and ranges as a person gives them: a BIN file opened asks where it goes (the last address
// offered again), ranges are typed as a start and their last byte or a length while the shown
// command keeps the command line's excluded end, and a checksum placed at the crop's end follows
// the crop until it is moved.
#include "build_settings.h"
#include "image_fixtures.h"
#include "main_window.h"
#include "range_edit.h"
#include "waits.h"
#include "widget_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testfiles::TempDir;

// Opening BIN files asks each one's address and offers the last one given; a cancelled question
// leaves its file out. A HEX file is asked nothing.
TEST(Entry, OpeningABinAsksItsAddress) {
    TempDir dir;
    fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0, fixtures::Pattern(0x100, 3));
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000,
                             fixtures::Pattern(0x100, 9));
    QSettings().setValue(QStringLiteral("binAddress"), QStringLiteral("0x08000000"));
    struct Case {
        std::optional<QString> answer;
        const char* offered;
        std::optional<uint32_t> address; // none: the file is left out
    };
    const Case cases[] = {
        {QStringLiteral("0x20000000"), "0x08000000", 0x20000000},
        {QStringLiteral("4096"), "0x20000000", 0x1000}, // the last address offered
        {std::nullopt, "0x00001000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        MainWindow window;
        QString offered;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); },
                kHangMs));
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            offered = dialog->textValue();
            if (c.answer) {
                dialog->setTextValue(*c.answer);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        window.openPaths(
            {QString::fromStdString(dir / "boot.bin"), QString::fromStdString(dir / "app.hex")});
        EXPECT_EQ(offered.toStdString(), c.offered);
        const auto inputs = window.inputs().inputs();
        ASSERT_EQ(inputs.size(), c.address ? 2u : 1u);
        if (c.address) {
            EXPECT_EQ(inputs[0].address, c.address);
            EXPECT_FALSE(inputs[1].address);
        } else {
            EXPECT_EQ(inputs[0].path, dir / "app.hex");
        }
    }
}

// A range typed as a start and its last byte, or a start and a length, reads as the span the
// engine takes (end excluded); anything else is no span.
TEST(Entry, RangesAreTypedInclusiveOrByLength) {
    struct Case {
        RangeEdit::Mode mode;
        const char* start;
        const char* second;
        std::optional<AddressSpan> span;
    };
    const Case cases[] = {
        {RangeEdit::Mode::Last, "0x08000000", "0x0803FFFF", AddressSpan{0x08000000, 0x08040000}},
        {RangeEdit::Mode::Last, "0x08000000", "0x08000000", AddressSpan{0x08000000, 0x08000001}},
        {RangeEdit::Mode::Last, "0x08000001", "0x08000000", std::nullopt},
        {RangeEdit::Mode::Length, "0x08000000", "0x40000", AddressSpan{0x08000000, 0x08040000}},
        {RangeEdit::Mode::Length, "16", "16", AddressSpan{16, 32}},
        {RangeEdit::Mode::Length, "0x08000000", "0", std::nullopt},
        {RangeEdit::Mode::Last, "0x08000000", "end", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.second);
        RangeEdit range(QStringLiteral("Crop"));
        range.setMode(c.mode);
        Named<QLineEdit>(range, QStringLiteral("Crop start"))
            ->setText(QString::fromLatin1(c.start));
        const QString second = c.mode == RangeEdit::Mode::Last ? QStringLiteral("Crop end")
                                                               : QStringLiteral("Crop length");
        QLineEdit* field = Named<QLineEdit>(range, second);
        ASSERT_TRUE(field);
        field->setText(QString::fromLatin1(c.second));
        const auto span = range.span();
        EXPECT_EQ(span.has_value(), c.span.has_value());
        if (span && c.span) {
            EXPECT_EQ(span->start, c.span->start);
            EXPECT_EQ(span->end, c.span->end);
        }
        // The other form shows the same span.
        range.setMode(c.mode == RangeEdit::Mode::Last ? RangeEdit::Mode::Length
                                                      : RangeEdit::Mode::Last);
        if (c.span) {
            ASSERT_TRUE(range.span());
            EXPECT_EQ(range.span()->end, c.span->end);
        }
    }
}

// The crop typed with its last byte: the command keeps the excluded end, and the default CRC sits
// in the crop's last word, following the crop until it is moved.
TEST(Entry, TheCommandKeepsTheExcludedEndAndTheChecksumFollowsTheCrop) {
    TempDir dir;
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08000000,
                             fixtures::Pattern(0x1000, 9));
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::jobFinished);
    window.addInputs({{dir / "app.hex", {}}});
    ASSERT_TRUE(finished.wait(kHangMs));
    for (QCheckBox* box : window.settings().findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("&Crop to"))
            box->setChecked(true);
    }
    auto* start = Named<QLineEdit>(window.settings(), QStringLiteral("Crop start"));
    auto* end = Named<QLineEdit>(window.settings(), QStringLiteral("Crop end"));
    ASSERT_TRUE(start && end);
    start->setText(QStringLiteral("0x08000000"));
    end->setText(QStringLiteral("0x0803FFFF"));
    window.settings().addChecksum({});
    EXPECT_TRUE(window.commandLine().endsWith(
        "--crop 0x08000000-0x08040000 --checksum crc32:0x08000000-0x0803FFFC@0x0803FFFC"))
        << window.commandLine().toStdString();
    // The crop grows: the checksum follows.
    end->setText(QStringLiteral("0x0807FFFF"));
    EXPECT_TRUE(window.commandLine().endsWith(
        "--crop 0x08000000-0x08080000 --checksum crc32:0x08000000-0x0807FFFC@0x0807FFFC"))
        << window.commandLine().toStdString();
    // By length: the same command.
    Named<QComboBox>(window.settings(), QStringLiteral("Crop given as"))->setCurrentIndex(1);
    EXPECT_EQ(end->accessibleName(), "Crop length");
    EXPECT_EQ(end->text(), "0x00080000");
    EXPECT_TRUE(window.commandLine().endsWith(
        "--crop 0x08000000-0x08080000 --checksum crc32:0x08000000-0x0807FFFC@0x0807FFFC"));
    // Moved by hand, it stays where it was put.
    Named<QLineEdit>(window.settings(), QStringLiteral("Checksum 1 address"))
        ->setText(QStringLiteral("0x08000100"));
    end->setText(QStringLiteral("0x00040000"));
    EXPECT_TRUE(window.commandLine().endsWith(
        "--crop 0x08000000-0x08040000 --checksum crc32:0x08000000-0x0807FFFC@0x08000100"))
        << window.commandLine().toStdString();
}
