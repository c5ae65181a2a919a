// The icon button in a dialog: frames, icon placement, hover, clicks, focus, default-button style,
// icon copies and colours, checked on the pixels the button paints.
#include "modal_driver.h"
#include "waits.h"

#include "dialog.h"
#include "icon_button.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// The tests show one modal dialog with three icon buttons and a plain one, drive it with simulated
// mouse and focus events, and judge the buttons mostly by the pixels they paint. A test puts its
// preparation in the dialog's setUp hook, which runs while the dialog initialises, and passes its
// steps to Run, which executes them in the modal loop and then ends the dialog. Steps usually
// store what they saw in locals that are checked after Run returns. The palette gives face, light
// and shadow fixed colours, and the frame checks depend on them. The last two tests open no dialog
// and check the colour arithmetic for icon copies directly.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr int kFirstEdit = 30, kBrowse = 31, kConvert = 32, kLastEdit = 33, kPlain = 34;

// The order of the entries is the tab order, so the field after Convert is where focus goes when
// Convert is disabled. Positions are in dialog units, not pixels, which is why the tests work out
// pixel positions from the size of the grabbed widget. The controls end at 160 across and 57 down,
// which leaves the lower right corner free.
const DialogTemplate kButtons{
    901,
    "Buttons",
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    0,
    200,
    80,
    "MS Sans Serif",
    8,
    {
        {ControlKind::Edit, kFirstEdit, "", kChild | WS_BORDER | WS_TABSTOP, 5, 5, 100, 12},
        {ControlKind::Button, IDOK, "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 25, 40, 14},
        {ControlKind::Button, kBrowse, "", kChild | WS_TABSTOP, 50, 25, 14, 13},
        {ControlKind::Button, kConvert, "Convert", kChild | WS_TABSTOP, 70, 25, 40, 13},
        {ControlKind::Edit, kLastEdit, "", kChild | WS_BORDER | WS_TABSTOP, 5, 45, 100, 12},
        {ControlKind::Button, kPlain, "", kChild | WS_TABSTOP | BS_OWNERDRAW, 120, 25, 40, 14},
    }};

// Classic button colours, all different, so that each frame edge can be told apart.
const COLORREF kFace = RGB(192, 192, 192);
const COLORREF kText = RGB(0, 0, 128);
const COLORREF kLight = RGB(255, 255, 255);
const COLORREF kShadow = RGB(128, 128, 128);

// Roles not set here keep the application's current colours. Light and Dark don't depend on the
// arguments, so a frame is recognised in the same way whatever face colour is passed.
QPalette ButtonPalette(COLORREF face, COLORREF text) {
    QPalette palette = QApplication::palette();
    auto set = [&](QPalette::ColorRole role, COLORREF c) {
        // Without a colour group, setColor changes the active, inactive and disabled groups alike,
        // so the colours don't depend on which window is active.
        palette.setColor(role, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    };
    set(QPalette::Button, face);
    set(QPalette::Window, face);
    set(QPalette::ButtonText, text);
    set(QPalette::Light, kLight);
    set(QPalette::Dark, kShadow);
    return palette;
}

class ButtonsDlg : public CDialog {
public:
    ButtonsDlg() : CDialog(&kButtons) {}

    // The plain button is bound to an ordinary CButton as a contrast to the icon buttons in the
    // double-click test.
    CIconButton ok, browse, convert;
    CButton plain;
    // Clicks per control id; reading an id that was never clicked gives 0.
    std::map<int, int> clicks;
    std::function<void()> setUp;

    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Control(exchange, IDOK, ok);
        DDX_Control(exchange, kBrowse, browse);
        DDX_Control(exchange, kConvert, convert);
        DDX_Control(exchange, kPlain, plain);
    }
    bool OnInitDialog() override {
        // The base call comes first so that the controls are bound to the members before setUp
        // touches them.
        CDialog::OnInitDialog();
        if (setUp)
            setUp();
        return true;
    }
    // The base class isn't called, so OK is only counted and doesn't end the dialog; Run does
    // that.
    void OnOK() override { ++clicks[IDOK]; }
    bool OnClick(int id) override {
        ++clicks[id];
        return true;
    }
};

// A 16 × 16 icon, left half red and right half blue, with a black column at x = 5.
HICON TestIcon() {
    std::vector<std::uint8_t> bits(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Four bytes a pixel, row after row: x = 5, y = 1 starts at byte (16 + 5) * 4 = 84.
            // The bytes are blue, green, red, and the fourth stays 0.
            std::uint8_t* p = &bits[size_t((y * 16 + x) * 4)];
            const COLORREF c = x == 5 ? RGB(0, 0, 0) : x < 8 ? RGB(200, 40, 40) : RGB(40, 40, 200);
            p[0] = std::uint8_t(GetBValue(c));
            p[1] = std::uint8_t(GetGValue(c));
            p[2] = std::uint8_t(GetRValue(c));
        }
    }
    CBitmap colour, mask;
    colour.CreateBitmap(16, 16, 1, 32, bits.data());
    mask.CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info;
    info.hbmColor = colour;
    info.hbmMask = mask;
    // The two bitmaps are destroyed when this function returns, so the icon has to hold copies of
    // its own, as CreateIconIndirect makes them.
    return CreateIconIndirect(&info);
}

