// File dialogs: the chosen path and extension, the default extension, the filters, the titles, an
// Open dialog that takes only existing files, no overwrite question, cancelling, and the main
// window as owner.
#include "file_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app.h"
#include "dialog.h"
#include "modal_driver.h"
#include "test_files.h"

namespace {

// Pairs of description and pattern, each part closed by a bar, with one more bar to end the list.
// Several patterns in one part are separated by semicolons.
constexpr const char* kHexFilter = "Intel HEX Files (*.hex)|*.hex|All Files (*.*)|*.*||";
constexpr const char* kElfFilter = "ELF/AXF Files (*.elf;*.axf)|*.elf;*.axf|All Files (*.*)|*.*||";

struct Seen {
    QStringList filters; // what Qt matches with
    QStringList shown;   // what the user reads in the file type box
    QString acceptLabel; // Open or Save
    QString title;
    QWidget* owner = nullptr;
};

// Types name into the dialog's file name field and presses Enter, or cancels when name is null.
int Choose(CFileDialog& dialog, const char* name, Seen* seen = nullptr) {
    QObject scope;
    // Set up before DoModal, which doesn't return until the dialog has closed; everything done to
    // the open dialog has to happen in this handler.
    modal::WhenModal<QFileDialog>(&scope, [name, seen](QFileDialog* fd) {
        if (seen != nullptr) {
            seen->filters = fd->nameFilters();
            // These object names belong to Qt's own file dialog, so the helper needs that one and
            // not the dialog of the desktop. Without a type box the list simply stays empty.
            auto* types = fd->findChild<QComboBox*>("fileTypeCombo");
            for (int i = 0; types != nullptr && i < types->count(); ++i)
                seen->shown << types->itemText(i);
            auto* buttons = fd->findChild<QDialogButtonBox*>("buttonBox");
            QPushButton* accept = buttons->button(QDialogButtonBox::Open);
            // An Open dialog has an Open button. Where that look-up gives null, the dialog is a
            // Save dialog and the label comes from its Save button.
            seen->acceptLabel = (accept ? accept : buttons->button(QDialogButtonBox::Save))->text();
            seen->owner = fd->parentWidget();
            seen->title = fd->windowTitle();
        }
        // The details are gathered before any key is sent, because Escape or Enter may close the
        // dialog.
        if (name == nullptr) {
            QTest::keyClick(fd, Qt::Key_Escape);
            return;
        }
        auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
        edit->setText(QString::fromUtf8(name));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    return dialog.DoModal();
}

class FileDialog : public testing::Test {
protected:
    // Gives full paths, so the typed names don't depend on the folder in which a dialog happens to
    // start.
    std::string In(const std::string& name) const { return dir_ / name; }
    // Each test gets its own folder, as the fixture is built anew for each one.
    testfiles::TempDir dir_;
};

} // namespace

TEST_F(FileDialog, ReturnsThePathAndExtensionAndAppendsTheDefaultExtension) {
    // Must exist before the loop, since a stream creates files but not folders. Its dots check
    // that the extension is taken from the file name alone and not from the path.
    std::filesystem::create_directory(dir_.path() / "fw.hex.d");
    for (const char* name : {"fw.hex", "fw", "fw.HEX", "fw.hex.d/fw"})
        std::ofstream(In(name)) << "x";
    struct Case {
        bool open;
        const char* defExt;
        std::string typed, path, ext;
    };
    // In the Save cases "out" has no extension and gains ".bin", while "out.tar.gz" keeps its own
    // and reports only the part after the last dot. A null default adds nothing. In the Open cases
    // "fw" stands beside "fw.hex", so adding the default too eagerly would pick the wrong file.
    const Case cases[] = {
        {true, "hex", In("fw.hex"), In("fw.hex"), "hex"},
        {true, "hex", In("fw"), In("fw"), ""},                   // an existing file, as it is named
        {true, "hex", In("fw.HEX"), In("fw.HEX"), "HEX"},        // the extension as typed
        {true, "elf", In("fw.hex.d/fw"), In("fw.hex.d/fw"), ""}, // dots of folders
        {false, "bin", In("out"), In("out.bin"), "bin"},
        {false, "bin", In("out.tar.gz"), In("out.tar.gz"), "gz"},
        {false, nullptr, In("plain"), In("plain"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CFileDialog dialog(c.open, c.defExt, nullptr, OFN_HIDEREADONLY, kHexFilter);
        ASSERT_EQ(Choose(dialog, c.typed.c_str()), IDOK);
        EXPECT_EQ(dialog.GetPathName(), c.path);
        EXPECT_EQ(dialog.GetFileExt(), c.ext);
    }
}

TEST_F(FileDialog, SaveDialogTakesAnExistingFileWithoutAQuestion) {
    std::ofstream(In("fw.bin")) << "old";
    // The flags leave out the one for an overwrite prompt, which is what makes silence the
    // expected behaviour.
    CFileDialog dialog(false, "bin", nullptr, OFN_HIDEREADONLY,
                       "Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||");
    QObject scope;
    // An unexpected question would block DoModal for good. The handler records the failure and
    // answers Yes, so the test ends instead of hanging.
    modal::WhenModal<QMessageBox>(&scope, [](QMessageBox* box) {
        ADD_FAILURE() << "asked: " << box->text().toStdString();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
    });
    ASSERT_EQ(Choose(dialog, In("fw.bin").c_str()), IDOK);
    EXPECT_EQ(dialog.GetPathName(), In("fw.bin"));
    EXPECT_EQ(testfiles::ReadFile(In("fw.bin")).size(), 3u); // nothing written by the dialog
}

// A name the completion offered only in part ("fw 1.h" for "fw 1.hex") names no file: the Open
// dialog stays open (saying so, if it lets Enter through at all), and then takes the whole name.
TEST_F(FileDialog, OpenRefusesAMissingName) {
    std::ofstream(In("fw 1.hex")) << "x";
    CFileDialog dialog(true, "hex", nullptr, OFN_HIDEREADONLY, kHexFilter);
    QObject scope;
    bool openAfterRefusal = false;
    // Types twice into one dialog, which Choose can't do, so the test drives the dialog itself.
    modal::WhenModal<QFileDialog>(&scope, [&](QFileDialog* fd) {
        auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
        // Has to be waiting before Enter is pressed: a message box runs its own loop inside
        // keyClick, and nothing after that line would run until the box is answered.
        modal::WhenModal<QMessageBox>(&scope, [](QMessageBox* box) { box->accept(); });
        edit->setText(QString::fromStdString(In("fw 1.h")));
        QTest::keyClick(edit, Qt::Key_Return); // returns once any refusal was answered
        // Stored and checked after DoModal, while the second name still goes in, so a dialog that
        // refuses properly is also closed properly.
        openAfterRefusal = fd->isVisible();
        edit->setText(QString::fromStdString(In("fw 1.hex")));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(dialog.GetPathName(), In("fw 1.hex"));
}

TEST_F(FileDialog, CancelLeavesNoPath) {
    CFileDialog dialog(true, "hex", nullptr, OFN_HIDEREADONLY, kHexFilter);
    EXPECT_EQ(Choose(dialog, nullptr), IDCANCEL);
    EXPECT_EQ(dialog.GetPathName(), "");
    EXPECT_EQ(dialog.GetFileExt(), "");
}

TEST_F(FileDialog, FiltersMatchOnThisPlatformAndShowTheirOwnDescriptions) {
    struct Case {
        bool open;
        const char* filter;
        QStringList qtFilters, shown;
        QString acceptLabel;
        QString title;
    };
    // Qt matches with the last group in brackets, so the pattern is appended as a second group and
    // the description keeps its own. Semicolons become spaces, and "*.*" becomes "*", since the
    // former would miss names without a dot. The type box shows the text without the appended
    // group.
    const Case cases[] = {
        {true,
         kHexFilter,
         {"Intel HEX Files (*.hex) (*.hex)", "All Files (*.*) (*)"},
         {"Intel HEX Files (*.hex)", "All Files (*.*)"},
         "&Open",
         "Open"},
        {false,
         kElfFilter,
         {"ELF/AXF Files (*.elf;*.axf) (*.elf *.axf)", "All Files (*.*) (*)"},
         {"ELF/AXF Files (*.elf;*.axf)", "All Files (*.*)"},
         "&Save",
         "Save As"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        CFileDialog dialog(c.open, "x", nullptr, OFN_HIDEREADONLY, c.filter);
        Seen seen;
        ASSERT_EQ(Choose(dialog, nullptr, &seen), IDCANCEL);
        EXPECT_EQ(seen.filters, c.qtFilters);
        EXPECT_EQ(seen.shown, c.shown);
        EXPECT_EQ(seen.acceptLabel, c.acceptLabel);
        EXPECT_EQ(seen.title, c.title);
    }
}

TEST_F(FileDialog, IsOwnedByTheMainWindow) {
    const DialogTemplate mainTemplate{1, "Main", WS_POPUP | WS_CAPTION, 0, 120, 60, "MS Sans Serif",
                                      8, {}};
    CWinApp app("Morvane");
    CDialog main(&mainTemplate);
    // The file dialog below is given no owner, so the main window of the application is the one it
    // has to find.
    app.m_pMainWnd = &main;
    Seen seen;
    QWidget* mainWidget = nullptr;
    // Fires only once the loop of main.DoModal runs, when the main window exists. Choose then
    // blocks inside the callback, and main is ended after the file dialog has closed.
    QTimer::singleShot(0, [&] {
        mainWidget = main.Widget();
        CFileDialog dialog(true, "hex", nullptr, OFN_HIDEREADONLY, kHexFilter);
        Choose(dialog, nullptr, &seen);
        main.EndDialog(IDOK);
    });
    main.DoModal();
    // Cleared because main is destroyed before app, which would otherwise be left with a pointer
    // to a dead window.
    app.m_pMainWnd = nullptr;
    // Needed beside the comparison: both pointers start as null, so they would also be equal if
    // the callback had never run.
    EXPECT_NE(mainWidget, nullptr);
    EXPECT_EQ(seen.owner, mainWidget);
}
