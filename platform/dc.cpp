/*
 * Implements device contexts on top of QPainter. Each context draws through a PaintTarget, which
 * borrows a widget's painter, opens its own on the selected memory bitmap, or has none and serves
 * for measuring. A memory painter is opened by the first drawing call and stays open, so code that
 * reads, writes or exchanges the bitmap directly calls Flush first. The target's bitmap and that
 * bitmap's selectedInto point at each other and must change together. A context without a target
 * draws nothing.
 */
#include "dialog_font.h"
#include "gdi_objects.h"
#include "text_layout.h"
#include "wnd.h"

#include <QWidget>

using platform::GdiBitmap;
using platform::PaintTarget;

namespace platform {

// The painter stays the caller's and must outlive the context's use of it.
void PaintTarget::OnPainter(CDC& dc, QPainter* painter, const QFont& font) {
    dc.m_target = std::make_unique<PaintTarget>();
    dc.m_target->borrowed = painter;
    dc.m_target->font = font;
}

// Sets neither a painter nor memory, so Painter() returns null and the context can only measure
// text.
void PaintTarget::Reference(CDC& dc, const QFont& font) {
    dc.m_target = std::make_unique<PaintTarget>();
    dc.m_target->font = font;
}

QPainter* PaintTarget::Painter() {
    if (borrowed)
        return borrowed;
    if (!memory || !bitmap)
        return nullptr;
    // The painter is kept for later calls until Flush ends it.
    if (!own) {
        // Qt can't paint on 1-bit images: paint a colour copy and turn it back on Flush.
        QImage* image = &bitmap->image;
        if (image->format() == QImage::Format_Mono) {
            work = image->convertToFormat(QImage::Format_RGB32);
            image = &*work;
        }
        own = std::make_unique<QPainter>(image);
    }
    return own.get();
}

// Ends the painter before its image is read or dropped, then writes a colour copy back to the
// 1-bit bitmap. With no painter open it returns at once, so callers need not check.
void PaintTarget::Flush() {
    if (!own)
        return;
    own->end();
    own.reset();
    if (work && bitmap) {
        bitmap->image = work->convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        bitmap->image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    }
    work.reset();
}

} // namespace platform

CDC::CDC() = default;

CDC::~CDC() {
    DeleteDC();
}

// The handle is the context's own address, which FromHandle casts back, so it is good only while
// this object lives.
HDC CDC::GetSafeHdc() const {
    return m_target ? reinterpret_cast<HDC>(const_cast<CDC*>(this)) : nullptr;
}

CDC* CDC::FromHandle(HDC dc) {
    return reinterpret_cast<CDC*>(dc);
}

QPainter* CDC::Painter() const {
    return m_target ? m_target->Painter() : nullptr;
}

bool CDC::CreateCompatibleDC(CDC* reference) {
    if (m_target)
        return false;
    m_target = std::make_unique<PaintTarget>();
    m_target->memory = true;
    m_target->font =
        reference && reference->m_target ? reference->m_target->font : platform::DefaultGuiFont();
    // A new memory context holds a 1 × 1 monochrome bitmap until another is selected.
    m_target->stockBitmap.reset(platform::Tracked(new GdiBitmap));
    m_target->stockBitmap->image = platform::MakeMonoImage(1, 1);
    m_target->stockBitmap->bitsPixel = 1;
    m_target->stockBitmap->stock = true;
    m_target->bitmap = m_target->stockBitmap.get();
    // Sets both sides of the link by hand, because there is no earlier bitmap for SelectObject to
    // release.
    m_target->bitmap->selectedInto = this;
    return true;
}

bool CDC::DeleteDC() {
    if (!m_target)
        return false;
    // Pending drawing must reach the bitmap, which may outlive this context. Clearing selectedInto
    // then lets another context select it.
    m_target->Flush();
    if (m_target->bitmap)
        m_target->bitmap->selectedInto = nullptr;
    m_target.reset();
    return true;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    auto* bitmap = dynamic_cast<GdiBitmap*>(platform::LookupGdi(object));
    if (!m_target || !m_target->memory || !bitmap)
        return nullptr;
    if (bitmap->selectedInto && bitmap->selectedInto != this)
        return nullptr; // a bitmap can be selected into one context at a time
    // Must come before the exchange, or drawing meant for the old bitmap would be written into the
    // new one.
    m_target->Flush();
    GdiBitmap* previous = m_target->bitmap;
    // Cleared before the new link is set, so that selecting the same bitmap again leaves it marked
    // as selected.
    previous->selectedInto = nullptr;
    m_target->bitmap = bitmap;
    bitmap->selectedInto = this;
    return const_cast<void*>(previous->handle);
}

// Null stands for the stock bitmap in both directions: a first selection returns null, and passing
// that null back later restores the stock bitmap. A refused selection also returns null.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!m_target || !m_target->memory)
        return nullptr;
    const CBitmap* previous = m_target->selectedWrapper;
    HGDIOBJ handle = bitmap ? static_cast<HGDIOBJ>(bitmap->m_hObject)
                            : static_cast<HGDIOBJ>(m_target->stockBitmap.get());
    if (!SelectObject(handle))
        return nullptr;
    m_target->selectedWrapper = bitmap;
    return const_cast<CBitmap*>(previous);
}