// The colour of every pixel of an icon's colour bitmap, read through a memory context.
std::vector<COLORREF> IconPixels(HICON icon) {
    ICONINFO info;
    EXPECT_TRUE(GetIconInfo(icon, &info));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(info.hbmColor);
    std::vector<COLORREF> pixels;
    // An icon's hotspot is its centre, so twice the hotspot gives the size: a 4 × 4 icon reports
    // 2, and 16 pixels are read.
    for (int y = 0; y < int(info.yHotspot) * 2; ++y) {
        for (int x = 0; x < int(info.xHotspot) * 2; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    }
    // The old bitmap goes back in first, because GDI doesn't delete a bitmap still selected into a
    // context. GetIconInfo hands both bitmaps to its caller, which has to delete them.
    dc.SelectObject(old);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels are repacked
// before a comparison with RGB values. Alpha is dropped.
COLORREF Pixel(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

enum class Frame { None, Raised, Sunken };

// Looks at the middle pixel of each outermost edge. Light at the top and left with shadow at the
// bottom and right is raised, and the reverse is sunken. Anything else counts as no frame, and the
// top and right must then show the plain face. The focus rectangle lies one pixel further in and
// doesn't disturb this.
Frame FrameOf(const QImage& image) {
    const int w = image.width(), h = image.height();
    const COLORREF top = Pixel(image, w / 2, 0), left = Pixel(image, 0, h / 2);
    const COLORREF bottom = Pixel(image, w / 2, h - 1), right = Pixel(image, w - 1, h / 2);
    if (top == kLight && left == kLight && bottom == kShadow && right == kShadow)
        return Frame::Raised;
    if (top == kShadow && left == kShadow && bottom == kLight && right == kLight)
        return Frame::Sunken;
    EXPECT_EQ(top, kFace);
    EXPECT_EQ(right, kFace);
    return Frame::None;
}

// The button colours of a test, set before its buttons are made and restored after.
class PaletteScope {
public:
    // The current palette is saved in the initialiser, before the body replaces it.
    PaletteScope() : saved(QApplication::palette()) {
        QApplication::setPalette(ButtonPalette(kFace, kText));
    }
    ~PaletteScope() { QApplication::setPalette(saved); }

private:
    QPalette saved;
};

class IconButtonTest : public ::testing::Test {
protected:
    // Starts in the screen corner, so that a pointer left on a button by an earlier test doesn't
    // begin this one with a hover.
    void SetUp() override { QCursor::setPos(0, 0); }

    // Runs the steps while the dialog is shown; the dialog ends afterwards.
    void Run(const std::function<void()>& steps) {
        // A failed ASSERT inside the steps returns from the steps alone, so EndDialog still runs
        // and the modal loop ends.
        modal::RunModal(dlg, [&] {
            steps();
            dlg.EndDialog(0);
        });
    }
    // Grabbing makes the widget paint itself into an image, so the result shows its present state
    // without waiting for a repaint on screen.
    static QImage Grab(CWnd& wnd) { return wnd.Widget()->grab().toImage(); }
    // Moves the pointer onto a button and waits until it shows the raised frame of a hover (an
    // X server reports the move later, and a busy one much later).
    static void Hover(CWnd& button) {
        QTest::mouseMove(button.Widget());
        EXPECT_TRUE(QTest::qWaitFor([&button] { return RaisedNow(button); }, kHangMs))
            << "the hovered button shows no raised frame";
    }
    // Moves the pointer onto the first field and waits until the button has seen it leave (the
    // field has it and the button no longer shows the hover's frame).
    void Away(CWnd& button) {
        QWidget* edit = modal::Control(dlg, kFirstEdit);
        QTest::mouseMove(edit);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return edit->underMouse() && !button.Widget()->underMouse() && !RaisedNow(button);
            },
            kHangMs))
            << "the button still shows the hover";
    }
    // One pixel is enough: the top edge is light when raised, shadow when sunken and face when
    // flat. Unlike FrameOf it records no failure, so it can be polled while the state is still
    // changing.
    static bool RaisedNow(CWnd& button) {
        const QImage image = Grab(button);
        return Pixel(image, image.width() / 2, 0) == kLight;
    }

    // Declared before the dialog, so the test colours are set before the dialog is constructed and
    // restored only after it is destroyed.
    PaletteScope palette;
    ButtonsDlg dlg;
};

