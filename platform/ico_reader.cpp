/*
 * Decodes the images of an icon file held in memory into a colour image and an AND mask each. Qt
 * decodes the colours, while ReadAndMask finds the mask in the raw bytes by computing its offset.
 * Where no mask can be read, MaskFromAlpha derives one from the transparency. The format of the
 * colour image tells the drawing code whether to use alpha or the mask.
 */
#include "ico_reader.h"

#include "gdi_objects.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstring>

namespace platform {

namespace {

quint32 U16(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint16>(d.constData() + at);
}
quint32 U32(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint32>(d.constData() + at);
}

// Windows draws an icon through its AND mask, which Qt folds into alpha and, for 24-bit images,
// drops: the mask of the image at index, read from the file; null for a PNG image.
QImage ReadAndMask(const QByteArray& file, int index, int width, int height) {
    // The directory has a 6-byte header and 16 bytes per image, the data offset being at byte 12
    // of an entry: entry 1 starts at 22.
    const qsizetype entry = 6 + 16 * qsizetype(index);
    if (file.size() < entry + 16)
        return {};
    const qsizetype dib = U32(file, entry + 12);
    if (file.size() < dib + 40 || file.mid(dib, 4) == "\x89PNG")
        return {};
    const quint32 bits = U16(file, dib + 14);
    const quint32 used = U32(file, dib + 32);
    const qsizetype colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    const qsizetype stride = (qsizetype(width) * bits + 31) / 32 * 4;
    const qsizetype maskStride = (qsizetype(width) + 31) / 32 * 4;
    // The mask follows the header, the palette and the colour rows. For 16 × 16 at 4 bits with a
    // full palette that is 40 + 4 * 16 + 8 * 16 = 232 bytes past dib, and the mask takes 4 * 16 =
    // 64 bytes.
    const qsizetype at = dib + U32(file, dib) + 4 * colours + stride * height;
    if (file.size() < at + maskStride * height)
        return {};
    QImage mask = MakeMonoImage(width, height);
    for (int row = 0; row < height; ++row) // bottom row first, bits in the same order as Qt's
        std::memcpy(mask.scanLine(row), file.constData() + at + maskStride * (height - 1 - row),
                    size_t(std::min<qsizetype>(maskStride, mask.bytesPerLine())));
    return mask;
}

QImage MaskFromAlpha(const QImage& image) {
    QImage mask = MakeMonoImage(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        // Only fully transparent pixels are masked out; partly transparent ones count as part of
        // the icon.
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, qAlpha(image.pixel(x, y)) == 0 ? 1u : 0u);
    }
    return mask;
}

} // namespace

std::vector<IcoImage> ReadIcoImages(std::span<const unsigned char> file) {
    // Wraps the caller's bytes without copying them, so they must stay valid until this function
    // returns.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<IcoImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QImage image;
        if (!reader.jumpToImage(i) || !reader.read(&image))
            return {};
        const QImage::Format stored = reader.imageFormat();
        IcoImage out;
        out.width = image.width();
        out.height = image.height();
        out.bitsPixel = stored == QImage::Format_ARGB32  ? 32
                        : stored == QImage::Format_RGB32 ? 24
                                                         : 8;
        out.mask = ReadAndMask(bytes, i, out.width, out.height);
        // ARGB32 is kept only where alpha is to be used for drawing. Otherwise the conversion to
        // RGB32 drops the alpha Qt made from the mask, and the mask itself decides.
        if (stored == QImage::Format_ARGB32 || out.mask.isNull()) {
            out.colour = image.convertToFormat(QImage::Format_ARGB32);
            if (out.mask.isNull())
                out.mask = MaskFromAlpha(out.colour);
        } else {
            out.colour = image.convertToFormat(QImage::Format_RGB32);
        }
        images.push_back(std::move(out));
    }
    return images;
}

} // namespace platform
