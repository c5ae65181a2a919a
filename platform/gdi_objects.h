// Inside the platform: what the drawing handles stand for.
#pragma once

#include "gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

namespace platform {

// Every object handed out as a handle is tracked, so that a handle of any kind (HGDIOBJ) finds
// its object again and a stale one is refused.
struct GdiObject {
    virtual ~GdiObject();
    bool stock = false;
    const void* handle = nullptr;
};
void TrackGdi(const void* handle, GdiObject* object);
GdiObject* LookupGdi(const void* handle);
template <class T> T* Tracked(T* object) {
    TrackGdi(static_cast<const void*>(object), object);
    return object;
}

// A bitmap's pixels are kept as 32-bit RGB (colour) or 1-bit (mask) images; bitsPixel is the depth
// the bitmap was made with.
struct GdiBitmap : GdiObject {
    QImage image;
    int bitsPixel = 32;
    const CDC* selectedInto = nullptr;
};

struct GdiBrush : GdiObject {
    bool hollow = false;
    int sysColour = -1; // a system colour's brush follows the palette
    QColor colour;
    QColor Colour() const;
};

// An icon: colour image and AND mask (bit 1 = the screen shows through), as Windows keeps them;
// a colour image with an alpha channel draws by its alpha instead.
struct GdiIcon {
    QImage colour; // Format_RGB32, or Format_ARGB32 when it carries alpha
    QImage mask;   // Format_Mono
};

QColor ToQColor(COLORREF colour);
COLORREF FromQColor(const QColor& colour);
QImage MakeMonoImage(int width, int height);
// The icon as an image with transparency, for window icons and static icon controls.
QImage IconImage(HICON icon);
// Draws the icon: the screen ANDed with the mask, then XORed with the colour image.
void PaintIcon(QPainter& painter, int x, int y, HICON icon);
// The disabled look: the icon's drawn shape embossed in the highlight and shadow colours.
void PaintIconDisabled(QPainter& painter, int x, int y, HICON icon);

// What a device context paints on.
class PaintTarget {
public:
    // On a painter that stays the caller's (a widget during its paint).
    static void OnPainter(CDC& dc, QPainter* painter, const QFont& font);
    // A context that draws nothing: the screen's, or a window's outside its paint.
    static void Reference(CDC& dc, const QFont& font);

    QPainter* Painter(); // nullptr for a reference context
    void Flush();        // ends painting on a memory bitmap so its pixels can be read

    QFont font;
    QPainter* borrowed = nullptr;
    bool memory = false;
    GdiBitmap* bitmap = nullptr;            // selected into a memory context
    std::unique_ptr<GdiBitmap> stockBitmap; // a memory context's initial 1 × 1 mono bitmap
    const CBitmap* selectedWrapper = nullptr;
    std::optional<QImage> work; // a mono bitmap being painted on in colour
    std::unique_ptr<QPainter> own;
};

} // namespace platform
