/*
 * Loads icons from the program's resources, converts them to and from pairs of bitmaps, and draws
 * them in normal and disabled form. LoadImage decodes the resource, picks the nearest image and
 * scales it if needed. From then on the format of the colour image decides the drawing: ARGB32
 * uses its alpha, RGB32 works together with the mask. IconImage merges the two into one
 * transparent image, which window icons, the disabled look and painters without raster operations
 * use.
 */
#include "icon.h"

#include "gdi_objects.h"
#include "ico_reader.h"
#include "resources.h"
#include "window_host.h"

#include <QIcon>
#include <QPaintEngine>
#include <QPixmap>

using platform::GdiBitmap;
using platform::GdiIcon;

namespace {

// Tests the format, not the pixels, so an opaque ARGB32 image also counts as having alpha.
bool HasAlpha(const QImage& image) {
    return image.format() == QImage::Format_ARGB32;
}

// The image among those of an icon file that LoadImage hands out for the size asked.
const platform::IcoImage* ChooseImage(const std::vector<platform::IcoImage>& images, int cx,
                                      int cy) {
    // The list must not be empty; LoadImage checks that before calling.
    if (cx == 0 && cy == 0)
        return &images.front();
    const platform::IcoImage* best = nullptr;
    auto distance = [&](const platform::IcoImage& i) {
        return std::abs(i.width - cx) + std::abs(i.height - cy);
    };
    for (const platform::IcoImage& image : images) {
        // The nearest size wins, then the greater depth, then the earlier image. For 24 × 24,
        // images of 16 × 16 and 32 × 32 are both 16 away, so the deeper one is taken.
        if (!best || distance(image) < distance(*best) ||
            (distance(image) == distance(*best) && image.bitsPixel > best->bitsPixel))
            best = &image;
    }
    return best;
}

GdiBitmap* NewBitmap(const QImage& image, int bitsPixel) {
    // Tracked so that DeleteObject recognises the handle when the caller releases the bitmap.
    auto* bitmap = platform::Tracked(new GdiBitmap);
    bitmap->image = image;
    bitmap->bitsPixel = bitsPixel;
    return bitmap;
}

} // namespace

HINSTANCE AfxGetInstanceHandle() {
    // The address of this byte serves as a unique handle that is not null; LoadImage ignores its
    // instance argument.
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

HANDLE LoadImage(HINSTANCE, int resourceId, UINT type, int cx, int cy, UINT flags) {
    if (type != IMAGE_ICON)
        return nullptr;
    const std::vector<platform::IcoImage> images =
        platform::ReadIcoImages(FindIconResource(resourceId));
    if (images.empty())
        return nullptr;
    // This must come before the choice: with the flag, 0 × 0 means 32 × 32 instead of the first
    // image in the resource.
    if (flags & LR_DEFAULTSIZE) {
        cx = cx ? cx : GetSystemMetrics(SM_CXICON);
        cy = cy ? cy : GetSystemMetrics(SM_CYICON);
    }
    const platform::IcoImage* chosen = ChooseImage(images, cx, cy);
    // A side still 0 takes that of the chosen image and so causes no scaling in that direction.
    cx = cx ? cx : chosen->width;
    cy = cy ? cy : chosen->height;
    auto* icon = new GdiIcon;
    icon->colour = chosen->colour;
    icon->mask = chosen->mask;
    // A size the resource lacks is made by scaling colour and mask alike, as the two must keep
    // equal dimensions. The proportions are not preserved.
    if (chosen->width != cx || chosen->height != cy) {
        icon->colour = icon->colour.scaled(cx, cy);
        icon->mask = icon->mask.scaled(cx, cy);
    }
    return icon;
}

HICON LoadIcon(HINSTANCE instance, int resourceId) {
    return static_cast<HICON>(LoadImage(instance, resourceId, IMAGE_ICON,
                                        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                        LR_DEFAULTCOLOR));
}

bool GetIconInfo(HICON icon, ICONINFO* info) {
    if (!icon || !info || icon->colour.isNull())
        return false;
    info->fIcon = true;
    info->xHotspot = std::uint32_t(icon->colour.width() / 2);
    info->yHotspot = std::uint32_t(icon->colour.height() / 2);
    // The caller owns both new bitmaps and must delete each. They share pixels with the icon only
    // until one side is changed, so the icon can be destroyed first.
    info->hbmMask = NewBitmap(icon->mask, 1);
    info->hbmColor = NewBitmap(icon->colour, 32);
    return true;
}

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info || !info->hbmMask || !info->hbmColor)
        return nullptr;
    const QImage& colour = info->hbmColor->image;
    // Drawing reads the mask at the coordinates of the colour image, so the sizes must match.
    if (colour.isNull() || info->hbmMask->image.size() != colour.size())
        return nullptr;
    auto* icon = new GdiIcon;
    icon->colour = HasAlpha(colour) ? colour : colour.convertToFormat(QImage::Format_RGB32);
    icon->mask = info->hbmMask->image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // The mask is read by index in IconImage and as colours in PaintIcon, so index 1 has to be
    // white.
    icon->mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return icon;
}