int CDC::GetDeviceCaps(int index) const {
    switch (index) {
    case BITSPIXEL:
        // A new memory context therefore reports 1, the depth of its stock bitmap, until a deeper
        // one is selected.
        return m_target && m_target->memory && m_target->bitmap ? m_target->bitmap->bitsPixel : 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return platform::LogicalDpi();
    default:
        return 0;
    }
}

int CDC::SetBkMode(int mode) {
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    const COLORREF old = m_textColour;
    m_textColour = colour;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
    const COLORREF old = m_bkColour;
    m_bkColour = colour;
    return old;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                  colour);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
    // The fill colour stays behind as the background colour and shows under later opaque text.
    SetBkColor(colour);
    if (QPainter* painter = Painter())
        painter->fillRect(QRect(x, y, cx, cy).normalized(), platform::ToQColor(colour));
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

// The last two lines own the shared corners: for a 10 × 5 rectangle at 0,0 the top line covers x 0
// to 8 and the right line all of x 9. The background colour is left as bottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::DrawFocusRect(const RECT* rect) {
    QPainter* painter = Painter();
    if (!painter || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    const QPainter::CompositionMode saved = painter->compositionMode();
    // XOR with white inverts a pixel, so drawing the same rectangle a second time removes it.
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    auto dot = [painter](int x, int y) {
        if ((x + y) % 2 == 0)
            painter->fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = rect->left; x < rect->right; ++x) {
        dot(x, rect->top);
        // In a rectangle one row high, a second pass over the same dots would erase them.
        if (rect->bottom - 1 > rect->top)
            dot(x, rect->bottom - 1);
    }
    // The corners belong to the loop above; touching them again would undo them.
    for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
        dot(rect->left, y);
        if (rect->right - 1 > rect->left)
            dot(rect->right - 1, y);
    }
    painter->setCompositionMode(saved);
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format) {
    if (!m_target)
        return 0;
    const QColor background = m_bkMode == OPAQUE ? platform::ToQColor(m_bkColour) : QColor();
    // Measuring gets no painter, so it works on a context that can't draw.
    QPainter* painter = (format & DT_CALCRECT) ? nullptr : Painter();
    return platform::LayoutText(painter, m_target->font, QString::fromUtf8(text), *rect, format,
                                platform::ToQColor(m_textColour), background);
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_target || !m_target->memory || !m_target->bitmap)
        return CLR_INVALID;
    // Brings in what was painted so far, which for a 1-bit bitmap is still in the colour copy.
    m_target->Flush();
    const QImage& image = m_target->bitmap->image;
    if (!image.valid(x, y))
        return CLR_INVALID;
    return platform::FromQColor(QColor(image.pixel(x, y)));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
    if (!m_target)
        return CLR_INVALID;
    if (!m_target->memory) {
        QPainter* painter = Painter();
        if (!painter)
            return CLR_INVALID;
        painter->fillRect(QRect(x, y, 1, 1), platform::ToQColor(colour));
        return colour;
    }
    // A colour copy left open would overwrite this pixel at the next Flush.
    m_target->Flush();
    QImage& image = m_target->bitmap->image;
    if (!image.valid(x, y))
        return CLR_INVALID;
    if (image.format() == QImage::Format_Mono) {
        // A 1-bit pixel is white for any colour but black.
        const int bit = colour & 0xFFFFFF ? 1 : 0;
        image.setPixel(x, y, uint(bit));
        // Returns the colour actually stored: dark red, 0x000080, comes back as white.
        return bit ? RGB(255, 255, 255) : 0;
    }
    image.setPixel(x, y, platform::ToQColor(colour).rgb());
    return colour;
}

bool CDC::DrawIcon(int x, int y, HICON icon) {
    QPainter* painter = Painter();
    if (!painter || !icon)
        return false;
    platform::PaintIcon(*painter, x, y, icon);
    return true;
}

// Handles icons only; the size and the brush are not used, and another kind of image returns
// false.
bool CDC::DrawState(CPoint pt, CSize, HICON icon, UINT flags, HBRUSH) {
    QPainter* painter = Painter();
    if (!painter || !icon || (flags & 0x000F) != DST_ICON)
        return false;
    if (flags & DSS_DISABLED)
        platform::PaintIconDisabled(*painter, pt.x, pt.y, icon);
    else
        platform::PaintIcon(*painter, pt.x, pt.y, icon);
    return true;
}

CPaintDC::CPaintDC(CWnd* wnd) {
    QWidget* widget = wnd ? wnd->Widget() : nullptr;
    if (widget) {
        m_own = std::make_unique<QPainter>(widget);
        PaintTarget::OnPainter(*this, m_own.get(), widget->font());
    }
}

CPaintDC::~CPaintDC() {
    // The target borrows m_own's painter, so it has to go first; the base destructor would run
    // only after m_own is gone.
    DeleteDC();
    m_own.reset();
}

// Gives the window's font for measuring, but no painter to draw on the window.
CWindowDC::CWindowDC(CWnd* wnd) {
    QWidget* widget = wnd ? wnd->Widget() : nullptr;
    PaintTarget::Reference(*this, widget ? widget->font() : platform::DefaultGuiFont());
}
