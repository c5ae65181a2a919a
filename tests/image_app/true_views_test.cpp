// The window's views always show the inputs as they are: every edit rebuilds the inputs table,
// the map and the bytes, while the settings can't be built too; a build that fails still shows
// the inputs as read, with the problem marked where it is; a file changed on disk is marked and
// read again on F5 and before a save.
#include "build_settings.h"
#include "cell_state.h"
#include "image_fixtures.h"
#include "image_map.h"
#include "main_window.h"
#include "waits.h"
#include "widget_lookup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using testfiles::TempDir;

namespace {

const testfiles::Bytes kBoot = fixtures::Pattern(0x2000, 3);
const testfiles::Bytes kApp = fixtures::Pattern(0x3000, 9);
const testfiles::Bytes kPatch = fixtures::Pattern(0x10, 1);

// A window over a bootloader (BIN), an application (HEX) and a patch of 16 bytes over the
// application at 0x08004100.
struct Views {
    Views() {
        fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0, kBoot);
        fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000, kApp);
        fixtures::WriteImageFile(dir / "patch.hex", ImageFormat::Hex, 0x08004100, kPatch);
    }
    // Runs `start` and waits for the job it starts (a build once the typing pauses) to end.
    void RunJob(const std::function<void()>& start) {
        QSignalSpy finished(&window, &MainWindow::jobFinished);
        start();
        ASSERT_TRUE(finished.wait(kHangMs));
    }
    void Open(const std::vector<ImageInput>& inputs) {
        RunJob([&] { window.addInputs(inputs); });
    }
    QCheckBox* Check(const QString& text) {
        for (QCheckBox* box : window.settings().findChildren<QCheckBox*>()) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }
    std::vector<std::string> TableFiles() {
        std::vector<std::string> files;
        for (const InputSummary& summary : window.inputs().summaries())
            files.push_back(std::filesystem::path(summary.input.path).filename());
        return files;
    }
    // The files the map's segments name, as the list reads them.
    std::set<std::string> MapFiles() {
        std::set<std::string> named;
        const QStringList names = InputNames(window.inputs().summaries());
        for (const MapSegment& segment : window.map().segments()) {
            for (const char* file : {"boot.bin", "app.hex", "patch.hex", "bad.hex", "far.hex"}) {
                if (SegmentText(segment, names).contains(QString::fromLatin1(file)))
                    named.insert(file);
            }
        }
        return named;
    }
    bool MapHas(MapSegment::Kind kind, uint64_t start) {
        for (const MapSegment& segment : window.map().segments()) {
            if (segment.kind == kind && segment.span.start == start)
                return true;
        }
        return false;
    }
    // The byte cell of `address` in the bytes view; invalid when no row shows it.
    QModelIndex Cell(uint64_t address) {
        const int row = window.hex().rowOf(address);
        bool gap = false;
        const uint64_t start = row < 0 ? 0 : window.hex().addressOf(row, &gap);
        if (row < 0 || gap || address < start || address >= start + HexModel::kBytesPerRow)
            return {};
        return window.hex().index(row, HexModel::FirstByte + int(address - start));
    }
    QString ByteAt(uint64_t address) { return Cell(address).data().toString(); }

    TempDir dir;
    MainWindow window;
};

