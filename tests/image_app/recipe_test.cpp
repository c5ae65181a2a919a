// Recipes in Morvane Image: a recipe opened and saved by the window, run by `morvane-cli build`,
// and the command the window shows run from another folder all write the window's own bytes.
#include "build_settings.h"
#include "checksum_request.h"
#include "image_fixtures.h"
#include "main_window.h"
#include "recipe_actions.h"
#include "waits.h"
#include "widget_lookup.h"

#include "image/recipe_command.h"
#include "image/recipe_file.h"
#include "image/recipe_words.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>

using testfiles::TempDir;

namespace {

// Each test gets its own temporary folder with the same three inputs. `app.hex` covers
// 0x08004000-0x08007000 and `my patch.s19` covers 0x08004100-0x08004140, inside it, so the tests
// that merge these two also set an overlap policy.
class RecipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A BIN file carries no addresses, so tests supply one when they add it: given 0x08000000,
        // these 0x2000 bytes end at 0x08002000 and leave a gap up to `app.hex` at 0x08004000.
        fixtures::WriteImageFile(dir / "boot.bin", ImageFormat::Bin, 0,
                                 fixtures::Pattern(0x2000, 3));
        fixtures::WriteImageFile(dir / "app.hex", ImageFormat::Hex, 0x08004000,
                                 fixtures::Pattern(0x3000, 9), 0x08004101);
        // The space in the name makes recipes and commands quote this path, which the tests rely
        // on to exercise the quoting.
        fixtures::WriteImageFile(dir / "my patch.s19", ImageFormat::Srec, 0x08004100,
                                 fixtures::Pattern(0x40, 77));
        // `given` holds recipes to open, `saved` those the window writes, `window` the outputs,
        // and `elsewhere` serves as an unrelated working folder. As siblings they can reach each
        // other only through `../`, so a path resolved against the wrong folder fails.
        for (const char* folder : {"given", "saved", "window", "elsewhere"})
            std::filesystem::create_directory(dir / folder);
    }
    template <typename Start> void RunJob(MainWindow& window, Start start) {
        // The spy has to be connected before `start` runs. `wait` counts only a signal that
        // arrives while it is waiting, so the job must finish through the event loop and not
        // inside `start` itself.
        QSignalSpy finished(&window, &MainWindow::jobFinished);
        start();
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check `problem()` or the result themselves before going on.
        ASSERT_TRUE(finished.wait(kHangMs));
    }
    // `recipe` with its files in the test's folder.
    ImageRecipe InFolder(ImageRecipe recipe) {
        // The recipe is taken by value, so the caller's copy keeps its bare file names and can be
        // used again.
        for (ImageInput& input : recipe.inputs)
            input.path = dir / input.path;
        recipe.output = dir / ("window/" + recipe.output);
        return recipe;
    }
    // Runs `command` with the built morvane-cli in place of the one it names.
    int RunCli(std::string command) {
        // The trailing space is part of the search but not of the replacement: 11 of the 12
        // characters are replaced, and the space before the first argument stays. Only the first
        // match is changed, so any `cd ... &&` in front is kept and sets the working folder.
        const std::string program = "morvane-cli ";
        const size_t at = command.find(program);
        // This is an EXPECT because gtest's ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_NE(at, std::string::npos) << command;
        return testfiles::Run(command.replace(at, program.size() - 1, MORVANE_CLI));
    }

    TempDir dir;
};

} // namespace

