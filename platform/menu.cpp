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

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0 || position >= GetMenuItemCount())
        return UINT(-1);
    return UINT(m_items[size_t(position)].id);
}

const CMenu::Item* CMenu::Find(UINT item, UINT flags) const {
    if (flags & MF_BYPOSITION)
        return item < m_items.size() ? &m_items[item] : nullptr;
    for (const Item& i : m_items) {
        if (!(i.flags & MF_SEPARATOR) && i.id == item)
            return &i;
    }
    return nullptr;
}

CMenu::Item* CMenu::Find(UINT item, UINT flags) {
    return const_cast<Item*>(static_cast<const CMenu*>(this)->Find(item, flags));
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
    const Item* i = Find(item, flags);
    return i ? i->text : std::string();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const Item* i = Find(item, flags);
    return i ? i->flags : UINT(-1);
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    Item* i = Find(item, flags);
    if (!i)
        return UINT(-1);
    const UINT previous = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

namespace platform {

void ResetWindowMenu(CMenu& menu, std::uint32_t style) {
    menu = CMenu();
    menu.AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    if (style & WS_MINIMIZEBOX)
        menu.AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

} // namespace platform