TEST_F(IconButtonTest, RaisedBorderShowsIdleHoveredAndSinksWhenPressed) {
    dlg.setUp = [&] { dlg.convert.EnableRaisedBorder(true); };
    std::vector<Frame> frames;
    Run([&] {
        frames.push_back(FrameOf(Grab(dlg.convert)));
        Hover(dlg.convert);
        frames.push_back(FrameOf(Grab(dlg.convert)));
        QTest::mousePress(dlg.convert.Widget(), Qt::LeftButton);
        frames.push_back(FrameOf(Grab(dlg.convert)));
        QTest::mouseRelease(dlg.convert.Widget(), Qt::LeftButton);
    });
    EXPECT_EQ(frames, (std::vector<Frame>{Frame::Raised, Frame::Raised, Frame::Sunken}));
}

TEST_F(IconButtonTest, IconOnlyButtonIsFlatUntilHoveredAndMovesWhenPressed) {
    dlg.setUp = [&] { EXPECT_EQ(dlg.browse.AttachIcons(TestIcon()), 0); };
    std::vector<Frame> frames;
    QImage idle, pressed;
    Run([&] {
        idle = Grab(dlg.browse);
        frames.push_back(FrameOf(idle));
        Hover(dlg.browse);
        frames.push_back(FrameOf(Grab(dlg.browse)));
        // The pointer leaves before the press, so the flat frame is seen to return and the sunken
        // one isn't just a change from the hover's.
        Away(dlg.browse);
        frames.push_back(FrameOf(Grab(dlg.browse)));
        QTest::mousePress(dlg.browse.Widget(), Qt::LeftButton);
        pressed = Grab(dlg.browse);
        frames.push_back(FrameOf(pressed));
        QTest::mouseRelease(dlg.browse.Widget(), Qt::LeftButton);
    });
    EXPECT_EQ(frames, (std::vector<Frame>{Frame::None, Frame::Raised, Frame::None, Frame::Sunken}));
    // The icon is centred, and one pixel right and down while pressed.
    const int left = (idle.width() - 16) / 2, top = (idle.height() - 16) / 2;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const COLORREF want = x == 5  ? RGB(0, 0, 0)
                                  : x < 8 ? RGB(200, 40, 40)
                                          : RGB(40, 40, 200);
            // The black column makes a shift of one pixel visible: it is at left + 5 when idle and
            // at left + 6 when pressed.
            ASSERT_EQ(Pixel(idle, left + x, top + y), want) << x << "," << y;
            ASSERT_EQ(Pixel(pressed, left + x + 1, top + y + 1), want) << x << "," << y;
        }
    }
}

