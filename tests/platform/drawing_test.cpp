// The device context on memory bitmaps: pixels, fills, frames, text layout, icons and their
// disabled look; icon resources; system colours from the application palette.
#include "gdi.h"
#include "icon.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <vector>

namespace {

// A memory context with a compatible colour bitmap selected, filled with white.
class Canvas {
public:
    // A new memory context starts with a one-pixel monochrome bitmap, so the colour bitmap must be
    // selected before the fill. The bitmap is made compatible with the screen, since one
    // compatible with the fresh memory context would be monochrome.
    Canvas(int width, int height) {
        CWindowDC screen(nullptr);
        EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, height));
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    }
    // The old bitmap goes back first because a selected bitmap cannot be deleted. Members are
    // destroyed in reverse order, so bitmap goes while dc still exists.
    ~Canvas() { dc.SelectObject(old); }

    // Collects the distinct colours of a rectangle. Right and bottom are excluded, as usual for a
    // RECT, so CRect(1, 1, 9, 5) covers x 1 to 8 and y 1 to 4.
    std::set<COLORREF> Colours(const RECT& r) {
        std::set<COLORREF> colours;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                colours.insert(dc.GetPixel(x, y));
        }
        return colours;
    }

    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// Builds an 8 by 8 icon of one colour, optionally with a see-through top-left pixel. The caller
// owns the handle and must destroy it.
HICON SolidIcon(COLORREF colour, bool transparentCorner) {
    std::vector<std::uint8_t> bits(8 * 8 * 4);
    for (size_t i = 0; i < 64; ++i) {
        // A 32-bit pixel is stored as blue, green, red and a fourth byte, which stays 0 here. The
        // byte order is the reverse of the name RGB.
        bits[i * 4 + 0] = std::uint8_t(GetBValue(colour));
        bits[i * 4 + 1] = std::uint8_t(GetGValue(colour));
        bits[i * 4 + 2] = std::uint8_t(GetRValue(colour));
    }
    if (transparentCorner)
        bits[0] = bits[1] = bits[2] = 0; // black under a set mask bit lets the screen through
    // Rows of a bitmap made by CreateBitmap are padded to 16 bits, so 8 mask pixels take 2 bytes a
    // row and the mask 16 bytes. The highest bit is the leftmost pixel, so 0x80 in the first byte
    // marks pixel (0, 0).
    std::vector<std::uint8_t> maskBits(8 * 2, 0);
    if (transparentCorner)
        maskBits[0] = 0x80;
    CBitmap colourBitmap, mask;
    colourBitmap.CreateBitmap(8, 8, 1, 32, bits.data());
    mask.CreateBitmap(8, 8, 1, 1, maskBits.data());
    ICONINFO info;
    info.hbmColor = colourBitmap;
    info.hbmMask = mask;
    // CreateIconIndirect copies both bitmaps, so the local ones may be destroyed on return.
    return CreateIconIndirect(&info);
}

TEST(MemoryDC, PixelsReadBackAsWritten) {
    Canvas canvas(4, 3);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(canvas.dc.SetPixel(1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(canvas.dc.GetPixel(1, 2), RGB(10, 20, 30));
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(255, 255, 255));
    // Columns run from 0 to 3, so x = 4 is the first one outside. Reading there gives CLR_INVALID,
    // not a colour.
    EXPECT_EQ(canvas.dc.GetPixel(4, 0), CLR_INVALID);
    EXPECT_EQ(canvas.dc.GetPixel(0, -1), CLR_INVALID);
}

TEST(MemoryDC, MonochromeBitmapHoldsBlackAndWhite) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap mono;
    // A width of 9 puts pixel 8 in the second byte of its row, so the checks on pixels 8 and 7
    // also show that a write across the byte boundary leaves its neighbour alone.
    ASSERT_TRUE(mono.CreateBitmap(9, 2, 1, 1, nullptr));
    BITMAP info;
    ASSERT_TRUE(mono.GetBitmap(&info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 9);
    CBitmap* old = dc.SelectObject(&mono);
    // SetPixel returns the colour really stored. One bit per pixel cannot hold this red, so it
    // comes back as white.
    EXPECT_EQ(dc.SetPixel(8, 1, RGB(200, 0, 0)), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(8, 1), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(7, 1), RGB(0, 0, 0));
    EXPECT_FALSE(DeleteObject(mono.GetSafeHandle())) << "a selected bitmap stays";
    // Selecting the old bitmap releases this one, after which the same deletion that was refused
    // above succeeds.
    dc.SelectObject(old);
    EXPECT_TRUE(mono.DeleteObject());
}

TEST(MemoryDC, FillAndThreeDFrame) {
    Canvas canvas(10, 6);
    const COLORREF light = RGB(255, 255, 0), dark = RGB(0, 0, 255), face = RGB(9, 9, 9);
    canvas.dc.FillSolidRect(CRect(0, 0, 10, 6), face);
    // The light colour covers the top row up to x = 8 and the left column down to y = 4. The dark
    // colour takes the whole right column and bottom row, including the corners (9, 0) and (0, 5).
    canvas.dc.Draw3dRect(CRect(0, 0, 10, 6), light, dark);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), light);
    EXPECT_EQ(canvas.dc.GetPixel(8, 0), light);
    EXPECT_EQ(canvas.dc.GetPixel(9, 0), dark) << "the top-right corner belongs to the right edge";
    EXPECT_EQ(canvas.dc.GetPixel(0, 4), light);
    EXPECT_EQ(canvas.dc.GetPixel(0, 5), dark);
    EXPECT_EQ(canvas.dc.GetPixel(9, 5), dark);
    EXPECT_EQ(canvas.Colours(CRect(1, 1, 9, 5)), std::set<COLORREF>{face});
}

