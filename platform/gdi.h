// Drawing objects and the device context: what the owner-drawn controls paint with.
#pragma once

#include "geometry.h"
#include "win_defs.h"

#include <cstdint>
#include <memory>
#include <string>

class QPainter;
class QWidget;

namespace platform {
struct GdiObject;
struct GdiBitmap;
struct GdiBrush;
struct GdiIcon;
class PaintTarget;
} // namespace platform

// Any drawing object, as GetStockObject, SelectObject and DeleteObject take it.
using HGDIOBJ = void*;
using HBITMAP = platform::GdiBitmap*;
using HBRUSH = platform::GdiBrush*;
using HICON = platform::GdiIcon*;
struct HDC__;
using HDC = HDC__*;

// What GetObject reports of a bitmap.
struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    std::uint16_t bmPlanes = 1;
    std::uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

// Stock objects (NULL_BRUSH) are never deleted.
HGDIOBJ GetStockObject(int which);
bool DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* out);

// The system colours, taken from the application palette at the time of the call.
COLORREF GetSysColor(int index);
int GetSystemMetrics(int index);

// A bitmap: 1 bit per pixel (masks), 24 or 32 bits per pixel (colour).
class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    bool CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    bool CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* out) const;
    bool DeleteObject();
    HBITMAP GetSafeHandle() const { return m_hObject; }
    operator HBITMAP() const { return m_hObject; }

    HBITMAP m_hObject = nullptr;
};

// A device context: a painter on a window during its paint, on a memory bitmap, or the screen's
// context, which only serves as the reference for compatible memory contexts and measuring.
class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const;
    static CDC* FromHandle(HDC dc);

    // A memory context with the same pixel format as reference (or the screen); it draws into
    // the bitmap selected into it.
    bool CreateCompatibleDC(CDC* reference);
    bool DeleteDC();
    CBitmap* SelectObject(CBitmap* bitmap);
    HGDIOBJ SelectObject(HGDIOBJ object);
    int GetDeviceCaps(int index) const;

    int SetBkMode(int mode);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);

    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    // A one-pixel frame: top and left edges in topLeft, bottom and right edges in bottomRight.
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // The dotted focus rectangle: every other pixel of the rectangle's edge inverted, so that a
    // second call removes it and it shows on any colour.
    void DrawFocusRect(const RECT* rect);
    // Draws text; with DT_CALCRECT measures it instead and sets the rectangle's right and bottom
    // edges to the size the text needs. Returns the height of the text.
    int DrawText(const std::string& text, RECT* rect, UINT format);

    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF colour);
    bool DrawIcon(int x, int y, HICON icon);
    // DST_ICON, with DSS_DISABLED for the greyed look of a disabled control.
    bool DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);

    // For the platform: the painter the drawing calls go to.
    QPainter* Painter() const;

protected:
    friend class platform::PaintTarget;
    std::unique_ptr<platform::PaintTarget> m_target;
    int m_bkMode = OPAQUE;
    COLORREF m_textColour = 0;
    COLORREF m_bkColour = 0xFFFFFF;
};

// The context for painting a window inside its OnPaint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(class CWnd* wnd);
    ~CPaintDC() override;

private:
    std::unique_ptr<QPainter> m_own;
};

// The screen's context (wnd == nullptr) or a window's context outside its paint: for measuring and
// as the reference of memory contexts; it draws nothing.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(class CWnd* wnd);
};

constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
