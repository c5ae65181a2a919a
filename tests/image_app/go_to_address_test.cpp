// Go to Address lands on the byte asked for, and says so when the image holds none there: in a
// gap it shows the gap, outside the image it stays where it was.
#include "bytes_pane.h"
#include "bytes_window.h"

TEST(GoToAddress, SaysWhenTheImageHoldsNoByteThere) {
    struct Case {
        const char* name;
        uint64_t address;
        bool moves;       // the cursor leaves the byte it was on
        const char* said; // part of the message, or nullptr for none
    };
    const Case cases[] = {
        {"a held byte", BytesWindow::kBase + 0x21, true, nullptr},
        {"the last byte", BytesWindow::kTail + 3, true, nullptr},
        {"in the gap", BytesWindow::kBase + 0x100, true, "0x08000100 holds no byte"},
        {"below the image", 0x100, false,
         "0x00000100 is outside the image, which runs from "
         "0x08000000 to 0x08001003"},
        {"past the image", BytesWindow::kTail + 4, false, "0x08001004 is outside the image"},
    };
    for (const Case& c : cases) {
        BytesWindow w;
        w.Click(BytesWindow::kBase + 5);
        BytesPane& pane = *w.window.findChild<BytesPane*>();
        const auto said = pane.goTo(c.address);
        EXPECT_EQ(said.has_value(), c.said != nullptr) << c.name;
        if (said && c.said) {
            EXPECT_TRUE(said->contains(QString::fromLatin1(c.said))) << said->toStdString();
        }
        const auto at = pane.currentAddress();
        ASSERT_TRUE(at) << c.name;
        if (!c.moves) {
            EXPECT_EQ(*at, BytesWindow::kBase + 5) << c.name;
        } else if (!c.said) {
            EXPECT_EQ(*at, c.address) << c.name;
        } else {
            EXPECT_NE(*at, BytesWindow::kBase + 5) << c.name;
        }
    }
}