TEST_F(IconButtonTest, LoadsTheBrowseIconAtItsStoredSize) {
    // Starts at a value other than the expected 0, so the check also fails if setUp never ran.
    int result = -1;
    QImage idle;
    dlg.setUp = [&] { result = dlg.browse.LoadIcons(133, 0); };
    Run([&] { idle = Grab(dlg.browse); });
    EXPECT_EQ(result, 0);
    // Painted within the centred 16 × 16 square and nowhere else.
    const int left = (idle.width() - 16) / 2, top = (idle.height() - 16) / 2;
    int painted = 0;
    for (int y = 0; y < idle.height(); ++y) {
        for (int x = 0; x < idle.width(); ++x) {
            const bool inside = x >= left && x < left + 16 && y >= top && y < top + 16;
            // An idle icon-only button has no frame, so a pixel that isn't face colour must belong
            // to the icon.
            if (Pixel(idle, x, y) != kFace) {
                ASSERT_TRUE(inside) << x << "," << y;
                ++painted;
            }
        }
    }
    EXPECT_GT(painted, 16);
}

TEST_F(IconButtonTest, MissingIconResourceLeavesTextOnly) {
    int result = -1;
    dlg.setUp = [&] { result = dlg.convert.LoadIcons(9999, 0); };
    // There are no steps, but the dialog still has to open, because setUp runs during its
    // initialisation.
    Run([] {});
    EXPECT_EQ(result, 0);
}

TEST_F(IconButtonTest, DragWithTheLeftButtonHeldStartsNoHover) {
    // Both start at the opposite of what is expected, so steps that never ran can't pass.
    Frame frame = Frame::Raised, afterHover = Frame::None;
    Run([&] {
        // Press on the dialog's face, move the pointer onto the button, the button still held.
        QWindow* window = dlg.Widget()->windowHandle();
        const QPoint face(dlg.Widget()->width() - 3, dlg.Widget()->height() - 3);
        // Press and release both go to the window at the same free point, so it is the dialog's
        // face that is held and not the icon button.
        QTest::mousePress(window, Qt::LeftButton, {}, face);
        QWidget* browse = dlg.browse.Widget();
        QCursor::setPos(browse->mapToGlobal(browse->rect().center()));
        QTest::mouseMove(browse);
        frame = FrameOf(Grab(dlg.browse));
        QTest::mouseRelease(window, Qt::LeftButton, {}, face);
        // The pointer is already at the button's centre, so the target is one pixel off to make
        // this a real move.
        QTest::mouseMove(browse, browse->rect().center() + QPoint(1, 1));
        afterHover = FrameOf(Grab(dlg.browse));
    });
    EXPECT_EQ(frame, Frame::None);
    EXPECT_EQ(afterHover, Frame::Raised) << "a move without the button held hovers";
}

TEST_F(IconButtonTest, DoubleClickGivesTwoClicks) {
    Run([&] {
        // The casts give the list one element type, since the two buttons are of different
        // classes.
        for (CWnd* button : {static_cast<CWnd*>(&dlg.convert), static_cast<CWnd*>(&dlg.plain)}) {
            QTest::mouseClick(button->Widget(), Qt::LeftButton);
            // The double-click event stands for the second press, and the release after it
            // completes that press. Convert therefore counts 1 + 1 = 2, while the plain button
            // stays at 1.
            QTest::mouseDClick(button->Widget(), Qt::LeftButton);
            QTest::mouseRelease(button->Widget(), Qt::LeftButton);
        }
    });
    EXPECT_EQ(dlg.clicks[kConvert], 2);
    EXPECT_EQ(dlg.clicks[kPlain], 1) << "a plain owner-drawn button takes no second press";
}

