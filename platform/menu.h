// Menus: the window menu (system menu) of a top-level window, which the code can extend with
// its own entries; a choice reaches the window as WM_SYSCOMMAND (OnSysCommand).
#pragma once

#include "win_defs.h"

#include <string>
#include <vector>

class CMenu {
public:
    struct Item {
        UINT flags = 0; // MF_STRING or MF_SEPARATOR, with MF_GRAYED
        UINT_PTR id = 0;
        std::string text; // '&' marks the mnemonic
    };

    bool AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    bool AppendMenu(UINT flags, UINT_PTR id, const std::string& text) {
        return AppendMenu(flags, id, text.c_str());
    }

    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

namespace platform {
class WindowHost;
// The standard entries of a window menu, as the window's styles allow.
void ResetWindowMenu(CMenu& menu, std::uint32_t style);
} // namespace platform
