// Morvane Image's window, driven as its menus and dialogs do: inputs in, a build with crop, fill
// and CRC-32, a save compared with the command the window shows, a compare, and saves that fail.
#include "build_settings.h"
#include "image_fixtures.h"
#include "image_map.h"
#include "main_window.h"
#include "no_stop.h"
#include "waits.h"
#include "widget_lookup.h"

#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testfiles::TempDir;

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0,
                                 fixtures::Pattern(0x2000, 3));
        fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000,
                                 fixtures::Pattern(0x3000, 9), 0x08004101);
    }
    // Runs `start` and waits until the window's job it starts has finished.
    template <typename Start> void RunJob(Start start) {
        QSignalSpy finished(&window, &MainWindow::jobFinished);
        start();
        ASSERT_TRUE(finished.wait(kHangMs));
    }
    void Open() {
        RunJob([&] { window.addInputs({{dir / "boot.bin", 0x08000000}, {dir / "app.hex", {}}}); });
    }
    void SetRecipe(const ImageRecipe& recipe) {
        RunJob([&] { window.settings().show(recipe); });
    }

    TempDir dir;
    MainWindow window;
};

} // namespace

TEST_F(WindowTest, ShowsInputsMapAndBytes) {
    Open();
    EXPECT_EQ(window.problem(), "");
    ASSERT_EQ(window.inputs().rowCount(), 2);
    EXPECT_EQ(window.inputs().summaries()[1].ranges.size(), 1u);
    ASSERT_TRUE(window.image());
    EXPECT_EQ(window.image()->byteCount(), 0x5000u);
    // Two ranges with a gap between them, the gap drawn short.
    const auto& segments = window.map().segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].kind, MapSegment::Kind::Gap);
    EXPECT_EQ(window.hex().data(window.hex().index(0, HexModel::Address), Qt::DisplayRole),
              "0x08000000");
    EXPECT_EQ(
        window.commandLine(),
        QStringLiteral("morvane-cli merge %1/image %1/boot.bin@0x08000000 %1/app.hex --to srec")
            .arg(QString::fromStdString(dir.path().string())));
}

// Offscreen, the screen is 800 pixels wide: too narrow for the map, whole hex rows and the build
// settings side by side. The settings start below the centre with the checksums beside the other
// fields; moved beside the centre, they stack in one column.
TEST_F(WindowTest, BuildSettingsFitANarrowScreen) {
    auto* dock = window.findChild<QDockWidget*>(QStringLiteral("build"));
    ASSERT_TRUE(dock);
    EXPECT_EQ(window.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    const auto* overlaps = window.settings().findChild<QComboBox*>();
    const auto* checksums = window.settings().findChild<QGroupBox*>();
    ASSERT_TRUE(overlaps && checksums);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checksums->x() > overlaps->x() + overlaps->width(); },
                                kHangMs));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checksums->y() > overlaps->y() + overlaps->height(); },
                                kHangMs));
    EXPECT_LT(checksums->x(), overlaps->x() + overlaps->width());
}

// The output format box offers every format the engine writes; the record length takes what the
// chosen format takes, and the shown command follows the format and the UF2 family.
TEST_F(WindowTest, OutputSettingsFollowTheFormatTable) {
    auto* format = Named<QComboBox>(window.settings(), QStringLiteral("Output format"));
    auto* length = Named<QSpinBox>(window.settings(), QStringLiteral("Record length"));
    auto* family = Named<QComboBox>(window.settings(), QStringLiteral("UF2 family"));
    ASSERT_TRUE(format && length && family);
    QStringList offered, written;
    for (int i = 0; i < format->count(); ++i)
        offered << format->itemText(i);
    for (const FormatRow& row : Formats()) {
        if (row.write)
            written << QString::fromLatin1(row.displayName);
    }
    EXPECT_EQ(offered, written);
    for (int i = 0; i < format->count(); ++i) {
        format->setCurrentIndex(i);
        const FormatRow& row = RowOf(window.settings().format());
        EXPECT_EQ(length->isEnabled(), bool(row.options & OPTION_RECORD_LENGTH)) << row.name;
        EXPECT_EQ(length->maximum(), row.options & OPTION_RECORD_LENGTH ? int(row.recordMax(0)) : 0)
            << row.name;
    }
    format->setCurrentIndex(format->findText(QStringLiteral("UF2")));
    family->setCurrentIndex(family->findText(QStringLiteral("RP2040")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.commandLine().endsWith(QStringLiteral("--to uf2 --uf2-family RP2040"));
        },
        kHangMs))
        << window.commandLine().toStdString();
}

