#include "ico_reader.h"

#include "gdi_objects.h"

#include <QtEndian>

namespace platform {

namespace {

quint16 U16(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(d.constData()) + at);
}
quint32 U32(const QByteArray& d, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(d.constData()) + at);
}

// The mask from an image's alpha: fully transparent pixels show the screen.
QImage MaskFromAlpha(const QImage& image) {
    QImage mask = MakeMonoImage(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, qAlpha(image.pixel(x, y)) == 0 ? 1u : 0u);
    }
    return mask;
}

bool ReadPng(const QByteArray& bytes, IcoImage& out) {
    QImage image;
    if (!image.loadFromData(bytes, "PNG"))
        return false;
    out.colour = image.convertToFormat(QImage::Format_ARGB32);
    out.mask = MaskFromAlpha(out.colour);
    out.width = image.width();
    out.height = image.height();
    out.bitsPixel = 32;
    return true;
}

// A DIB as icon files hold it: header, palette, colour rows and mask rows, bottom row first.
bool ReadDib(const QByteArray& d, IcoImage& out) {
    if (d.size() < 40 || U32(d, 0) < 40)
        return false;
    const qsizetype header = U32(d, 0);
    const int width = int(qint32(U32(d, 4)));
    const int height = int(qint32(U32(d, 8))) / 2; // colour and mask
    const int bpp = U16(d, 14);
    const quint32 compression = U32(d, 16);
    const quint32 used = U32(d, 32);
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || compression != 0)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    const int colours = bpp <= 8 ? int(used ? used : 1u << bpp) : 0;
    const qsizetype paletteAt = header;
    const qsizetype pixelsAt = paletteAt + 4 * colours;
    const qsizetype stride = ((qsizetype(width) * bpp + 31) / 32) * 4;
    const qsizetype maskStride = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype maskAt = pixelsAt + stride * height;
    if (d.size() < maskAt + maskStride * height)
        return false;

    const auto* bytes = reinterpret_cast<const uchar*>(d.constData());
    QImage colour(width, height, QImage::Format_ARGB32);
    bool alpha = false;
    for (int row = 0; row < height; ++row) {
        const uchar* line = bytes + pixelsAt + stride * (height - 1 - row);
        auto* dst = reinterpret_cast<QRgb*>(colour.scanLine(row));
        for (int x = 0; x < width; ++x) {
            if (bpp <= 8) {
                const int bitPos = x * bpp;
                const int index = (line[bitPos / 8] >> (8 - bpp - bitPos % 8)) & ((1 << bpp) - 1);
                if (index >= colours)
                    return false;
                const uchar* entry = bytes + paletteAt + 4 * index;
                dst[x] = qRgb(entry[2], entry[1], entry[0]);
            } else {
                const uchar* p = line + x * (bpp / 8);
                const int a = bpp == 32 ? p[3] : 255;
                alpha = alpha || (bpp == 32 && a != 0);
                dst[x] = qRgba(p[2], p[1], p[0], a);
            }
        }
    }
    QImage mask = MakeMonoImage(width, height);
    for (int row = 0; row < height; ++row) {
        const uchar* line = bytes + maskAt + maskStride * (height - 1 - row);
        for (int x = 0; x < width; ++x)
            mask.setPixel(x, row, (line[x / 8] >> (7 - x % 8)) & 1u);
    }
    out.width = width;
    out.height = height;
    out.bitsPixel = bpp;
    out.colour = alpha ? colour : colour.convertToFormat(QImage::Format_RGB32);
    out.mask = mask;
    return true;
}

} // namespace

std::vector<IcoImage> ReadIcoImages(const QByteArray& data) {
    std::vector<IcoImage> images;
    if (data.size() < 6 || U16(data, 0) != 0 || U16(data, 2) != 1)
        return images;
    const int count = U16(data, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        if (data.size() < entry + 16)
            return {};
        const quint32 size = U32(data, entry + 8);
        const quint32 offset = U32(data, entry + 12);
        if (qsizetype(offset) + qsizetype(size) > data.size())
            return {};
        const QByteArray bytes = data.mid(offset, size);
        IcoImage image;
        const bool ok = bytes.startsWith("\x89PNG") ? ReadPng(bytes, image) : ReadDib(bytes, image);
        if (!ok)
            return {};
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace platform
