/*
 * Builds a menu as a plain list of entries in the order they were appended, and refills a window
 * menu with the standard entries that the window's style allows.
 */
#include "menu.h"

bool CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
    Item item;
    item.flags = flags;
    if (!(flags & MF_SEPARATOR)) {
        item.id = id;
        item.text = text ? text : "";
    }
    m_items.push_back(std::move(item));
    return true;
}

namespace platform {

void ResetWindowMenu(CMenu& menu, std::uint32_t style) {
    // Assigning an empty menu first keeps a repeated reset from doubling the entries; entries the
    // program added go as well.
    menu = CMenu();
    menu.AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    if (style & WS_MINIMIZEBOX)
        menu.AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

} // namespace platform