// A refused overlap: the window says where, and the map still shows both inputs and the overlap.
TEST_F(WindowTest, ShowsARefusedOverlap) {
    fixtures::WriteImageFile(dir / "patch.hex", ImageFormat::Hex, 0x08004100,
                             fixtures::Pattern(0x10, 1));
    RunJob([&] {
        window.addInputs(
            {{dir / "app.hex", {}}, {dir / "patch.hex", {}}, {dir / "boot.bin", 0x08000000}});
    });
    EXPECT_TRUE(
        window.problem().startsWith(QString::fromStdString(dir / "patch.hex") + ": overlaps "))
        << window.problem().toStdString();
    EXPECT_FALSE(window.image());
    ASSERT_EQ(window.inputs().summaries().size(), 3u);
    EXPECT_EQ(window.inputs().summaries()[2].size, 0x2000u); // read after the refusal
    bool overlap = false;
    for (const MapSegment& segment : window.map().segments())
        overlap |= segment.kind == MapSegment::Kind::Overlap && segment.span.start == 0x08004100;
    EXPECT_TRUE(overlap);
}

TEST_F(WindowTest, SavesWhatItsCommandBuilds) {
    Open();
    ImageRecipe settings;
    settings.crop = {{0x08000000, 0x08010000}};
    settings.fill = 0xFF;
    ChecksumRequest crc;
    crc.range = {0x08000000, 0x0800FFFC};
    crc.address = 0x0800FFFC;
    settings.checksums = {crc};
    settings.to = ImageFormat::Srec;
    SetRecipe(settings);
    ASSERT_EQ(window.problem(), "");
    EXPECT_EQ(window.image()->byteCount(), 0x10000u);
    // The map shows the CRC where it is stored.
    const auto& segments = window.map().segments();
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.back().kind, MapSegment::Kind::Checksum);
    EXPECT_EQ(segments.back().span.start, 0x0800FFFCu);

    RunJob([&] { window.saveTo(QString::fromStdString(dir / "fw.s19")); });
    ASSERT_EQ(window.problem(), "");
    const QString command = window.commandLine();
    EXPECT_TRUE(command.endsWith("--crop 0x08000000-0x08010000 --fill 0xFF "
                                 "--checksum crc32:0x08000000-0x0800FFFC@0x0800FFFC"))
        << command.toStdString();
    const auto saved = testfiles::ReadFile(dir / "fw.s19");
    std::filesystem::rename(dir / "fw.s19", dir / "window.s19");
    const std::string line =
        command.toStdString().replace(0, std::string("morvane-cli").size(), MORVANE_CLI);
    ASSERT_EQ(testfiles::Run(line), 0) << line;
    EXPECT_EQ(testfiles::ReadFile(dir / "fw.s19"), saved);
    EXPECT_FALSE(saved.empty());
}

