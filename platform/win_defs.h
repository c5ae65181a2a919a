// Window, control and message constants with the values the system's code relies on.
#pragma once

#include <cstdint>

// Window styles.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_MINIMIZE = 0x20000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;
// Two bits, one of them WS_BORDER: a test for a caption must compare the masked value with
// WS_CAPTION, as a border alone also gives non-zero.
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_GROUP = 0x00020000u;
// Shares its bit with WS_GROUP. The bit means a minimise box on a top-level window and the start
// of a group on a control, so the kind of window must be known before testing it.
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;
// The WS_EX_ values belong to the extended style, a separate word from the WS_ styles above.
constexpr uint32_t WS_EX_ACCEPTFILES = 0x00000010u;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000u;

// Dialog styles.
constexpr uint32_t DS_SETFONT = 0x40u;
constexpr uint32_t DS_MODALFRAME = 0x80u;

// Button styles.
constexpr uint32_t BS_PUSHBUTTON = 0x0u;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1u;
constexpr uint32_t BS_GROUPBOX = 0x7u;
constexpr uint32_t BS_OWNERDRAW = 0xBu;
// The button type is a number under this mask. BS_GROUPBOX (7) contains the bit of
// BS_DEFPUSHBUTTON (1), so compare the masked value and do not test single bits.
constexpr uint32_t BS_TYPEMASK = 0x1Fu;

// Edit styles.
constexpr uint32_t ES_LEFT = 0x0u;
constexpr uint32_t ES_AUTOHSCROLL = 0x80u;
constexpr uint32_t ES_READONLY = 0x0800u;

// Static styles.
constexpr uint32_t SS_LEFT = 0x0u;
constexpr uint32_t SS_CENTER = 0x1u;
constexpr uint32_t SS_RIGHT = 0x2u;
constexpr uint32_t SS_ICON = 0x3u;
constexpr uint32_t SS_ETCHEDHORZ = 0x10u;
constexpr uint32_t SS_ETCHEDFRAME = 0x12u;
constexpr uint32_t SS_TYPEMASK = 0x1Fu;
// Lies outside SS_TYPEMASK and so combines with a type: 0x82 is right-aligned text that shows '&'
// as it is.
constexpr uint32_t SS_NOPREFIX = 0x80u;

// Dialog command ids and message-box values.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr unsigned MB_OK = 0x0u;
constexpr unsigned MB_YESNO = 0x4u;

// Integer types of the window messages.
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using COLORREF = std::uint32_t;

// A window of this process; the platform maps it to its widget.
struct HWND__;
using HWND = HWND__*;

// Each half is cut to 16 bits, so an oversized low value cannot spill into the high one. Low 5 and
// high 1 give 0x10005.
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return (WPARAM(high & 0xFFFFu) << 16) | (low & 0xFFFFu);
}
// The 16-bit casts let negative coordinates through without their sign bits reaching the other
// half: (-1, 2) gives 0x0002FFFF.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM((std::uint32_t(std::uint16_t(high)) << 16) | std::uint16_t(low));
}
// The result is unsigned, so a coordinate of -1 reads as 65535; use GET_X_LPARAM and GET_Y_LPARAM
// for positions.
constexpr unsigned LOWORD(std::uintptr_t v) {
    return unsigned(v & 0xFFFFu);
}
constexpr unsigned HIWORD(std::uintptr_t v) {
    return unsigned((v >> 16) & 0xFFFFu);
}
// Going through int16_t restores the sign, as needed for points left of or above the client area:
// 0xFFFF gives -1.
constexpr int GET_X_LPARAM(LPARAM lp) {
    return std::int16_t(lp & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return std::int16_t((lp >> 16) & 0xFFFF);
}

// Colours: 0x00BBGGRR.
constexpr COLORREF RGB(int r, int g, int b) {
    // Each component is cut to eight bits, so 256 wraps to 0 and does not saturate. RGB(255, 128,
    // 0) gives 0x000080FF, with red in the lowest byte.
    return COLORREF(std::uint8_t(r)) | (COLORREF(std::uint8_t(g)) << 8) |
           (COLORREF(std::uint8_t(b)) << 16);
}
constexpr int GetRValue(COLORREF c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return int((c >> 16) & 0xFF);
}
// Its top byte is set, which RGB never produces, so it differs from every real colour, including
// white (0x00FFFFFF).
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// Windows sends the SYS variants for keys pressed while Alt is held, so a handler for WM_KEYDOWN
// alone misses those.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
// Each WM_CTLCOLOR message here is 0x0132 plus the CTLCOLOR_ number of the same control kind:
// 0x0133 for edit (1), 0x0138 for static (6). Keep the two sets in step.
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_DROPFILES = 0x0233;
// The platform's own message, in the range Windows leaves to window classes: whether a file
// dragged over the point (lParam, client coordinates) would be taken there (non-zero).
constexpr UINT WM_QUERYDROPFILES = 0x7F00;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT DM_GETDEFID = 0x0400;
constexpr UINT DM_SETDEFID = 0x0401;
// By the Windows convention this stands in the high word of the DM_GETDEFID answer when there is a
// default button, with the button's id in the low word.
constexpr WPARAM DC_HASDEFID = 0x534B;

// Button notifications and states.
constexpr UINT BN_CLICKED = 0;
// Notification codes travel in the high word of WM_COMMAND's wParam, above the control's id. As
// BN_CLICKED is 0, a plain click's wParam equals the id itself.
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

// WM_GETDLGCODE results.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// WM_SYSCOMMAND ids.
constexpr UINT SC_MINIMIZE = 0xF020;
// Windows uses the low four bits of WM_SYSCOMMAND's wParam itself, so mask with 0xFFF0 before
// comparing. Ids added to the window menu should leave those bits clear.
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_RESTORE = 0xF120;

// WM_SETICON sizes.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Mouse key flags of WM_MOUSEMOVE and the button messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bits that combine in wParam, unlike the VK_ codes below, which name one key each: the
// middle button is 0x10 here but 0x04 there.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
// Function keys are numbered in sequence, so F4 is VK_F1 + 3.
constexpr UINT VK_F4 = 0x73;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// Shows the window without activating it, as SW_SHOWNA does; the SW_ values are separate commands
// and cannot be combined.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags used with ModifyStyle.
constexpr UINT SWP_FRAMECHANGED = 0x0020;

// Owner-drawn items.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
// ODS_ bits describe the item's state and ODA_ bits the drawing asked for. They belong to
// different fields, so the shared value 1 does not clash.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

// Reflected colour requests (CtlColor).
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_STATIC = 6;

// System colours.
constexpr int COLOR_WINDOW = 5;
// The COLOR_ values are indexes for GetSysColor, not colours themselves.
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

// Text drawing.
constexpr UINT DT_CENTER = 0x0001;
// Left alignment has no bit of its own: it is what remains without DT_CENTER and DT_RIGHT.
// LayoutText lets DT_CENTER win when both are set.
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
// Turns drawing into measuring: LayoutText then writes the rectangle's right and bottom edges, so
// the caller's rectangle changes.
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawState.
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_DISABLED = 0x0020;

// Images.
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;

// Stock objects.
constexpr int NULL_BRUSH = 5;

// Mouse tracking.
constexpr UINT TME_LEAVE = 0x0002;
// A modifier, combined with the kind of tracking to stop: TME_CANCEL | TME_LEAVE.
constexpr UINT TME_CANCEL = 0x80000000u;

// Menus.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
// MF_STRING is 0 and cannot be tested with '&'; an entry counts as text when this bit is absent,
// as CMenu::AppendMenu decides it.
constexpr UINT MF_SEPARATOR = 0x0800;
