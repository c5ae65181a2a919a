// Window, control and message constants with the values the system's code relies on.
#pragma once

#include <cstdint>

// Window styles.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_GROUP = 0x00020000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000u;

// Dialog styles.
constexpr uint32_t DS_SETFONT = 0x40u;
constexpr uint32_t DS_MODALFRAME = 0x80u;

// Button styles.
constexpr uint32_t BS_PUSHBUTTON = 0x0u;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1u;
constexpr uint32_t BS_GROUPBOX = 0x7u;
constexpr uint32_t BS_OWNERDRAW = 0xBu;
constexpr uint32_t BS_TYPEMASK = 0x1Fu;

// Edit styles.
constexpr uint32_t ES_LEFT = 0x0u;
constexpr uint32_t ES_AUTOHSCROLL = 0x80u;

// Static styles.
constexpr uint32_t SS_LEFT = 0x0u;
constexpr uint32_t SS_ICON = 0x3u;
constexpr uint32_t SS_ETCHEDHORZ = 0x10u;
constexpr uint32_t SS_NOPREFIX = 0x80u;

// Dialog command ids and message-box values.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr unsigned MB_OK = 0x0u;
constexpr unsigned MB_YESNO = 0x4u;