TEST_F(IconButtonTest, ClickFocusesTheButtonAndReachesTheWindow) {
    int focus = 0;
    Run([&] {
        QTest::mouseClick(dlg.convert.Widget(), Qt::LeftButton);
        // Read while the dialog is still open, because closing it takes the focus away from its
        // controls.
        focus = CWnd::GetFocus()->GetDlgCtrlID();
    });
    EXPECT_EQ(focus, kConvert);
    EXPECT_EQ(dlg.clicks[kConvert], 1);
}

TEST_F(IconButtonTest, OpeningADialogEndsTheHover) {
    Frame during = Frame::Raised;
    Run([&] {
        dlg.GotoDlgCtrl(&dlg.browse);
        Hover(dlg.browse);
        // Makes sure there was a hover to end; without it a flat frame later would prove nothing.
        ASSERT_EQ(FrameOf(Grab(dlg.browse)), Frame::Raised);
        ButtonsDlg other;
        modal::RunModal(other, [&] {
            // The test hasn't moved the pointer since the hover, so it is the opening of the
            // second dialog that must remove the frame.
            during = FrameOf(Grab(dlg.browse));
            other.EndDialog(0);
        });
    });
    EXPECT_EQ(during, Frame::None);
}

// The keyboard focus shows as the dotted focus rectangle just inside the frame: every other
// pixel of that rectangle inverted, and nothing else of the button changed.
TEST_F(IconButtonTest, FocusAddsOnlyTheDottedFocusRectangle) {
    dlg.setUp = [&] {
        dlg.convert.EnableRaisedBorder(true);
        EXPECT_EQ(dlg.browse.AttachIcons(TestIcon()), 0);
    };
    std::vector<std::pair<QImage, QImage>> shots; // unfocused, focused
    Run([&] {
        for (CIconButton* button : {&dlg.convert, &dlg.browse}) {
            // Focus is parked on the first field so that the first shot of each pair is taken
            // without it.
            dlg.GotoDlgCtrl(dlg.GetDlgItem(kFirstEdit));
            const QImage unfocused = Grab(*button);
            dlg.GotoDlgCtrl(button);
            EXPECT_TRUE(QTest::qWaitFor([&] { return button->Widget()->hasFocus(); }, kHangMs));
            shots.emplace_back(unfocused, Grab(*button));
        }
    });
    ASSERT_EQ(shots.size(), 2u);
    for (const auto& [unfocused, focused] : shots) {
        ASSERT_EQ(unfocused.size(), focused.size());
        // The last column and row inside the one-pixel frame: in a button 60 wide and 21 high the
        // rectangle runs from 1 to 58 across and from 1 to 19 down.
        const int right = focused.width() - 2, bottom = focused.height() - 2;
        int dots = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const bool onEdge = x >= 1 && x <= right && y >= 1 && y <= bottom &&
                                    (x == 1 || x == right || y == 1 || y == bottom);
                const COLORREF before = Pixel(unfocused, x, y);
                if (onEdge && (x + y) % 2 == 0) {
                    // Exclusive or with 0xFFFFFF inverts the three channels, so face 192 becomes
                    // 63.
                    ASSERT_EQ(Pixel(focused, x, y), before ^ 0xFFFFFFu) << x << "," << y;
                    ++dots;
                } else {
                    ASSERT_EQ(Pixel(focused, x, y), before) << x << "," << y;
                }
            }
        }
        // About half the rectangle's pixels are dots. At 60 × 21 its outline has 150 pixels and 75
        // dots, more than the width of 60, so a single dotted line wouldn't be enough.
        EXPECT_GT(dots, focused.width());
    }
}

