// The icons as .ico files in the program's resources, and the string and template look-ups.
#include <QFile>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "dialog_template.h"
#include "message_box.h"
#include "resource.h"
#include "resources.h"

namespace {

// Little-endian, low byte first: the bytes 0x28 0x01 give 0x128. The casts to uint8_t keep a byte
// of 0x80 or more from being sign-extended where char is signed. The caller must make sure that
// both bytes exist.
uint32_t U16(const QByteArray& d, qsizetype at) {
    return uint8_t(d[at]) | uint32_t(uint8_t(d[at + 1])) << 8;
}

uint32_t U32(const QByteArray& d, qsizetype at) {
    return U16(d, at) | U16(d, at + 2) << 16;
}

// One image of an .ico file as its directory and its bitmap header describe it, with its AND
// mask: a set bit is a transparent pixel.
struct IcoImage {
    int width = 0, height = 0, bits = 0;
    std::vector<std::vector<bool>> transparent; // [y][x], top row first
};

// Returns no images if the header isn't that of an icon file or if a mask would run past the end,
// even when earlier images were read well. The caller's count check then fails. Disagreeing fields
// are reported, but reading goes on.
std::vector<IcoImage> ReadIco(const QByteArray& d) {
    std::vector<IcoImage> images;
    if (d.size() < 6 || U16(d, 0) != 0 || U16(d, 2) != 1)
        return images;
    for (uint32_t i = 0, n = U16(d, 4); i < n; ++i) {
        // A 6-byte header is followed by directory entries of 16 bytes, so the second entry starts
        // at 22.
        const qsizetype entry = 6 + 16 * i;
        IcoImage image{uint8_t(d[entry]), uint8_t(d[entry + 1]), int(U16(d, entry + 6)), {}};
        const qsizetype dib = U32(d, entry + 12);
        const int bits = int(U16(d, dib + 14));
        EXPECT_EQ(bits, image.bits) << "bitmap header and directory disagree";
        // The bitmap header counts the colour rows and the mask rows together: 64 for a picture 32
        // pixels high.
        EXPECT_EQ(int(U32(d, dib + 8)), 2 * image.height) << "colour and mask rows";
        // Up to 8 bits per pixel there is a palette, and a stored count of 0 stands for the full
        // one: 256 colours at 8 bits. Deeper images are taken to have none.
        const uint32_t colours = bits <= 8 ? (U32(d, dib + 32) ? U32(d, dib + 32) : 1u << bits) : 0;
        // Rows are padded to whole groups of 32 bits. At 32 pixels of 24 bits a row takes 96
        // bytes; a mask row of 16 pixels takes 4 bytes, though 2 would hold its bits.
        const qsizetype stride = (qsizetype(image.width) * bits + 31) / 32 * 4;
        const qsizetype maskStride = (image.width + 31) / 32 * 4;
        // The mask follows the header, the palette of 4 bytes a colour and the colour rows. For 16
        // by 16 pixels at 8 bits with a 40-byte header that is 40 + 1024 + 256 = 1320 bytes on.
        const qsizetype mask = dib + U32(d, dib) + 4 * colours + stride * image.height;
        if (mask + maskStride * image.height > d.size())
            return {};
        for (int y = 0; y < image.height; ++y) {
            const qsizetype row = mask + maskStride * (image.height - 1 - y); // bottom row first
            std::vector<bool> line;
            // The highest bit of a byte is the leftmost pixel: x = 10 lies in byte 1 and is
            // shifted down by 5.
            for (int x = 0; x < image.width; ++x)
                line.push_back((uint8_t(d[row + x / 8]) >> (7 - x % 8)) & 1);
            image.transparent.push_back(line);
        }
        images.push_back(image);
    }
    return images;
}

} // namespace

TEST(Icons, AreStoredInTheFormsTheWindowsUse) {
    struct Size {
        int width, height, bits;
    };
    struct Case {
        int id;
        std::vector<Size> images;
    };
    // The order counts, since images are compared by position with the directory of the file.
    const Case cases[] = {
        {IDI_APP, {{32, 32, 24}, {16, 16, 8}}},
        {IDI_BROWSE, {{16, 16, 8}}},
    };
    for (const Case& c : cases) {
        const QString path = QStringLiteral(":/icons/%1.ico").arg(c.id);
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::vector<IcoImage> images = ReadIco(file.readAll());
        ASSERT_EQ(images.size(), c.images.size());
        for (size_t i = 0; i < images.size(); ++i) {
            const IcoImage& image = images[i];
            EXPECT_EQ(image.width, c.images[i].width);
            EXPECT_EQ(image.height, c.images[i].height);
            EXPECT_EQ(image.bits, c.images[i].bits);
            // Drawn on a transparent background, opaque where the picture is.
            const int w = image.width, h = image.height;
            EXPECT_TRUE(image.transparent[0][0]);
            EXPECT_TRUE(image.transparent[h - 1][w - 1]);
            EXPECT_FALSE(image.transparent[h / 2][w / 2]);
        }
    }
}

TEST(Strings, HoldTheSystemMenuEntryAndTheApplicationTitle) {
    ASSERT_NE(FindStringResource(IDS_ABOUTBOX), nullptr);
    EXPECT_STREQ(FindStringResource(IDS_ABOUTBOX), "&About Morvane...");
    ASSERT_NE(FindStringResource(AFX_IDS_APP_TITLE), nullptr);
    EXPECT_STREQ(FindStringResource(AFX_IDS_APP_TITLE), "Morvane");
    EXPECT_EQ(FindStringResource(102), nullptr);
}

TEST(DialogTemplates, AreFoundByTheirIdsOnly) {
    for (int id : {IDD_ABOUTBOX, IDD_MAIN, IDD_HEX2BIN, IDD_BIN2HEX, IDD_ELF2BIN, IDD_ELF2HEX,
                   IDD_HEXINFO, IDD_ELFINFO, IDD_SEGMENT_CHOICE, IDD_SWAP}) {
        const DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        // Catches a template that is registered under one id but carries another.
        EXPECT_EQ(t->id, id);
    }
    // An icon's id must not find a template: the look-up doesn't mix kinds of resources.
    EXPECT_EQ(FindDialogTemplate(IDI_APP), nullptr);
    EXPECT_EQ(FindDialogTemplate(0), nullptr);
}