QString Hex(uint8_t byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Each edit is made while the crop can't be read (checked, its fields empty): the table, the map
// and the bytes follow it, and the crop's problem stays said.
TEST(TrueViews, EveryEditRefreshesEveryViewWhileTheSettingsAreWrong) {
    const auto policy = [](int index) {
        return [index](MainWindow& w) {
            Named<QComboBox>(w.settings(), QStringLiteral("Overlaps"))->setCurrentIndex(index);
        };
    };
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> edit;
        std::vector<std::string> files; // the table's inputs after the edit, in order
        uint64_t lowest;                // the first byte the bytes view shows
        uint8_t at4100;                 // the byte shown at 0x08004100
    };
    const Case cases[] = {
        {"remove the patch",
         [](MainWindow& w) { w.inputs().remove(1); },
         {"boot.bin", "app.hex"},
         0x08000000,
         kApp[0x100]},
        {"move the application up",
         [](MainWindow& w) { w.inputs().move(2, -1); },
         {"boot.bin", "app.hex", "patch.hex"},
         0x08000000,
         kApp[0x100]},
        {"readdress the bootloader",
         [](MainWindow& w) {
             w.inputs().setData(w.inputs().index(0, InputsModel::Address), "0x07000000",
                                Qt::EditRole);
         },
         {"boot.bin", "patch.hex", "app.hex"},
         0x07000000,
         kPatch[0]},
        {"the later input wins",
         policy(2),
         {"boot.bin", "patch.hex", "app.hex"},
         0x08000000,
         kApp[0x100]},
        {"the earlier input wins",
         policy(1),
         {"boot.bin", "patch.hex", "app.hex"},
         0x08000000,
         kPatch[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Views v;
        v.Open(
            {{v.dir / "boot.bin", 0x08000000}, {v.dir / "patch.hex", {}}, {v.dir / "app.hex", {}}});
        v.RunJob([&] { v.Check(QStringLiteral("&Crop to"))->setChecked(true); });
        ASSERT_TRUE(v.window.problem().startsWith("The crop range"));
        v.RunJob([&] { c.edit(v.window); });
        EXPECT_TRUE(v.window.problem().startsWith("The crop range"));
        EXPECT_EQ(v.TableFiles(), c.files);
        EXPECT_EQ(v.MapFiles(), std::set<std::string>(c.files.begin(), c.files.end()));
        EXPECT_FALSE(v.window.image()); // nothing to save while the settings are wrong
        EXPECT_EQ(v.window.hex().addressOf(0), c.lowest);
        EXPECT_EQ(v.ByteAt(0x08004100), Hex(c.at4100));
    }
}

// A build that fails shows the inputs that can be read, never an empty bytes view, with the
// problem where it is: the overlap in red, the failed input hatched with why, nothing of it in
// the image.
TEST(TrueViews, AFailedBuildShowsTheInputsAsReadAndMarksTheProblem) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::optional<uint32_t>>> inputs;
        std::optional<ImageFormat> format;
        const char* problem;               // how the problem line starts, after the folder
        std::set<std::string> mapped;      // the files the map names
        std::optional<uint64_t> overlapAt; // a refused overlap starts there
        std::optional<int> failedRow;      // the row of an input that can't be read
    };
    // clang-format off
    const Case cases[] = {
        {"overlap", {{"app.hex", {}}, {"patch.hex", {}}}, {}, "patch.hex: overlaps",
         {"app.hex", "patch.hex"}, 0x08004100, {}},
        {"bad input", {{"boot.bin", 0x08000000}, {"bad.hex", {}}}, {}, "bad.hex:2:",
         {"boot.bin"}, {}, 1},
        {"two bad inputs", {{"bad.hex", {}}, {"bad2.hex", {}}, {"boot.bin", 0x08000000}}, {},
         "bad.hex:2:", {"boot.bin"}, {}, 1},
        {"missing input", {{"boot.bin", 0x08000000}, {"missing.hex", {}}}, {}, "missing.hex:",
         {"boot.bin"}, {}, 1},
        {"sparse BIN output", {{"boot.bin", 0x08000000}, {"far.hex", {}}}, ImageFormat::Bin,
         "image: Error: The BIN image would be too big", {"boot.bin", "far.hex"}, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Views v;
        // 16 good bytes at 0x08006000, then a record whose checksum is wrong.
        testfiles::WriteText(v.dir / "bad.hex", ":020000040800F2\n"
                                                ":10600000000102030405060708090A0B0C0D0E0F78\n"
                                                ":10601000000102030405060708090A0B0C0D0E0F00\n");
        testfiles::WriteText(v.dir / "bad2.hex", ":020000040800F2\n"
                                                 ":10600000000102030405060708090A0B0C0D0E0F78\n"
                                                 ":10601000000102030405060708090A0B0C0D0E0F00\n");
        fixtures::WriteImageFile(v.dir / "far.hex", ImageFormat::Hex, 0x10000000, kPatch);
        if (c.format)
            v.window.settings().setFormat(*c.format);
        std::vector<ImageInput> inputs;
        for (const auto& [file, address] : c.inputs)
            inputs.push_back({v.dir / file, address});
        v.Open(inputs);
        EXPECT_TRUE(v.window.problem().startsWith(QString::fromStdString(v.dir / c.problem)))
            << v.window.problem().toStdString();
        EXPECT_FALSE(v.window.image());
        // The bytes of the first good input are shown.
        ASSERT_GT(v.window.hex().rowCount(), 0);
        const uint64_t first =
            c.inputs[0].first == std::string("app.hex") ? 0x08004000 : 0x08000000;
        EXPECT_EQ(v.ByteAt(first), Hex(first == 0x08004000 ? kApp[0] : kBoot[0]));
        EXPECT_EQ(v.MapFiles(), c.mapped);

        if (c.overlapAt) {
            EXPECT_TRUE(v.MapHas(MapSegment::Kind::Overlap, *c.overlapAt));
            EXPECT_EQ(v.Cell(*c.overlapAt).data(CellStateRole), int(CellState::Overlap));
        }
        if (c.failedRow) {
            // Marked with why in the table, and nothing of it in the map or the bytes: two
            // broken files never overlap.
            const QModelIndex why = v.window.inputs().index(*c.failedRow, InputsModel::Ranges);
            EXPECT_EQ(why.data(CellStateRole), int(CellState::Failed));
            EXPECT_TRUE(why.data().toString().startsWith(QString::fromStdString(v.dir.path())));
            EXPECT_FALSE(v.Cell(0x08006000).isValid());
            for (const MapSegment& segment : v.window.map().segments())
                EXPECT_NE(segment.kind, MapSegment::Kind::Overlap);
        }
    }
}

// A file changed on disk is marked in the table while the views keep what was read; F5 reads it
// again, and so does a save first, which writes what the views then show.
TEST(TrueViews, AChangedInputIsMarkedAndReadAgain) {
    Views v;
    v.Open({{v.dir / "app.hex", {}}});
    const QModelIndex file = v.window.inputs().index(0, InputsModel::File);
    const auto rewrite = [&](uint8_t first) {
        auto bytes = kApp;
        bytes[0] = first;
        fixtures::WriteImageFile(v.dir / "app.hex", ImageFormat::Hex, 0x08004000, bytes);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return file.data().toString().contains("changed on disk"); }, kHangMs));
        EXPECT_EQ(file.data(CellStateRole), int(CellState::Changed));
        EXPECT_EQ(v.ByteAt(0x08004000), Hex(kApp[0])); // still what was read
    };
    rewrite(0xA5);
    QAction* reload = nullptr;
    for (QAction* action : v.window.findChildren<QAction*>())
        reload = action->shortcut() == QKeySequence(Qt::Key_F5) ? action : reload;
    ASSERT_TRUE(reload);
    v.RunJob([&] { reload->trigger(); });
    EXPECT_EQ(v.ByteAt(0x08004000), "A5");
    EXPECT_EQ(file.data().toString(), "app.hex");

    fixtures::WriteImageFile(v.dir / "app.hex", ImageFormat::Hex, 0x08004000, kApp);
    ASSERT_TRUE(QTest::qWaitFor([&] { return file.data().toString().contains("changed on disk"); },
                                kHangMs));
    v.RunJob([&] { v.window.saveTo(QString::fromStdString(v.dir / "fw.bin")); });
    EXPECT_EQ(v.ByteAt(0x08004000), Hex(kApp[0]));
    EXPECT_EQ(v.window.problem(), "");
    EXPECT_EQ(testfiles::ReadFile(v.dir / "fw.bin"), kApp);
}

// Differences from a compared image are of the image built: while none can be built, none are
// shown, and once it can, they are found again.
TEST(TrueViews, DifferencesFollowTheBuild) {
    Views v;
    v.Open({{v.dir / "app.hex", {}}});
    auto older = kApp;
    older[0x20] ^= 0xFF;
    fixtures::WriteImageFile(v.dir / "old.hex", ImageFormat::Hex, 0x08004000, older);
    v.RunJob([&] { v.window.compareWith(QString::fromStdString(v.dir / "old.hex")); });
    ASSERT_EQ(v.window.differences().rowCount(), 1);
    QCheckBox* crop = v.Check(QStringLiteral("&Crop to"));
    v.RunJob([&] { crop->setChecked(true); }); // its empty fields: no image
    EXPECT_EQ(v.window.differences().rowCount(), 0);
    EXPECT_NE(v.Cell(0x08004020).data(CellStateRole), int(CellState::Differing));
    v.RunJob([&] { crop->setChecked(false); });
    ASSERT_EQ(v.window.differences().rowCount(), 1);
    EXPECT_EQ(v.window.differences().differences()[0].span.start, 0x08004020u);
}
