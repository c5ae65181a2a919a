// Message boxes: the application's name as caption, the text, OK or Yes/No, no icon, owned by the
// main window, and the answer of the button or key used.
#include "message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app.h"
#include "dialog.h"
#include "modal_driver.h"

namespace {

// Holds no controls: the tests use it only as a running modal window for the boxes to belong to.
const DialogTemplate kMain{
    1, "Main", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 120, 60, "MS Sans Serif", 8, {}};

enum class Answer { ClickOk, ClickYes, ClickNo, Enter, Escape };

struct Case {
    UINT type;
    Answer answer;
    int expected;
};

// Copied from the box while it is up. The defaults for icon and format differ from what the tests
// expect (NoIcon, PlainText), so a box that was never caught can't pass as a right one.
struct Shown {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    QWidget* owner = nullptr;
    Qt::TextFormat format = Qt::AutoText;
};

// Enter and Escape go to the box itself and not to a button, so they test which button the box
// takes as its default and which as its escape answer.
void Respond(QMessageBox* box, Answer answer) {
    switch (answer) {
    case Answer::ClickOk:
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        break;
    case Answer::ClickYes:
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        break;
    case Answer::ClickNo:
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        break;
    case Answer::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Answer::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    }
}

// Shows the box while the main window runs modally, as the program does.
int ShowFromMainWindow(const char* text, UINT type, Answer answer, Shown& shown,
                       const char* appName = "Morvane") {
    CWinApp app(appName);
    CDialog main(&kMain);
    app.m_pMainWnd = &main;
    // No expected answer is -1, so a run in which the box was never reached fails the comparison.
    int result = -1;
    QWidget* mainWidget = nullptr;
    QObject scope;
    // Queued before DoModal and run from its loop, so the main window is already up when the box
    // is asked for.
    QTimer::singleShot(0, [&] {
        mainWidget = main.Widget();
        // The watch has to be set before AfxMessageBox, which returns only after the box is
        // answered; its timer fires inside the box's own loop.
        modal::WhenModal<QMessageBox>(&scope, [&](QMessageBox* box) {
            shown = {box->windowTitle(),     box->text(),         box->icon(),
                     box->standardButtons(), box->parentWidget(), box->textFormat()};
            Respond(box, answer);
        });
        result = AfxMessageBox(text, type);
        main.EndDialog(IDOK);
    });
    main.DoModal();
    // Only the address is compared. Any other parent counts as no owner, so the caller needs just
    // a check for null.
    if (shown.owner != mainWidget)
        shown.owner = nullptr;
    // main is destroyed before app, being declared after it, so the pointer is cleared while both
    // still exist.
    app.m_pMainWnd = nullptr;
    return result;
}

} // namespace

TEST(MessageBox, ShowsCaptionTextAndButtonsWithoutIconAndReturnsTheAnswer) {
    const Case cases[] = {
        {MB_OK, Answer::ClickOk, IDOK},    {MB_OK, Answer::Enter, IDOK},
        {MB_OK, Answer::Escape, IDOK},     {MB_YESNO, Answer::ClickYes, IDYES},
        {MB_YESNO, Answer::ClickNo, IDNO}, {MB_YESNO, Answer::Enter, IDYES},
        {MB_YESNO, Answer::Escape, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", answer " << int(c.answer));
        Shown shown;
        const char* text = "The specified BIN file already exists. Do you want to overwrite it?";
        EXPECT_EQ(ShowFromMainWindow(text, c.type, c.answer, shown), c.expected);
        EXPECT_EQ(shown.caption, QStringLiteral("Morvane"));
        EXPECT_EQ(shown.text, QString::fromUtf8(text));
        EXPECT_EQ(shown.format, Qt::PlainText); // texts are shown as they are, never as markup
        EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
        EXPECT_EQ(shown.buttons, c.type == MB_YESNO
                                     ? QMessageBox::Yes | QMessageBox::No
                                     : QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_NE(shown.owner, nullptr) << "not owned by the main window";
    }
}

TEST(MessageBox, TakesTheCaptionFromTheResourcesWhenTheApplicationHasNoName) {
    Shown shown;
    EXPECT_EQ(ShowFromMainWindow("Note: Please specify the HEX file.", MB_OK, Answer::ClickOk,
                                 shown, nullptr),
              IDOK);
    EXPECT_EQ(shown.caption, QStringLiteral("Morvane"));
}
