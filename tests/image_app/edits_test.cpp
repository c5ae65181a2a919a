// Bytes typed over the bytes view are the edits layer: the highest input, in the shown command as
// --set words, in the saved image and in a saved recipe opened again; undo and redo walk them
// back and forth, and the edited bytes are tinted.
#include "bytes_window.h"
#include "cell_state.h"
#include "edits_layer.h"
#include "image_map.h"
#include "recipe_actions.h"

#include <QRegularExpression>
#include <functional>

namespace {

constexpr uint64_t B = BytesWindow::kBase;

// What typing does: hex digits typed at a byte, or an undo or a redo.
struct Step {
    uint64_t at; // the byte clicked first; 0 for undo (Ctrl+Z) or redo (Ctrl+Shift+Z)
    const char* keys;
};
const Step kUndo{0, "undo"};
const Step kRedo{0, "redo"};

void Type(BytesWindow& w, const Step& step) {
    if (step.at == 0) {
        const bool undo = std::string(step.keys) == "undo";
        QTest::keyClick(&w.table(), Qt::Key_Z,
                        undo ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        return;
    }
    w.Click(step.at);
    QTest::keyClicks(&w.table(), QString::fromLatin1(step.keys));
}

// The --set words of the shown command, in order.
QStringList SetWords(const QString& command) {
    QStringList words;
    static const QRegularExpression set(QStringLiteral("--set (\\S+)"));
    for (auto match = set.globalMatch(command); match.hasNext();)
        words << match.next().captured(1);
    return words;
}

// Waits for the build the edits start.
void Settle(BytesWindow& w) {
    QSignalSpy finished(&w.window, &MainWindow::jobFinished);
    ASSERT_TRUE(finished.wait(kHangMs));
}

} // namespace

TEST(Edits, TypedBytesUndoAndRedoGiveTheCommandAndTheBytes) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList words; // the shown command's --set words
        std::string saved; // the saved image's first bytes
    };
    const Case cases[] = {
        {"two bytes typed", {{B, "4A4b"}}, {"0x08000000=4A4B"}, "JKllo"},
        {"one digit changes the high half", {{B + 1, "3"}}, {"0x08000001=35"}, "h5llo"},
        {"bytes apart", {{B, "41"}, {B + 4, "21"}}, {"0x08000000=41", "0x08000004=21"}, "Aell!"},
        {"undo a byte", {{B, "41"}, {B + 1, "42"}, kUndo}, {"0x08000000=41"}, "Aello"},
        {"undo both digits at once", {{B, "41"}, kUndo}, {}, "hello"},
        {"undo then redo",
         {{B, "41"}, {B + 1, "42"}, kUndo, kUndo, kRedo},
         {"0x08000000=41"},
         "Aello"},
        {"a byte typed twice, undone once",
         {{B, "41"}, {B, "42"}, kUndo},
         {"0x08000000=41"},
         "Aello"},
        {"not over a gap", {{B + 0x30, "41"}}, {}, "hello"},
    };
    for (const Case& c : cases) {
        BytesWindow w;
        for (const Step& step : c.steps)
            Type(w, step);
        if (!c.words.isEmpty() || c.steps.size() > 1)
            Settle(w);
        EXPECT_EQ(SetWords(w.window.commandLine()), c.words) << c.name;
        EXPECT_EQ(w.window.edits().edits().size(), size_t(c.words.size())) << c.name;
        // The bytes view shows the edits, tinted.
        for (const ByteEdit& edit : w.window.edits().edits())
            EXPECT_EQ(w.Cell(edit.address).data(CellStateRole).toInt(), int(CellState::Edited))
                << c.name;
        const std::string out = w.dir / "out.bin";
        QSignalSpy finished(&w.window, &MainWindow::jobFinished);
        w.window.saveTo(QString::fromStdString(out));
        ASSERT_TRUE(finished.wait(kHangMs)) << c.name;
        const testfiles::Bytes saved = testfiles::ReadFile(out);
        EXPECT_EQ(std::string(saved.begin(), saved.begin() + 5), c.saved) << c.name;
    }
}

TEST(Edits, ARecipeSavedWithEditsOpensWithThem) {
    BytesWindow w;
    Type(w, {B + 2, "5858"});
    Settle(w);
    const std::string file = w.dir / "edited.morvane";
    w.window.recipes().saveTo(QString::fromStdString(file));
    EXPECT_NE(testfiles::ReadText(file).find("--set 0x08000002=5858"), std::string::npos)
        << testfiles::ReadText(file);

    BytesWindow other;
    QSignalSpy finished(&other.window, &MainWindow::jobFinished);
    other.window.recipes().open(QString::fromStdString(file));
    ASSERT_TRUE(finished.wait(kHangMs));
    EXPECT_EQ(SetWords(other.window.commandLine()), QStringList{QStringLiteral("0x08000002=5858")});
    EXPECT_EQ(other.Cell(B + 2).data().toString(), QStringLiteral("58"));
    EXPECT_EQ(other.Cell(B + 3).data(CellStateRole).toInt(), int(CellState::Edited));
}

// The map marks the segment an edit writes into, and only that one.
TEST(Edits, TheMapMarksTheEditedSegment) {
    BytesWindow w;
    Type(w, {BytesWindow::kTail + 1, "41"});
    Settle(w);
    const QStringList names = InputNames(w.window.inputs().summaries());
    QStringList edited;
    for (const MapSegment& segment : w.window.map().segments()) {
        if (segment.edited)
            edited << SegmentText(segment, names);
    }
    EXPECT_EQ(edited, QStringList{QStringLiteral("edited: tail.hex 0x08001000-0x08001004")});
}