TEST_F(IconButtonTest, DisablingMovesTheFocusToTheNextTabStop) {
    std::vector<int> focus;
    Run([&] {
        dlg.GotoDlgCtrl(&dlg.convert);
        dlg.convert.EnableWindow(false);
        focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        // Enabled again so that the second disabling is a real change, this time with the focus on
        // another control.
        dlg.convert.EnableWindow(true);
        dlg.GotoDlgCtrl(dlg.GetDlgItem(kFirstEdit));
        dlg.convert.EnableWindow(false);
        focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
    });
    // Both rounds end at the field after Convert. In the second the focus was on the first field,
    // whose next tab stop is OK, so the move is counted from the disabled button and happens even
    // when that button had no focus.
    EXPECT_EQ(focus, (std::vector<int>{kLastEdit, kLastEdit}));
}

TEST_F(IconButtonTest, DefaultFlagFollowsTheStyleAndTheButtonStaysOwnerDrawn) {
    std::vector<bool> isDefault;
    std::vector<UINT> types;
    Run([&] {
        auto note = [&](CIconButton& b) {
            // The dialog code tells whether the button counts as the default, separately from the
            // type bits read next.
            isDefault.push_back(b.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
            types.push_back(b.GetButtonStyle() & BS_TYPEMASK);
        };
        note(dlg.ok);      // BS_DEFPUSHBUTTON in the template
        note(dlg.convert); // BS_PUSHBUTTON
        dlg.convert.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
        note(dlg.convert);
        dlg.GotoDlgCtrl(&dlg.browse); // the dialog manager moves the default along
        note(dlg.browse);
        note(dlg.convert);
    });
    EXPECT_EQ(isDefault, (std::vector<bool>{true, false, true, true, false}));
    // The type stays owner-drawn in all five readings, even right after BM_SETSTYLE asked for
    // BS_DEFPUSHBUTTON.
    EXPECT_EQ(types, std::vector<UINT>(5, BS_OWNERDRAW));
}

TEST_F(IconButtonTest, SecondIconShowsIdleAndTheFirstWhenHovered) {
    dlg.setUp = [&] { EXPECT_EQ(dlg.browse.AttachIcons(TestIcon(), CIconButton::kGrayCopy), 0); };
    COLORREF idle = 0, hovered = 0;
    Run([&] {
        // Two pixels in from the icon's top left corner, which is in its red half and clear of the
        // black column at 5.
        const QPoint red(dlg.browse.Widget()->width() / 2 - 8 + 2,
                         dlg.browse.Widget()->height() / 2 - 8 + 2);
        idle = Pixel(Grab(dlg.browse), red.x(), red.y());
        Hover(dlg.browse);
        hovered = Pixel(Grab(dlg.browse), red.x(), red.y());
    });
    // 59.8 + 23.48 + 4.56 = 87.84, cut to 87, so the idle pixel is RGB(87, 87, 87).
    const int g = int(0.299 * 200 + 0.587 * 40 + 0.114 * 40);
    EXPECT_EQ(idle, RGB(g, g, g));
    EXPECT_EQ(hovered, RGB(200, 40, 40));
}

TEST_F(IconButtonTest, DisabledButtonGreysItsIconAndEmbossesItsText) {
    dlg.setUp = [&] {
        dlg.convert.AttachIcons(TestIcon());
        dlg.convert.EnableWindow(false);
    };
    std::map<COLORREF, int> colours;
    Run([&] {
        const QImage image = Grab(dlg.convert);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ++colours[Pixel(image, x, y)];
        }
    });
    // No raised border is switched on here, so light and shadow are looked for as the two edges of
    // the embossed text. The normal text colour and the icon's red must be gone altogether.
    EXPECT_GT(colours[kLight], 0);
    EXPECT_GT(colours[kShadow], 0);
    EXPECT_EQ(colours.count(kText), 0u);
    EXPECT_EQ(colours.count(RGB(200, 40, 40)), 0u);
}

