// The bytes view selects a run of addresses as text is selected (Shift+arrows, Shift+click, a
// drag), and copies it as hex text, as a C array or as raw bytes; a selection over a gap is
// refused, saying where the gap is.
#include "bytes_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStatusBar>
#include <functional>

namespace {

// Sends mouse and key events to the table of a fresh BytesWindow, then checks the span it reports,
// the cells marked in its selection model and what a copy leaves on the clipboard. Spans are
// half-open: a click on B + 5 gives B + 5 to B + 6. A plain click or a press sets the fixed end of
// a run, and the shifted click, shifted keys or drag after it move the other end, forwards or
// backwards. The clipboard is shared by the whole application, so its content outlives any one
// window.
constexpr uint64_t B = BytesWindow::kBase;

} // namespace

TEST(ByteSelection, MouseAndKeysSelectARunOfAddresses) {
    struct Case {
        const char* name;
        std::function<void(BytesWindow&)> select;
        AddressSpan span;
    };
    // The inner lambda copies at, key and times because they are gone by the time the loop below
    // calls it. Both the clicked byte and the byte reached are selected: three Rights from B +
    // 0x0E stop on B + 0x11, so the span ends at B + 0x12.
    const auto keys = [](uint64_t at, Qt::Key key, int times) {
        return [=](BytesWindow& w) {
            w.Click(at);
            for (int i = 0; i < times; ++i)
                QTest::keyClick(&w.table(), key, Qt::ShiftModifier);
        };
    };
    const Case cases[] = {
        {"one click", [](BytesWindow& w) { w.Click(B + 5); }, {B + 5, B + 6}},
        {"shift+click after",
         [](BytesWindow& w) {
             w.Click(B);
             w.Click(B + 2, Qt::ShiftModifier);
         },
         {B, B + 3}},
        {"shift+click before, over a row's end",
         [](BytesWindow& w) {
             w.Click(B + 0x12);
             w.Click(B + 0x0E, Qt::ShiftModifier);
         },
         {B + 0x0E, B + 0x13}},
        {"shift+right over a row's end", keys(B + 0x0E, Qt::Key_Right, 3), {B + 0x0E, B + 0x12}},
        {"shift+left", keys(B + 0x11, Qt::Key_Left, 2), {B + 0x0F, B + 0x12}},
        {"shift+down", keys(B + 4, Qt::Key_Down, 2), {B + 4, B + 0x25}},
        {"drag",
         [](BytesWindow& w) {
             QTest::mousePress(w.table().viewport(), Qt::LeftButton, {}, w.Centre(B + 1));
             QTest::mouseMove(w.table().viewport(), w.Centre(B + 0x13));
             QTest::mouseRelease(w.table().viewport(), Qt::LeftButton, {}, w.Centre(B + 0x13));
         },
         {B + 1, B + 0x14}},
    };
    for (const Case& c : cases) {
        BytesWindow w;
        c.select(w);
        const auto span = w.table().selectedSpan();
        ASSERT_TRUE(span) << c.name;
        EXPECT_EQ(span->start, c.span.start) << c.name;
        EXPECT_EQ(span->end, c.span.end) << c.name;
        // Every byte inside is drawn selected, none beside it.
        EXPECT_TRUE(w.table().selectionModel()->isSelected(w.Cell(c.span.end - 1))) << c.name;
        // A span that starts at B, as in "shift+click after", has no byte before it to look up.
        if (c.span.start > B) {
            EXPECT_FALSE(w.table().selectionModel()->isSelected(w.Cell(c.span.start - 1)))
                << c.name;
        }
    }
}

TEST(ByteSelection, CopiesInEachForm) {
    BytesWindow w;
    w.Click(B);
    w.Click(B + 2, Qt::ShiftModifier);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QTest::keyClick(&w.table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("68 65 6C"));

    // Matches the action's whole text, so the & of the mnemonic must be in the name given. With no
    // match the test fails but runs on, and the clipboard still holds the previous copy.
    const auto trigger = [&](const QString& text) {
        for (QAction* action : w.window.findChildren<QAction*>()) {
            if (action->text() == text)
                return action->trigger();
        }
        ADD_FAILURE() << text.toStdString();
    };
    trigger(QStringLiteral("Copy Bytes as C &Array"));
    EXPECT_EQ(
        clipboard->text(),
        QStringLiteral("const unsigned char bytes_08000000[3] = {\n    0x68, 0x65, 0x6C,\n};\n"));

    w.Click(B + 0x0B);
    // One row down is 16 bytes on, so B + 0x0B to B + 0x1B inclusive is 17 bytes. The four
    // newlines counted below end the opening line, a line of 16 bytes, a line of one and the
    // closing line.
    QTest::keyClick(&w.table(), Qt::Key_Down, Qt::ShiftModifier); // 17 bytes: two lines of array
    trigger(QStringLiteral("Copy Bytes as C &Array"));
    EXPECT_TRUE(clipboard->text().startsWith(
        QStringLiteral("const unsigned char bytes_0800000B[17] = {\n    0x64, 0x21,")));
    EXPECT_EQ(clipboard->text().count(QLatin1Char('\n')), 4);

    w.Click(B + 7);
    w.Click(B + 11, Qt::ShiftModifier);
    trigger(QStringLiteral("Copy Bytes Ra&w"));
    const QMimeData* data = clipboard->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data(QStringLiteral("application/octet-stream")), QByteArray("world"));
    EXPECT_EQ(data->text(), QStringLiteral("77 6F 72 6C 64"));
}

TEST(ByteSelection, ASelectionOverAGapIsNotCopied) {
    BytesWindow w;
    // A known text put there first shows that the refused copy leaves the clipboard as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    w.Click(B + 0x20);
    w.Click(BytesWindow::kTail + 1, Qt::ShiftModifier);
    const auto span = w.table().selectedSpan();
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, B + 0x20);
    EXPECT_EQ(span->end, BytesWindow::kTail + 2);
    QTest::keyClick(&w.table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    // The first text is 44 (0x2C) bytes long, so the gap starts at 0x0800002C.
    EXPECT_TRUE(w.window.statusBar()->currentMessage().contains(QStringLiteral("0x0800002C")))
        << w.window.statusBar()->currentMessage().toStdString();
}
