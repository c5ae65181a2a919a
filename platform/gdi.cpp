/*
 * Keeps a table from handle to drawing object and builds on it the making, lookup and deletion of
 * bitmaps and brushes; system colours and metrics come from Qt. A handle is the object's own
 * address: Tracked enters it in the table and the GdiObject destructor takes it out, so a deleted
 * handle is no longer found. Stock brushes carry a flag that makes DeleteObject refuse them.
 * CBitmap owns at most one GdiBitmap and goes through the same free functions to release it. The
 * table has no lock, so its users must stay on one thread.
 */
#include "gdi_objects.h"
#include "window_host.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cstring>
#include <map>

using platform::GdiBitmap;
using platform::GdiBrush;
using platform::GdiObject;

namespace platform {

namespace {
// Never destroyed: stock objects leave it during the program's exit.
std::map<const void*, GdiObject*>& Objects() {
    static auto* objects = new std::map<const void*, GdiObject*>;
    return *objects;
}
} // namespace

GdiObject::~GdiObject() {
    // The handle is null for an object that was never tracked, which has no entry to remove.
    if (handle)
        Objects().erase(handle);
}

void TrackGdi(const void* handle, GdiObject* object) {
    object->handle = handle;
    Objects()[handle] = object;
}

// The pointer is only compared with the keys, not followed, so a stale handle can be looked up and
// gives nullptr.
GdiObject* LookupGdi(const void* handle) {
    const auto it = Objects().find(handle);
    return it == Objects().end() ? nullptr : it->second;
}

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF FromQColor(const QColor& colour) {
    return RGB(colour.red(), colour.green(), colour.blue());
}

// Index 0 is black and index 1 white, so a mask converted to RGB becomes all zero or all one bits,
// as the AND step of PaintIcon needs. The image starts with every bit 0.
QImage MakeMonoImage(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(0);
    return image;
}

// A system colour is looked up again at each call, which lets the brushes cached by SysColorBrush
// follow a palette change.
QColor GdiBrush::Colour() const {
    return sysColour >= 0 ? ToQColor(GetSysColor(sysColour)) : colour;
}

HBRUSH SysColorBrush(int index) {
    static std::map<int, std::unique_ptr<GdiBrush>> brushes;
    // operator[] adds an empty entry for a new index, which is filled once; later calls return the
    // same brush. The map owns the brushes, and the stock flag keeps DeleteObject from freeing
    // them under it.
    std::unique_ptr<GdiBrush>& brush = brushes[index];
    if (!brush) {
        brush.reset(Tracked(new GdiBrush));
        brush->stock = true;
        brush->sysColour = index;
    }
    return brush.get();
}

} // namespace platform

HGDIOBJ GetStockObject(int which) {
    if (which != NULL_BRUSH)
        return nullptr;
    // Made on the first call and kept for the rest of the run, so each call returns the same
    // handle.
    static GdiBrush* const hollow = [] {
        auto* brush = Tracked(new GdiBrush);
        brush->stock = true;
        brush->hollow = true;
        return brush;
    }();
    return hollow;
}

bool DeleteObject(HGDIOBJ handle) {
    GdiObject* object = platform::LookupGdi(handle);
    if (!object || object->stock)
        return false;
    // A bitmap selected into a device context can't be deleted.
    if (auto* bitmap = dynamic_cast<GdiBitmap*>(object); bitmap && bitmap->selectedInto)
        return false;
    // The virtual destructor also removes the table entry.
    delete object;
    return true;
}

int GetObject(HGDIOBJ handle, int size, void* out) {
    // A null or unknown handle and a brush all end as nullptr here and are reported as 0.
    auto* bitmap = dynamic_cast<GdiBitmap*>(platform::LookupGdi(handle));
    if (!bitmap || !out || size < int(sizeof(BITMAP)))
        return 0;
    BITMAP info;
    info.bmWidth = bitmap->image.width();
    info.bmHeight = bitmap->image.height();
    info.bmPlanes = 1;
    info.bmBitsPixel = std::uint16_t(bitmap->bitsPixel);
    // Rows are counted in whole 16-bit words at the depth the bitmap was made with, not that of
    // the QImage: 17 pixels at 1 bit give (17 + 15) / 16 * 2 = 4 bytes.
    info.bmWidthBytes = ((info.bmWidth * bitmap->bitsPixel + 15) / 16) * 2;
    *static_cast<BITMAP*>(out) = info;
    return int(sizeof(BITMAP));
}