// Each case takes its reference bytes from the window's own save, then has the opened recipe, the
// recipe saved again and the displayed command write the same output path. The output is deleted
// after each step, so no step can pass on a file left by the one before.
TEST_F(RecipeTest, OpenedSavedAndBuiltGiveTheWindowsBytes) {
    const ImageInput boot{"boot.bin", 0x08000000};
    const ImageInput app{"app.hex", {}};
    const ImageInput patch{"my patch.s19", {}};
    struct Case {
        const char* name;
        ImageRecipe recipe;
    };
    std::vector<Case> cases;
    ImageRecipe r;
    r.inputs = {boot, app};
    r.output = "out.s19";
    // `push_back` copies `r`, so later edits don't reach cases already stored. Fields not reset
    // carry over into the next case; `r = {}` marks where a case starts from nothing.
    cases.push_back({"plain", r});
    // Ends are exclusive. The fill covers the gap 0x08002000-0x08004000 and the tail from
    // 0x08007000, and the CRC range stops at 0x0800FFFC, so the four result bytes are the last of
    // the crop and not part of their own input.
    r.crop = {AddressSpan{0x08000000, 0x08010000}};
    r.fill = 0xFF;
    r.checksums = {Crc(ChecksumKind::Crc32, {0x08000000, 0x0800FFFC}, 0x0800FFFC)};
    cases.push_back({"crop fill crc", r});
    // The results take 2 bytes at 0x0800FFF0, 4 at 0x0800FFF4, 1 at 0x0800FFF8 and 4 at
    // 0x0800FFFC. They don't overlap, and all lie above the highest summed address, so no checksum
    // depends on another's result.
    r.checksums = {Crc(ChecksumKind::Crc32, {0x08000000, 0x08008000}, 0x0800FFFC, true),
                   Crc(ChecksumKind::Crc16Modbus, {0x08004000, 0x08007000}, 0x0800FFF0),
                   Crc(ChecksumKind::Stm32Crc, {0x08000000, 0x08004000}, 0x0800FFF4),
                   Crc(ChecksumKind::Sum8, {0x08000000, 0x08000010}, 0x0800FFF8, true)};
    cases.push_back({"four checksums", r});
    r = {};
    r.inputs = {app, patch};
    r.output = "image.hex";
    r.overlap = OverlapPolicy::Last;
    r.fill = 0x00;
    // The filled range ends exactly where `app.hex` begins and gives the two results below a
    // place: the CRC-16 takes 0x08003000 and 0x08003001, the sum takes 0x08003002.
    r.fillRange = AddressSpan{0x08003000, 0x08004000};
    r.recordLength = 32;
    r.checksums = {Crc(ChecksumKind::Crc16Ccitt, {0x08004000, 0x08005000}, 0x08003000, true),
                   Crc(ChecksumKind::Sum8, {0x08004000, 0x08004010}, 0x08003002)};
    cases.push_back({"quoted, overlap last, two checksums", r});
    r = {};
    r.inputs = {app, patch};
    r.output = "first.s28";
    r.overlap = OverlapPolicy::First;
    // The `.s28` extension goes with three-byte addresses, which reach only 0xFFFFFF. The data
    // starts at 0x08004000, so four bytes are set explicitly and must win over the extension.
    r.srecAddressBytes = 4;
    r.noStartAddress = true;
    cases.push_back({"S3 records, no start", r});
    r = {};
    // The same file is given twice, so the two inputs cover exactly the same addresses. Each input
    // also states its format, which has to survive the recipe and the command although the
    // extension already implies it.
    r.inputs = {patch, patch};
    r.inputs[0].format = r.inputs[1].format = ImageFormat::Srec;
    r.output = "twice.hex";
    r.overlap = OverlapPolicy::Last;
    cases.push_back({"--from", r});
    r = {};
    r.inputs = {boot};
    r.output = "boot.bin.out";
    // The name ends in `.out`, so the format is stated here and not left to the extension.
    r.to = ImageFormat::Bin;
    r.startAddress = 0x08000001;
    cases.push_back({"BIN, start address", r});
    r = {};
    // The data runs from 0x10000 to 0x12000: too high for two-byte addresses, but within three.
    r.inputs = {{"boot.bin", 0x00010000}};
    r.output = "low.s28";
    cases.push_back({"S2 records by the extension", r});
    r.inputs = {{"boot.bin", 0x1000}};
    r.output = "low.srec";
    r.srecAddressBytes = 2;
    // This is the longest S1 record possible: its count byte covers 2 address bytes, 252 data
    // bytes and 1 checksum byte, which makes 255.
    r.recordLength = 252;
    cases.push_back({"S1 records of 252 bytes", r});
    r = {};
    r.inputs = {boot, app};
    r.output = "part.uf2";
    // The crop cuts into both inputs: 0x1000 bytes of `boot.bin`, the 0x2000-byte gap that the
    // fill closes, and 0x1000 bytes of `app.hex`, 0x4000 in all.
    r.crop = {AddressSpan{0x08001000, 0x08005000}};
    r.fill = 0xA5;
    r.uf2Family = 0xE48BFF56;
    cases.push_back({"UF2 of a crop, filled", r});
    // What the settings have no field for, held by the other options.
    r = {};
    r.inputs = {boot, app};
    r.output = "more.hex";
    r.base = 0x08000000;
    r.crop = {AddressSpan{0x08000000, 0x08001000}, AddressSpan{0x08004000, 0x08006000}};
    // The excluded range leaves a hole for the computed values: the length takes
    // 0x08000100-0x08000104, the CRC-32 the next four bytes, and the CRC given by parameters
    // starts at 0x08000108.
    r.exclude = {AddressSpan{0x08000100, 0x08000200}};
    r.swap = 2;
    r.lengths = {LengthRequest{"", {0x08004000, 0x08006000}, 0x08000100, 4, true}};
    r.checksums = {Crc(ChecksumKind::Crc32, {0x08004000, 0x08004100}, 0x08000104)};
    ImageRecipe byParameters;
    // A checksum given by parameters is made by parsing the option's own text into a scratch
    // recipe, from which only the checksum is taken. The result tests false when the option was
    // accepted.
    ASSERT_FALSE(ApplyImageOption(
        "--checksum", "crc:width=16,poly=0x1021,init=0xFFFF:0x08004000-0x08005000@0x08000108",
        byParameters));
    r.checksums.push_back(byParameters.checksums.front());
    r.startAddress = 0x08004101;
    r.lineEnding = LineEnding::CrLf;
    cases.push_back({"other options", r});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new window, so no setting of the previous case can stand in for one
        // the recipe failed to carry.
        MainWindow window;
        const ImageRecipe given = InFolder(c.recipe);
        const std::string givenFile = dir / "given/recipe.morvane";
        testfiles::WriteText(givenFile, RecipeText(given, dir / "given"));
        RunJob(window, [&] { window.recipes().open(QString::fromStdString(givenFile)); });
        ASSERT_EQ(window.problem().toStdString(), "");
        ASSERT_EQ(window.inputs().rowCount(), int(c.recipe.inputs.size()));

        // The window's own save.
        RunJob(window, [&] { window.saveTo(QString::fromStdString(given.output)); });
        ASSERT_EQ(window.problem().toStdString(), "");
        const testfiles::Bytes saved = testfiles::ReadFile(given.output);
        // An empty reference would let a later step that writes an empty file compare equal.
        ASSERT_FALSE(saved.empty());
        std::filesystem::remove(given.output);
        // The recipe opened builds the same: the window lost nothing of it.
        ASSERT_EQ(RunCli("morvane-cli build " + ShellQuote(givenFile)), 0);
        EXPECT_EQ(testfiles::ReadFile(given.output), saved);
        std::filesystem::remove(given.output);

        // Its recipe, saved in another folder, built by morvane-cli.
        const std::string savedFile = dir / "saved/again.morvane";
        // Saving a recipe is checked as soon as the call returns, with no job to wait for. It must
        // come before the command is read below, because the command then starts in the saved
        // recipe's folder.
        window.recipes().saveTo(QString::fromStdString(savedFile));
        ASSERT_EQ(window.problem().toStdString(), "");
        ASSERT_EQ(RunCli("morvane-cli build " + ShellQuote(savedFile)), 0);
        EXPECT_EQ(testfiles::ReadFile(given.output), saved);
        std::filesystem::remove(given.output);

        // The command shown, run from a third folder.
        const std::string command = window.commandLine().toStdString();
        EXPECT_TRUE(command.starts_with("cd " + ShellQuote(dir / "saved") + " && ")) << command;
        // The first `cd` puts the shell in an unrelated folder, so the run succeeds only if the
        // command's own `cd` and relative paths are enough to find the files.
        ASSERT_EQ(RunCli("cd " + ShellQuote(dir / "elsewhere") + " && " + command), 0) << command;
        EXPECT_EQ(testfiles::ReadFile(given.output), saved);
        std::filesystem::remove(given.output);
    }
}

