// Find over the whole image: hex bytes or text, forward and backward from the selection, wrapping
// round the image's ends and saying so, never across the gap, and "not found" said.
#include "bytes_window.h"
#include "find_bar.h"
#include "widget_lookup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr uint64_t B = BytesWindow::kBase;
constexpr uint64_t T = BytesWindow::kTail;

} // namespace

TEST(Find, HexAndTextForwardAndBackwardWithWrap) {
    struct Case {
        const char* name;
        const char* pattern;
        bool text;
        std::vector<SearchDirection> steps; // F3 or Shift+F3 from the byte clicked
        uint64_t clicked;
        uint64_t found;   // the selection's start after the last step
        size_t length;    // and its length
        const char* said; // part of what the bar says
    };
    const auto F = SearchDirection::Forward;
    const auto P = SearchDirection::Backward;
    const Case cases[] = {
        {"text, next", "o", true, {F}, B, B + 4, 1, "Found at 0x08000004"},
        {"text, next twice", "o", true, {F, F}, B, B + 8, 1, "Found at 0x08000008"},
        {"text, previous", "o", true, {P}, B + 0x1F, B + 0x1A, 1, "Found at 0x0800001A"},
        {"text, on to the tail", "ta", true, {F}, B + 5, T, 2, "Found at 0x08001000"},
        {"text wraps forward", "o", true, {F}, B + 0x28, B + 4, 1, "from the start again"},
        {"text wraps backward", "o", true, {P}, B + 2, B + 0x28, 1, "from the end again"},
        {"hex bytes", "66 6F 78", false, {F}, B, B + 0x1E, 3, "Found at 0x0800001E"},
        {"hex without spaces", "666f78", false, {P}, T, B + 0x1E, 3, "Found at 0x0800001E"},
        {"hex with 0x and commas", "0x74,0x61", false, {F}, B, T, 2, "Found at 0x08001000"},
        {"not across the gap", "rtail", true, {F}, B, B, 1, "Not found: rtail"},
        {"absent", "DE AD BE EF", false, {F}, B, B, 1, "Not found: DE AD BE EF"},
        {"not hex", "DE A", false, {F}, B, B, 1, "'DE A' is not hex bytes"},
    };
    for (const Case& c : cases) {
        BytesWindow w;
        FindBar& bar = *w.window.findChild<FindBar*>();
        w.Click(c.clicked);
        QTest::keyClick(&w.table(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(bar.isVisible()) << c.name;
        Named<QComboBox>(bar, QStringLiteral("Find as"))->setCurrentIndex(c.text ? 1 : 0);
        Named<QLineEdit>(bar, QStringLiteral("Find"))->setText(QString::fromLatin1(c.pattern));
        w.table().setFocus();
        for (SearchDirection step : c.steps)
            QTest::keyClick(&w.table(), Qt::Key_F3, step == F ? Qt::NoModifier : Qt::ShiftModifier);
        const auto span = w.table().selectedSpan();
        ASSERT_TRUE(span) << c.name;
        EXPECT_EQ(span->start, c.found) << c.name;
        EXPECT_EQ(span->end - span->start, c.length) << c.name;
        EXPECT_TRUE(bar.said().contains(QString::fromLatin1(c.said))) << bar.said().toStdString();
    }
}

// Enter in the field finds the next match, as F3 does.
TEST(Find, EnterInTheFieldFindsNext) {
    BytesWindow w;
    QTest::keyClick(&w.table(), Qt::Key_F, Qt::ControlModifier);
    auto* field = Named<QLineEdit>(*w.window.findChild<FindBar*>(), QStringLiteral("Find"));
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("6C 6C"));
    QTest::keyClick(field, Qt::Key_Return);
    const auto span = w.table().selectedSpan();
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, B + 2);
    EXPECT_EQ(span->end, B + 4);
}
