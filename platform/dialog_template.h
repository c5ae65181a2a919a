// Dialog templates as data: what a resource script would hold, in dialog units.
#pragma once

#include <cstdint>
#include <vector>

enum class ControlKind { Button, Edit, Static };

struct DialogItem {
    ControlKind kind;
    int id; // -1 for controls without an id (IDC_STATIC)
    const char* text;
    uint32_t style; // WS_*, BS_*, ES_*, SS_* bits of win_defs.h
    int x, y, cx, cy;
    int iconId = 0; // static icon controls (SS_ICON): the icon resource shown
};

// What a screen reader says for a control whose own text does not tell it apart: an icon-only
// button (which also shows the name as its tooltip), or a caption that repeats in the window.
struct ControlName {
    int id;
    const char* name;
};

struct DialogTemplate {
    int id;
    const char* caption;
    uint32_t style;   // WS_* and DS_* bits
    uint32_t exStyle; // WS_EX_* bits
    int cx, cy;
    const char* fontFace;
    int pointSize;
    std::vector<DialogItem> items; // template order, which is also the tab order
    std::vector<ControlName> names = {};
};