// Settings made in the window, saved as a recipe: the file names its inputs from its folder, and
// -o writes the same bytes elsewhere in the recipe's format.
TEST_F(RecipeTest, SavesTheSettingsItShows) {
    MainWindow window;
    RunJob(window, [&] {
        window.addInputs({{dir / "boot.bin", 0x08000000}, {dir / "my patch.s19", {}}});
    });
    ImageRecipe settings;
    // The crop is 32 KiB and the CRC fills its last four bytes, 0x08007FFC-0x08008000. The fill
    // supplies whatever the two inputs leave open, so the CRC range has no holes.
    settings.crop = {AddressSpan{0x08000000, 0x08008000}};
    settings.fill = 0xFF;
    settings.checksums = {Crc(ChecksumKind::Crc32, {0x08000000, 0x08007FFC}, 0x08007FFC)};
    settings.to = ImageFormat::Srec;
    settings.srecAddressBytes = 4;
    settings.recordLength = 64;
    RunJob(window, [&] { window.settings().show(settings); });
    RunJob(window, [&] { window.saveTo(QString::fromStdString(dir / "window/fw.s19")); });
    ASSERT_EQ(window.problem().toStdString(), "");
    // Before a recipe is saved, the command names every file by its absolute path.
    const std::string absolute = window.commandLine().toStdString();
    EXPECT_TRUE(absolute.starts_with("morvane-cli merge " + ShellQuote(dir / "window/fw.s19")))
        << absolute;
    ASSERT_EQ(RunCli("cd " + ShellQuote(dir / "elsewhere") + " && " + absolute), 0);
    const testfiles::Bytes saved = testfiles::ReadFile(dir / "window/fw.s19");

    const std::string file = dir / "saved/fw.morvane";
    window.recipes().saveTo(QString::fromStdString(file));
    ASSERT_EQ(window.problem().toStdString(), "");
    const std::string text = testfiles::ReadText(file);
    // The newlines on both sides make the search match a whole line. Paths are relative to
    // `saved`, so `boot.bin` one level up becomes `../boot.bin`; only the name with a space is
    // quoted.
    EXPECT_NE(text.find("\ninput ../boot.bin@0x08000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ninput '../my patch.s19'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\noutput ../window/fw.s19\n"), std::string::npos) << text;
    // The recipe's own paths resolve from the recipe's folder, while `-o other.out` resolves from
    // the working folder `elsewhere`, where the result is read below.
    ASSERT_EQ(RunCli("cd " + ShellQuote(dir / "elsewhere") + " && morvane-cli build " +
                     ShellQuote(file) + " -o other.out"),
              0);
    EXPECT_EQ(testfiles::ReadFile(dir / "elsewhere/other.out"), saved);
}