// Icons are not in the table of tracked objects, so the handle must be live and may be destroyed
// only once.
bool DestroyIcon(HICON icon) {
    if (!icon)
        return false;
    delete icon;
    return true;
}

namespace platform {

QImage IconImage(HICON icon) {
    if (!icon)
        return {};
    if (HasAlpha(icon->colour))
        return icon->colour;
    QImage image = icon->colour.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Masked black pixels leave the screen as it is and become transparent. Masked pixels
            // of another colour would invert the screen, which an image can't express, so they
            // stay opaque.
            if (icon->mask.pixelIndex(x, y) == 1 && (line[x] & 0xFFFFFF) == 0)
                line[x] = 0;
        }
    }
    return image;
}

void PaintIcon(QPainter& painter, int x, int y, HICON icon) {
    if (HasAlpha(icon->colour) || !painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        painter.drawImage(x, y, IconImage(icon));
        return;
    }
    painter.save();
    // The AND must come first: mask 0 clears the screen pixel and the XOR then puts the colour
    // there; mask 1 keeps it, so XOR with black changes nothing and XOR with white inverts it.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(x, y, icon->mask.convertToFormat(QImage::Format_RGB32));
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(x, y, icon->colour);
    painter.restore();
}

void PaintIconDisabled(QPainter& painter, int x, int y, HICON icon) {
    // The icon drawn over white and taken down to one bit: every pixel that is not white shows,
    // first in the highlight colour one pixel lower and to the right, then in the shadow colour.
    const QImage drawn = IconImage(icon);
    QImage stencil(drawn.size(), QImage::Format_ARGB32);
    stencil.fill(Qt::transparent);
    for (int py = 0; py < drawn.height(); ++py) {
        for (int px = 0; px < drawn.width(); ++px) {
            const QRgb p = drawn.pixel(px, py);
            const bool white = qAlpha(p) == 0 || (p & 0xFFFFFF) == 0xFFFFFF;
            if (!white)
                stencil.setPixel(px, py, qRgba(0, 0, 0, 255));
        }
    }
    auto tinted = [&](COLORREF colour) {
        QImage image = stencil;
        QPainter p(&image);
        // SourceIn keeps the stencil's alpha and replaces its colour, so only the icon's shape is
        // tinted.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), ToQColor(colour));
        return image;
    };
    // Drawn first so that the shadow covers it where the two overlap, leaving a light rim at the
    // lower right.
    painter.drawImage(x + 1, y + 1, tinted(GetSysColor(COLOR_BTNHIGHLIGHT)));
    painter.drawImage(x, y, tinted(GetSysColor(COLOR_BTNSHADOW)));
}

void ApplyWindowIcon(WindowHost* host) {
    QIcon icon;
    // Empty slots are skipped, and the pixmaps are copies independent of the handles. If every
    // slot is empty, the window gets an empty icon.
    for (HICON handle : host->icons) {
        if (handle)
            icon.addPixmap(QPixmap::fromImage(IconImage(handle)));
    }
    host->widget->setWindowIcon(icon);
}

} // namespace platform
