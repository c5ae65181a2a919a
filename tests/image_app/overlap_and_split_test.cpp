// Morvane Image with the two shapes of the field's files, built here: a boot loader whose last
// record a version stamp writes over, decided by the overlap setting; and a configuration block
// 256 MiB above flash, whose ranges the window names and whose Save As offers one BIN per range,
// every file written or none.
#include "build_settings.h"
#include "hex_text.h"
#include "image_fixtures.h"
#include "main_window.h"
#include "waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

using testfiles::Bytes;
using testfiles::TempDir;

namespace {

class OverlapAndSplit : public ::testing::Test {
protected:
    // Runs `start` and waits until `jobs` of the window's jobs have finished.
    template <typename Start> void RunJobs(Start start, int jobs = 1) {
        QSignalSpy finished(&window, &MainWindow::jobFinished);
        start();
        while (finished.count() < jobs)
            ASSERT_TRUE(finished.wait(kHangMs));
    }
    void SetRecipe(const ImageRecipe& recipe) {
        RunJobs([&] { window.settings().show(recipe); });
    }
    // Answers the next message box with the button whose text starts with `button`, keeping
    // what it said.
    void Answer(const QString& button) {
        auto* timer = new QTimer(&window);
        QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            timer->deleteLater();
            timer->stop();
            asked = box->text() + "\n" + box->informativeText();
            for (QAbstractButton* choice : box->buttons()) {
                if (choice->text().remove('&').startsWith(button))
                    choice->click();
            }
        });
        timer->start(10);
    }
    QString Path(const char* name) const { return QString::fromStdString(dir / name); }

    TempDir dir;
    MainWindow window;
    QString asked; // the last question's text
};

const Bytes kBoot = fixtures::Pattern(0x200, 5);
const Bytes kStamp = {0x04, 0x06};

} // namespace

// The overlap setting decides bytes one input gives twice, as --overlap does: refused by
// default with the option named, the earlier or the later bytes kept, the command the same.
TEST_F(OverlapAndSplit, TheOverlapSettingDecidesBytesGivenTwice) {
    testfiles::WriteText(dir / "boot.hex", hextext::Records(0, 0x7E00, kBoot) +
                                               hextext::Record(0x7FFE, kStamp) + hextext::kEnd);
    RunJobs([&] { window.addInputs({{dir / "boot.hex", {}}}); });
    EXPECT_TRUE(window.problem().endsWith("(data at 0x00007FFE given twice with different "
                                          "values; --overlap first or last decides)"))
        << window.problem().toStdString();
    EXPECT_FALSE(window.image());

    Bytes stamped = kBoot;
    std::copy(kStamp.begin(), kStamp.end(), stamped.end() - 2);
    const Bytes& last = stamped;
    const Bytes& first = kBoot;
    for (const auto& [policy, expected, word] :
         {std::tuple{OverlapPolicy::Last, &last, "--overlap last"},
          std::tuple{OverlapPolicy::First, &first, "--overlap first"}}) {
        ImageRecipe settings;
        settings.overlap = policy;
        settings.to = ImageFormat::Bin;
        SetRecipe(settings);
        ASSERT_EQ(window.problem(), "") << word;
        EXPECT_TRUE(window.commandLine().contains(word)) << window.commandLine().toStdString();
        RunJobs([&] { window.saveTo(Path("boot.bin")); });
        ASSERT_EQ(window.problem(), "") << word;
        EXPECT_EQ(testfiles::ReadFile(dir / "boot.bin"), *expected) << word;
    }
}

// Far-apart ranges: the refusal names both with the crop; Save As asks, names the files, and
// writes both, or nothing when one of them can't be written, or when the question is cancelled.
TEST_F(OverlapAndSplit, SaveAsOffersOneBinPerRange) {
    const Bytes flash = fixtures::Pattern(0x3000, 1);
    const Bytes uicr = fixtures::Pattern(28, 9);
    fixtures::WriteImageFile(dir / "flash.hex", ImageFormat::Hex, 0, flash);
    fixtures::WriteImageFile(dir / "uicr.hex", ImageFormat::Hex, 0x100010C0, uicr);
    RunJobs([&] { window.addInputs({{dir / "flash.hex", {}}, {dir / "uicr.hex", {}}}); });
    ImageRecipe settings;
    settings.to = ImageFormat::Bin;
    SetRecipe(settings);
    const std::string problem = window.problem().toStdString();
    EXPECT_NE(problem.find("0x00000000-0x00003000 (12288 bytes) and 0x100010C0-0x100010DC "
                           "(28 bytes) (keep the largest with --crop 0x00000000-0x00003000"),
              std::string::npos)
        << problem;

    // Cancelled: nothing is saved, no job runs.
    Answer("Cancel");
    window.saveTo(Path("fw.bin"));
    EXPECT_TRUE(asked.contains("fw-0x100010C0.bin")) << asked.toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "fw-0x00000000.bin"));

    // Taken: both files, and the window builds again with the split, its command saying so.
    Answer("Save One File per Range");
    RunJobs([&] { window.saveTo(Path("fw.bin")); }, 2);
    EXPECT_TRUE(asked.contains("0x00000000–0x00003000: fw-0x00000000.bin")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("0x100010C0–0x100010DC: fw-0x100010C0.bin")) << asked.toStdString();
    EXPECT_EQ(window.problem(), "");
    EXPECT_TRUE(window.commandLine().endsWith("--split")) << window.commandLine().toStdString();
    EXPECT_EQ(testfiles::ReadFile(dir / "fw-0x00000000.bin"), flash);
    EXPECT_EQ(testfiles::ReadFile(dir / "fw-0x100010C0.bin"), uicr);
    EXPECT_FALSE(std::filesystem::exists(dir / "fw.bin"));

    // A file of the split that can't be written: none is, and the window says which.
    std::filesystem::create_directory(dir / "next-0x100010C0.bin");
    RunJobs([&] { window.saveTo(Path("next.bin")); });
    EXPECT_TRUE(window.problem().startsWith(Path("next-0x100010C0.bin") + ": "))
        << window.problem().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "next-0x00000000.bin"));
}