// A wrong recipe changes nothing in the window and says where it is wrong; a saved one is listed
// under Recent Recipes, which opens it.
TEST_F(RecipeTest, RefusesAWrongRecipeAndRemembersTheRightOnes) {
    MainWindow window;
    RunJob(window, [&] { window.addInputs({{dir / "app.hex", {}}}); });
    const std::string wrong = dir / "given/wrong.morvane";
    testfiles::WriteText(wrong, "morvane-recipe 1\noutput o.hex\ninput ../boot.bin@0x10\n"
                                "--fill 0x1FF\n");
    // This is called without `RunJob`, since the refusal is expected as soon as `open` returns.
    window.recipes().open(QString::fromStdString(wrong));
    EXPECT_EQ(window.problem().toStdString(),
              wrong + ":4: bad byte in '--fill 0x1FF' (0 to 255 or 0x00 to 0xFF)");
    EXPECT_EQ(window.inputs().rowCount(), 1);
    // A folder in place of a file can't be read as a recipe. Only the path at the start of the
    // message is checked, so the wording of the reason is free.
    window.recipes().open(QString::fromStdString(dir / "given"));
    EXPECT_TRUE(window.problem().startsWith(QString::fromStdString(dir / "given") + ": "))
        << window.problem().toStdString();

    // `SetUp` doesn't create `missing`, so the write has no folder to go to.
    const std::string nowhere = dir / "missing/app.morvane";
    window.recipes().saveTo(QString::fromStdString(nowhere));
    EXPECT_TRUE(
        window.problem().startsWith(QString::fromStdString(nowhere) + ": Can't write the recipe ("))
        << window.problem().toStdString();
    // Saved, the problem of the last try is gone.
    const std::string file = dir / "saved/app.morvane";
    window.recipes().saveTo(QString::fromStdString(file));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(window.problem().toStdString(), "");
    // The newest recipe comes first. `value(0)` gives an empty string when the list is empty, so a
    // missing entry fails the comparison instead of reading out of range.
    EXPECT_EQ(QSettings().value(QStringLiteral("recentRecipes")).toStringList().value(0),
              QString::fromStdString(file));

    // A second window shows that the list comes from the stored settings and not from the memory
    // of the window that saved the recipe.
    MainWindow other;
    QMenu* recent = nullptr;
    for (QMenu* menu : other.findChildren<QMenu*>()) {
        // The title includes the mnemonic's `&`, so moving the shortcut letter in the window means
        // changing this text too.
        if (menu->title() == QObject::tr("Recent Recip&es"))
            recent = menu;
    }
    ASSERT_TRUE(recent);
    ASSERT_FALSE(recent->actions().isEmpty());
    EXPECT_EQ(recent->actions().first()->toolTip(), QString::fromStdString(file));
    RunJob(other, [&] { recent->actions().first()->trigger(); });
    EXPECT_EQ(other.recipes().path(), QString::fromStdString(file));
    ASSERT_EQ(other.inputs().rowCount(), 1);
    // The input path is the recipe's folder joined with the relative path in the file, and its
    // `..` is not folded away.
    EXPECT_EQ(other.inputs().inputs()[0].path, dir / "saved/../app.hex");
}