TEST_F(WindowTest, ComparesWithAnotherImage) {
    Open();
    auto changed = fixtures::Pattern(0x3000, 9);
    changed[0x10] ^= 0x5A;
    fixtures::WriteImageFile(dir / "old.hex", ImageFormat::Hex, 0x08004000, changed);
    RunJob([&] { window.compareWith(QString::fromStdString(dir / "old.hex")); });
    ASSERT_EQ(window.differences().rowCount(), 2);
    const auto& differences = window.differences().differences();
    EXPECT_EQ(differences[0].kind, ImageDifference::Kind::OnlyThis); // the bootloader
    EXPECT_EQ(differences[1].span.start, 0x08004010u);
    EXPECT_EQ(differences[1].span.end, 0x08004011u);
    bool marked = false;
    for (const MapSegment& segment : window.map().segments())
        marked |= segment.differs;
    EXPECT_TRUE(marked);
}

// A save that can't be done leaves the old file as it was and says why, as morvane-cli would.
TEST_F(WindowTest, AFailingSaveLeavesTheOldFile) {
    Open();
    testfiles::WriteText(dir / "fw.s19", "old");
    // An input that turns bad before the save.
    testfiles::WriteText(dir / "app.hex", ":10400000000102030405060708090A0B0C0D0E0F00\n");
    RunJob([&] { window.saveTo(QString::fromStdString(dir / "fw.s19")); });
    EXPECT_TRUE(window.problem().startsWith(QString::fromStdString(dir / "app.hex") + ":1: "))
        << window.problem().toStdString();
    EXPECT_EQ(testfiles::ReadText(dir / "fw.s19"), "old");

    // A folder that isn't there.
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000,
                             fixtures::Pattern(0x10, 1));
    RunJob([&] { window.saveTo(QString::fromStdString(dir / "missing/fw.s19")); });
    EXPECT_TRUE(window.problem().startsWith(QString::fromStdString(dir / "missing/fw.s19") + ": "))
        << window.problem().toStdString();
}

// Cancel stops the job the worker runs, which then says so and holds no image.
TEST(Worker, CancelStopsTheBuild) {
    TempDir dir;
    fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000,
                             fixtures::Pattern(0x3000, 9));
    ImageWorker worker;
    QString failure;
    ImagePointer built = std::make_shared<MemoryImage>();
    // Cancel as the job starts: the readers see the flag at their first poll.
    QObject::connect(&worker, &ImageWorker::started, [&] { worker.cancel(); });
    QObject::connect(&worker, &ImageWorker::built,
                     [&](quint64, const std::vector<InputSummary>&, ImagePointer image,
                         SegmentsPointer, const QString& text) {
                         built = image;
                         failure = text;
                     });
    ImageRecipe recipe;
    recipe.inputs = {{dir / "app.hex", {}}};
    worker.build(1, recipe);
    EXPECT_EQ(failure, "Stopped");
    EXPECT_FALSE(built);
    // The next job starts afresh.
    QObject::disconnect(&worker, &ImageWorker::started, nullptr, nullptr);
    worker.build(2, recipe);
    EXPECT_EQ(failure, "");
    ASSERT_TRUE(built);
    EXPECT_EQ(built->byteCount(), 0x3000u);
}

// A folder the user may not write to. As root, the save runs as nobody, for whom the mode counts.
TEST(SaveImage, AnUnwritableFolderLeavesTheOldFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "locked");
    testfiles::WriteText(dir / "locked/fw.hex", "old");
    chmod(dir.path().c_str(), 0755);
    chmod((dir / "locked").c_str(), 0555);
    MemoryImage image;
    const uint8_t bytes[] = {1, 2, 3};
    image.Write(0, bytes, 3, OverlapPolicy::Error);
    ImageRecipe recipe;
    recipe.to = ImageFormat::Hex;
    const auto save = [&] {
        const ImageOutcome outcome = SaveImage(recipe, image, dir / "locked/fw.hex", kNoStop);
        return outcome.code == CONV_ERR_CREATE_DEST && outcome.subject == dir / "locked/fw.hex" &&
               outcome.detail.reason == "Permission denied";
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(save());
    } else {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(setgid(65534) == 0 && setuid(65534) == 0 && save() ? 0 : 1);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(testfiles::ReadText(dir / "locked/fw.hex"), "old");
    chmod((dir / "locked").c_str(), 0755);
}