TEST(DrawText, MeasuresWrapsAndHandlesPrefixesAndTabs) {
    CWindowDC screen(nullptr);
    // DT_CALCRECT only changes the rectangle to the size of the text and draws nothing, so the
    // screen context can be used freely. The height starts at 0 and is filled in by the call.
    auto measure = [&](const char* text, int width, UINT format) {
        CRect r(0, 0, width, 0);
        screen.DrawText(text, &r, format | DT_CALCRECT);
        return r;
    };
    // The reference for the checks that follow. They compare with this measured line instead of
    // fixed pixel counts, because the font differs between systems.
    const CRect line = measure("Convert", 1000, 0);
    EXPECT_GT(line.Width(), 20);
    EXPECT_GT(line.Height(), 8);
    EXPECT_EQ(measure("&Convert", 1000, 0), line) << "'&' marks the mnemonic";
    EXPECT_GT(measure("&Convert", 1000, DT_NOPREFIX).Width(), line.Width());
    EXPECT_EQ(measure("A&&B", 1000, 0).Width(), measure("A&B", 1000, DT_NOPREFIX).Width());
    // The width has room for one word and 2 pixels more, so the second word must wrap. The result
    // is two lines high and as wide as its widest line, one word.
    const CRect wrapped = measure("Convert Convert", line.Width() + 2, DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(wrapped.Height(), 2 * line.Height());
    EXPECT_EQ(wrapped.Width(), line.Width());
    EXPECT_EQ(measure("Convert Convert", line.Width() + 2, 0).Height(), line.Height())
        << "no wrapping without DT_WORDBREAK";
    EXPECT_EQ(measure("Conv\nert", 1000, 0).Height(), 2 * line.Height());
    // An expanded tab moves to the next tab stop, so it must be clearly wider than a single blank,
    // here by more than 10 pixels.
    const int tab = measure("x\ty", 1000, DT_EXPANDTABS).Width();
    EXPECT_GT(tab, measure("x y", 1000, 0).Width() + 10);
}

TEST(DrawText, DrawsInTheTextColourWithinTheRectangle) {
    Canvas canvas(120, 40);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetTextColor(RGB(0, 0, 0));
    // The rectangle is 50 pixels wide, too narrow for the text. Centred text then spills over both
    // sides, which makes the clipping check below meaningful.
    CRect r(10, 10, 60, 30);
    canvas.dc.DrawText("Convert the image", &r, DT_CENTER);
    int dark = 0;
    for (COLORREF c : canvas.Colours(r))
        dark += GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
    EXPECT_GT(dark, 0) << "the text is drawn, smoothed, in black";
    // Takes the strip above the rectangle and everything to the right of it. One stray text pixel
    // would add a second colour to the set.
    std::set<COLORREF> outside = canvas.Colours(CRect(0, 0, 120, 10));
    for (COLORREF c : canvas.Colours(CRect(60, 0, 120, 40)))
        outside.insert(c);
    EXPECT_EQ(outside, std::set<COLORREF>{RGB(255, 255, 255)}) << "clipped to the rectangle";
}

TEST(Icons, DrawIconLetsTheMaskedPixelsThrough) {
    const HICON icon = SolidIcon(RGB(200, 0, 0), true);
    Canvas canvas(10, 10);
    canvas.dc.FillSolidRect(0, 0, 10, 10, RGB(0, 255, 0));
    // Drawn at (1, 1), the icon covers x and y from 1 to 8. Pixel (1, 1) is its masked corner and
    // keeps the green, (8, 8) is its last pixel, and (9, 9) is already outside.
    ASSERT_TRUE(canvas.dc.DrawIcon(1, 1, icon));
    EXPECT_EQ(canvas.dc.GetPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(canvas.dc.GetPixel(2, 1), RGB(200, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(8, 8), RGB(200, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(9, 9), RGB(0, 255, 0));
    DestroyIcon(icon);
}

TEST(Icons, DisabledLookIsEmbossedInHighlightAndShadow) {
    const HICON icon = SolidIcon(RGB(200, 0, 0), false);
    Canvas canvas(12, 12);
    canvas.dc.FillSolidRect(0, 0, 12, 12, GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(canvas.dc.DrawState(CPoint(1, 1), CSize(8, 8), icon, DST_ICON | DSS_DISABLED));
    // The highlight copy is drawn one pixel to the right and below, and the shadow copy over it.
    // The shadow therefore fills 1 to 8 completely, and the highlight can be seen at (9, 9).
    EXPECT_EQ(canvas.Colours(CRect(1, 1, 9, 9)), std::set<COLORREF>{GetSysColor(COLOR_BTNSHADOW)});
    EXPECT_EQ(canvas.dc.GetPixel(9, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
    DestroyIcon(icon);
}

TEST(Icons, InfoHasTheHotspotAtTheCentreAndCopiesOfTheBitmaps) {
    const HICON icon = SolidIcon(RGB(1, 2, 3), true);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // The centre of an 8 pixel icon is 8 / 2 = 4 in both directions.
    EXPECT_EQ(info.xHotspot, 4u);
    EXPECT_EQ(info.yHotspot, 4u);
    BITMAP mask, colour;
    ASSERT_TRUE(GetObject(info.hbmMask, sizeof mask, &mask));
    ASSERT_TRUE(GetObject(info.hbmColor, sizeof colour, &colour));
    EXPECT_EQ(mask.bmBitsPixel, 1);
    EXPECT_EQ(colour.bmBitsPixel, 32);
    // GetIconInfo hands out new bitmaps that belong to the caller, so they are deleted here, and
    // the icon itself is still whole and can be destroyed afterwards.
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_FALSE(DeleteObject(info.hbmColor)) << "a deleted handle is refused";
    EXPECT_TRUE(DestroyIcon(icon));
}

// One request to LoadImage. A size of 0 by 0 asks for the resource's default: the cases expect 32
// for icon 128 but 16 for icon 133.
struct IconCase {
    int id;
    int cx, cy;
    int width; // 0: no icon
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << "icon " << c.id << " at " << c.cx << "x" << c.cy;
}

class IconResources : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconResources, LoadImageChoosesTheImageOfTheSize) {
    const IconCase& c = GetParam();
    const auto icon =
        static_cast<HICON>(LoadImage(AfxGetInstanceHandle(), c.id, IMAGE_ICON, c.cx, c.cy, 0));
    // An unknown id must give a null handle, and the test stops here because there is no icon to
    // ask about.
    if (!c.width) {
        EXPECT_EQ(icon, nullptr);
        return;
    }
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // The size is worked out from the hotspot, which lies at the centre: twice 16 means an image
    // 32 pixels wide.
    EXPECT_EQ(int(info.xHotspot) * 2, c.width);
    EXPECT_EQ(int(info.yHotspot) * 2, c.width);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconResources,
                         ::testing::Values(IconCase{128, 0, 0, 32}, IconCase{128, 16, 16, 16},
                                           IconCase{128, 32, 32, 32}, IconCase{133, 0, 0, 16},
                                           IconCase{133, 32, 32, 32}, IconCase{4321, 0, 0, 0}));

TEST(SystemColours, FollowTheApplicationPalette) {
    // The palette belongs to the whole application and so outlives this test. It is put back at
    // the end, or later tests would see these colours.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::ButtonText, QColor(4, 5, 6));
    palette.setColor(QPalette::Light, QColor(7, 8, 9));
    palette.setColor(QPalette::Dark, QColor(10, 11, 12));
    QApplication::setPalette(palette);
    // Each role gets a colour of its own, so two system colours mapped to the wrong roles cannot
    // pass by chance.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(4, 5, 6));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(7, 8, 9));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(10, 11, 12));
    QApplication::setPalette(saved);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
}

} // namespace