// Options typed in the other options field: the command shows them, the window and that command
// build the same bytes, and the recipe saved opens with them in the field again.
TEST_F(RecipeTest, OtherOptionsAreShownBuiltAndSaved) {
    // What is typed is normalized on its way to the command: `0x08000100+0x100` becomes
    // `0x08000100-0x08000200`, `64K` becomes `65536`, and the options come out in a fixed order.
    // An option that has its own field, such as `--crop`, moves there and leaves this one.
    struct Case {
        const char* output;
        const char* typed;
        const char* shown;  // in the command
        const char* field;  // the field once the saved recipe is opened (nullptr: `shown`)
        const char* inText; // in the output, when it is text
    };
    const Case cases[] = {
        {"fw.hex", "--exclude 0x08000100+0x100 --swap 4 --crop 0x08000000-0x08005000",
         "--exclude 0x08000100-0x08000200 --swap 4", nullptr, nullptr},
        // The word width, byte order and line ending have fields of their own.
        {"fw.c", "--c-name boot --c-const --word-width 16 --byte-order be",
         "--word-width 16 --byte-order be --c-name boot --c-const", "--c-name boot --c-const",
         "boot"},
        {"fw.s19",
         "--srec-header \"boot loader\" --line-ending crlf --no-srec-count "
         "--start-address 0x08000004",
         "--start-address 0x08000004 --line-ending crlf --srec-header 'boot loader' "
         "--no-srec-count",
         "--start-address 0x08000004 --srec-header 'boot loader' --no-srec-count", "\r\n"},
        {"fw.hex",
         "--checksum crc:width=16,poly=0x1021,init=0xFFFF:0x08000000-0x08000100@0x08007000 "
         "--length 0x08000000-0x08002000@0x08007004 --base 0x08000000",
         "--base 0x08000000 --length 0x08000000-0x08002000@0x08007004 --checksum "
         "crc:width=16,poly=0x1021,init=0xFFFF,refin=false,refout=false,xorout=0x0000:"
         "0x08000000-0x08000100@0x08007000",
         nullptr, nullptr},
        {"fw.bin", "--max-bin-size 64K", "--max-bin-size 65536", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MainWindow window;
        RunJob(window, [&] {
            window.addInputs({{dir / "boot.bin", 0x08000000}, {dir / "app.hex", {}}});
        });
        // The field is looked up by its label, so the text here has to match the one the settings
        // use.
        auto* others = Named<QLineEdit>(window.settings(), QObject::tr("Other options"));
        ASSERT_TRUE(others);
        // The format first, as the options are checked against it.
        window.settings().setFormat(FormatOfExtension(c.output)->format);
        RunJob(window, [&] { others->setText(QString::fromUtf8(c.typed)); });
        ASSERT_EQ(window.problem().toStdString(), "");
        const std::string output = dir / ("window/" + std::string(c.output));
        RunJob(window, [&] { window.saveTo(QString::fromStdString(output)); });
        ASSERT_EQ(window.problem().toStdString(), "");
        const testfiles::Bytes saved = testfiles::ReadFile(output);
        ASSERT_FALSE(saved.empty());
        if (c.inText)
            EXPECT_NE(testfiles::ReadText(output).find(c.inText), std::string::npos);
        std::filesystem::remove(output);

        const std::string command = window.commandLine().toStdString();
        // The command also names the output, the inputs and the other settings, so only this run
        // of options is searched for.
        EXPECT_NE(command.find(c.shown), std::string::npos) << command;
        ASSERT_EQ(RunCli("cd " + ShellQuote(dir / "elsewhere") + " && " + command), 0) << command;
        EXPECT_EQ(testfiles::ReadFile(output), saved);
        std::filesystem::remove(output);

        const std::string file = dir / "saved/other.morvane";
        // The recipe is saved only after the command has been checked, because saving changes the
        // command from absolute paths to ones relative to the recipe.
        window.recipes().saveTo(QString::fromStdString(file));
        ASSERT_EQ(window.problem().toStdString(), "");
        MainWindow opened;
        RunJob(opened, [&] { opened.recipes().open(QString::fromStdString(file)); });
        ASSERT_EQ(opened.problem().toStdString(), "");
        auto* shown = Named<QLineEdit>(opened.settings(), QObject::tr("Other options"));
        // Opening sorts the options back into their fields. For `fw.c`, the word width and byte
        // order go to their own boxes and only `--c-name boot --c-const` remains here.
        EXPECT_EQ(shown->text().toStdString(), c.field ? c.field : c.shown);
        RunJob(opened, [&] { opened.saveTo(QString::fromStdString(output)); });
        EXPECT_EQ(testfiles::ReadFile(output), saved);
        std::filesystem::remove(output);
    }
}

// A word the command line refuses is the window's problem, named; taking it out builds again.
TEST_F(RecipeTest, RefusedOtherOptionsAreTheWindowsProblem) {
    struct Case {
        const char* typed;
        const char* problem; // its start
    };
    const Case cases[] = {
        {"--swap 3", "Other options: --swap takes 2, 4 or 8 (the bytes of a unit)"},
        {"--swap 4 --exclude", "Other options: --exclude takes a value"},
        {"--c-name 'boot", "Other options: the quote ' is not closed"},
        {"--from bin", "Other options: '--from' is no option of merge"},
        {"exclude 0x0-0x10", "Other options: 'exclude' is no option of merge"},
        {"--word-width 16", "--word-width applies to outputs as "},
    };
    // One window serves all the cases, so each also proves that the window recovered from the
    // refusal before it.
    MainWindow window;
    RunJob(window, [&] { window.addInputs({{dir / "app.hex", {}}}); });
    auto* others = Named<QLineEdit>(window.settings(), QObject::tr("Other options"));
    ASSERT_TRUE(others);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Refused text still ends in `jobFinished`, which is what lets `RunJob` return here.
        RunJob(window, [&] { others->setText(QString::fromUtf8(c.typed)); });
        EXPECT_TRUE(window.problem().startsWith(QString::fromUtf8(c.problem)))
            << window.problem().toStdString();
        // Clearing the field must remove the problem completely. It also makes the next `setText`
        // a real change, as Qt sends no change signal for equal text.
        RunJob(window, [&] { others->clear(); });
        EXPECT_EQ(window.problem().toStdString(), "");
    }
}

