// Icons: a colour image and a mask, hotspot at the centre, loaded from the .ico files of the
// program's resources (FindIconResource) or made from bitmaps.
#pragma once

#include "gdi.h"

struct ICONINFO {
    bool fIcon = true;
    std::uint32_t xHotspot = 0;
    std::uint32_t yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HANDLE = void*;

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// IMAGE_ICON: the image of the icon resource id whose size is cx × cy; with 0 × 0 the size stored
// first in the resource. nullptr when the resource or the size is missing.
HANDLE LoadImage(HINSTANCE instance, int resourceId, UINT type, int cx, int cy, UINT flags);
// The icon at the system's large icon size (SM_CXICON × SM_CYICON).
HICON LoadIcon(HINSTANCE instance, int resourceId);
// Copies of the icon's mask and colour bitmaps, which the caller deletes.
bool GetIconInfo(HICON icon, ICONINFO* info);
HICON CreateIconIndirect(const ICONINFO* info);
bool DestroyIcon(HICON icon);