TEST_F(IconButtonTest, PaletteChangeRepaintsInTheNewColours) {
    const COLORREF face = RGB(10, 120, 30);
    COLORREF before = 0, after = 0;
    Run([&] {
        QWidget* convert = dlg.convert.Widget();
        // Row 2 lies below the frame's row 0 and the focus rectangle's row 1, so it shows the
        // face.
        before = Pixel(Grab(dlg.convert), convert->width() / 2, 2);
        QApplication::setPalette(ButtonPalette(face, RGB(250, 250, 0)));
        // Lets the events of the palette change reach the button before it is grabbed again.
        QCoreApplication::processEvents();
        after = Pixel(Grab(dlg.convert), convert->width() / 2, 2);
    });
    EXPECT_EQ(before, kFace);
    EXPECT_EQ(after, face);
}

TEST(IconCopies, GrayAndDarkFollowTheirRulesAndKeepBlack) {
    // The eight source colours fill the first two rows of the 4 × 4 bitmap, and the other eight
    // pixels stay black.
    std::vector<std::uint8_t> bits(4 * 4 * 4, 0);
    const COLORREF source[] = {RGB(0, 0, 0),       RGB(200, 40, 40), RGB(255, 255, 255),
                               RGB(1, 2, 3),       RGB(17, 99, 230), RGB(0, 0, 1),
                               RGB(128, 128, 128), RGB(3, 0, 0)};
    for (size_t i = 0; i < std::size(source); ++i) {
        bits[i * 4 + 0] = std::uint8_t(GetBValue(source[i]));
        bits[i * 4 + 1] = std::uint8_t(GetGValue(source[i]));
        bits[i * 4 + 2] = std::uint8_t(GetRValue(source[i]));
    }
    CBitmap colour, mask;
    ASSERT_TRUE(colour.CreateBitmap(4, 4, 1, 32, bits.data()));
    ASSERT_TRUE(mask.CreateBitmap(4, 4, 1, 1, nullptr));
    ICONINFO info;
    info.hbmColor = colour;
    info.hbmMask = mask;
    const HICON icon = CreateIconIndirect(&info);
    // This button is never attached to a window; making the copies doesn't need one.
    CIconButton button;
    const HICON gray = button.MakeGrayIcon(icon);
    const HICON dark = button.MakeDarkIcon(icon);
    const std::vector<COLORREF> grays = IconPixels(gray), darks = IconPixels(dark);
    ASSERT_EQ(grays.size(), 16u);
    for (size_t i = 0; i < std::size(source); ++i) {
        const COLORREF c = source[i];
        const int g = int(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
        EXPECT_EQ(grays[i], c == 0 ? 0 : RGB(g, g, g)) << i;
        // Three quarters of each channel, rounded down: RGB(17, 99, 230) becomes RGB(12, 74, 172),
        // and a channel of 1 becomes 0.
        EXPECT_EQ(darks[i], RGB(GetRValue(c) * 3 / 4, GetGValue(c) * 3 / 4, GetBValue(c) * 3 / 4))
            << i;
    }
    // The test destroys the source icon and both copies itself, once each.
    for (HICON i : {icon, gray, dark})
        DestroyIcon(i);
}

TEST(IconCopies, DimColorOnlyForFactorsAboveZeroUpToOne) {
    const COLORREF c = RGB(200, 101, 7);
    // The factor is the share taken away, and fractions are cut: 0.25 leaves 150, 75.75 and 5.25,
    // so 150, 75 and 5.
    EXPECT_EQ(CIconButton::DimColor(c, 0.25), RGB(150, 75, 5));
    EXPECT_EQ(CIconButton::DimColor(c, 1.0), RGB(0, 0, 0));
    EXPECT_EQ(CIconButton::DimColor(c, 0.5), RGB(100, 50, 3));
    // Factors outside the range give the colour back untouched; with 1.01 or 2.0 the formula would
    // otherwise go below zero.
    for (double unchanged : {0.0, -0.5, 1.01, 2.0})
        EXPECT_EQ(CIconButton::DimColor(c, unchanged), c) << unchanged;
}

} // namespace