// The word width, byte order and line ending are enabled by the output format's options in the
// format table, and give their words to the command and their bytes to the output.
TEST_F(RecipeTest, WordAndLineFieldsFollowTheFormat) {
    MainWindow window;
    RunJob(window, [&] { window.addInputs({{dir / "boot.bin", 0x08000000}}); });
    BuildSettings& settings = window.settings();
    auto* width = Named<QComboBox>(settings, QObject::tr("Word width"));
    auto* order = Named<QComboBox>(settings, QObject::tr("Byte order"));
    auto* ending = Named<QComboBox>(settings, QObject::tr("Text line ending"));
    ASSERT_TRUE(width && order && ending);
    for (const FormatRow& row : Formats()) {
        if (!row.write)
            continue;
        SCOPED_TRACE(row.name);
        settings.setFormat(row.format);
        EXPECT_EQ(width->isEnabled(), bool(row.options & OPTION_WORD_WIDTH));
        // The byte order has no flag of its own and follows the one for the word width.
        EXPECT_EQ(order->isEnabled(), bool(row.options & OPTION_WORD_WIDTH));
        EXPECT_EQ(ending->isEnabled(), bool(row.options & OPTION_LINE_ENDING));
    }
    // One after another in the same window: the boot loader's first bytes are 03 0A 11 18.
    struct Case {
        const char* output;
        QComboBox* box;
        const char* item;
        const char* shown;
        const char* inText;
    };
    // The cases build on each other. With 16-bit words, the bytes 03 0A read as 0x0A03 at first;
    // the second case keeps that width and changes only the order, giving 0x030A.
    const Case cases[] = {
        {"words.c", width, "16 bits", "--word-width 16", "0x0A03,"},
        {"words.c", order, "Big-endian", "--byte-order be", "0x030A,"},
        {"lines.hex", ending, "CR LF", "--line-ending crlf", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string output = dir / ("window/" + std::string(c.output));
        // The format is set first because it decides whether the box is enabled.
        settings.setFormat(FormatOfExtension(c.output)->format);
        // Each case must pick an item that is not already selected: choosing the current one
        // changes nothing, so no job would start and `RunJob` would time out. `findText` needs the
        // item's exact text and gives -1 otherwise, which clears the selection.
        RunJob(window, [&] { c.box->setCurrentIndex(c.box->findText(QString::fromUtf8(c.item))); });
        ASSERT_EQ(window.problem().toStdString(), "");
        RunJob(window, [&] { window.saveTo(QString::fromStdString(output)); });
        ASSERT_EQ(window.problem().toStdString(), "");
        EXPECT_NE(window.commandLine().toStdString().find(c.shown), std::string::npos)
            << window.commandLine().toStdString();
        EXPECT_NE(testfiles::ReadText(output).find(c.inText), std::string::npos);
    }
}