COLORREF GetSysColor(int index) {
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
    case COLOR_WINDOW:
        colour = palette.color(QPalette::Active, QPalette::Base);
        break;
    case COLOR_WINDOWTEXT:
        colour = palette.color(QPalette::Active, QPalette::WindowText);
        break;
    case COLOR_HIGHLIGHT:
        colour = palette.color(QPalette::Active, QPalette::Highlight);
        break;
    case COLOR_HIGHLIGHTTEXT:
        colour = palette.color(QPalette::Active, QPalette::HighlightedText);
        break;
    case COLOR_BTNFACE:
        colour = palette.color(QPalette::Active, QPalette::Button);
        break;
    case COLOR_BTNSHADOW:
        colour = palette.color(QPalette::Active, QPalette::Dark);
        break;
    case COLOR_GRAYTEXT:
        // The only colour taken from the palette's disabled group.
        colour = palette.color(QPalette::Disabled, QPalette::Text);
        break;
    case COLOR_BTNTEXT:
        colour = palette.color(QPalette::Active, QPalette::ButtonText);
        break;
    case COLOR_BTNHIGHLIGHT:
        colour = palette.color(QPalette::Active, QPalette::Light);
        break;
    case COLOR_3DDKSHADOW:
        colour = palette.color(QPalette::Active, QPalette::Shadow);
        break;
    case COLOR_3DLIGHT:
        colour = palette.color(QPalette::Active, QPalette::Midlight);
        break;
    default:
        return 0;
    }
    return platform::FromQColor(colour);
}

int GetSystemMetrics(int index) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SM_CXSCREEN:
        return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN:
        return screen ? screen->geometry().height() : 0;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

CBitmap::~CBitmap() {
    DeleteObject();
}

bool CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    // An object already held must be deleted first; otherwise its pointer would be overwritten and
    // lost.
    if (m_hObject || width <= 0 || height <= 0 || planes != 1)
        return false;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    auto* bitmap = platform::Tracked(new GdiBitmap);
    bitmap->bitsPixel = int(bitsPerPixel);
    if (bitsPerPixel == 1) {
        bitmap->image = platform::MakeMonoImage(width, height);
        if (bits) {
            // Rows of 1-bit pixels, each padded to 16 bits, top row first.
            const auto* src = static_cast<const std::uint8_t*>(bits);
            const int stride = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y)
                std::memcpy(bitmap->image.scanLine(y), src + y * stride, size_t((width + 7) / 8));
        }
    } else {
        bitmap->image = QImage(width, height, QImage::Format_RGB32);
        bitmap->image.fill(Qt::black);
        if (bits) {
            const auto* src = static_cast<const std::uint8_t*>(bits);
            const int bytes = int(bitsPerPixel) / 8;
            // Source rows are padded to an even number of bytes: 3 pixels of 24 bits take 9 bytes
            // and advance by 10.
            const int stride = ((width * bytes + 1) / 2) * 2;
            for (int y = 0; y < height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(bitmap->image.scanLine(y));
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = src + y * stride + x * bytes;
                    // The source stores blue, green, red; a fourth byte, at 32 bits, is ignored.
                    line[x] = qRgb(p[2], p[1], p[0]);
                }
            }
        }
    }
    m_hObject = bitmap;
    return true;
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    // Without a context the depth is 32. A context reporting a depth other than 1, 24 or 32 makes
    // CreateBitmap fail.
    const int depth = dc ? dc->GetDeviceCaps(BITSPIXEL) : 32;
    return CreateBitmap(width, height, 1, UINT(depth), nullptr);
}

int CBitmap::GetBitmap(BITMAP* out) const {
    return ::GetObject(m_hObject, sizeof(BITMAP), out);
}

bool CBitmap::DeleteObject() {
    if (!m_hObject)
        return false;
    const bool deleted = ::DeleteObject(m_hObject);
    // When deletion is refused, as for a bitmap still selected into a context, the handle is kept
    // so that the call can be repeated after deselecting it.
    if (deleted)
        m_hObject = nullptr;
    return deleted;
}
