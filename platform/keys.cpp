/*
 * Translates key codes between Qt and the Windows virtual keys: one function maps a Qt key to its
 * virtual key, with 0 for keys it doesn't know, the other a character to the Qt key.
 */
#include "keys.h"

#include <Qt>

namespace platform {

UINT VirtualKeyFromQt(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return UINT('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return UINT('0' + (qtKey - Qt::Key_0));
    // Both sets number the function keys consecutively, so F5 becomes VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it maps to the same virtual key as Tab.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

int QtKeyFromChar(QChar c) {
    const char16_t u = c.toUpper().unicode();
    // Lower case is folded first, so 'a' gives 65, the code of Key_A. The last range runs from
    // space to '@' and covers '+', for example; '[' lies outside and gives Key_unknown.
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || (u >= 0x20 && u <= 0x40))
        return int(u); // Qt's key codes equal the upper-case Latin-1 codes here
    return Qt::Key_unknown;
}

} // namespace platform
