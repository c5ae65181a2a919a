// Resource ids of the program: dialogs, controls, icons and strings.
#pragma once

// Dialogs.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_MAIN = 102;
constexpr int IDD_HEX2BIN = 134;
constexpr int IDD_BIN2HEX = 135;
constexpr int IDD_ELF2BIN = 136;
constexpr int IDD_ELF2HEX = 137;
constexpr int IDD_HEXINFO = 138;
constexpr int IDD_ELFINFO = 139;
constexpr int IDD_SEGMENT_CHOICE = 140;
constexpr int IDD_SWAP = 141;

// Icons.
constexpr int IDI_APP = 128;    // the application: a chip
constexpr int IDI_BROWSE = 133; // the browse buttons: a folder

// Strings.
constexpr int IDS_ABOUTBOX = 101; // "&About Morvane..."

// Commands.
constexpr int IDM_ABOUTBOX = 0x0010; // the About entry of the main window's system menu

// Controls without an id (labels, group boxes, icons, frames).
constexpr int IDC_STATIC = -1;

// Main window: edit fields.
constexpr int IDC_HEX2BIN_SRC = 1000;
constexpr int IDC_HEX2BIN_DST = 1001;
constexpr int IDC_BIN2HEX_SRC = 1002;
constexpr int IDC_BIN2HEX_DST = 1003;
constexpr int IDC_BASE_ADDR = 1004;
constexpr int IDC_ELF2BIN_SRC = 1012;
constexpr int IDC_ELF2BIN_DST = 1013;
constexpr int IDC_ELF2HEX_SRC = 1014;
constexpr int IDC_ELF2HEX_DST = 1015;
constexpr int IDC_SWAP_SRC = 1033;
constexpr int IDC_SWAP_DST = 1034;

// Main window: command buttons (Close is IDCANCEL).
constexpr int IDC_HEX2BIN_CONVERT = 1005;
constexpr int IDC_BIN2HEX_CONVERT = 1006;
constexpr int IDC_ELF2BIN_CONVERT = 1018;
constexpr int IDC_ELF2HEX_CONVERT = 1021;
constexpr int IDC_ABOUT = 1022;
constexpr int IDC_ELF2BIN_ELFINFO = 1023;
constexpr int IDC_ELF2HEX_ELFINFO = 1024;
constexpr int IDC_HEXINFO = 1025;
constexpr int IDC_SWAP = 1037;

// Main window: browse buttons.
constexpr int IDC_BROWSE_HEX2BIN_SRC = 1007;
constexpr int IDC_BROWSE_HEX2BIN_DST = 1008;
constexpr int IDC_BROWSE_BIN2HEX_SRC = 1009;
constexpr int IDC_BROWSE_BIN2HEX_DST = 1010;
constexpr int IDC_BROWSE_ELF2BIN_SRC = 1016;
constexpr int IDC_BROWSE_ELF2BIN_DST = 1017;
constexpr int IDC_BROWSE_ELF2HEX_SRC = 1019;
constexpr int IDC_BROWSE_ELF2HEX_DST = 1020;
constexpr int IDC_BROWSE_SWAP_SRC = 1035;
constexpr int IDC_BROWSE_SWAP_DST = 1036;

// Job and report windows.
constexpr int IDC_STOP = 1005;   // Stop, later Close
constexpr int IDC_STATUS = 1011; // the status line
constexpr int IDC_BASE_ADDRESS_LINE = 1027;
constexpr int IDC_TOTAL_LENGTH_LINE = 1028;
constexpr int IDC_SEGMENT_LINE_1 = 1029;
constexpr int IDC_SEGMENT_LINE_2 = 1030;
constexpr int IDC_SEGMENT_LINE_3 = 1031;
constexpr int IDC_SEGMENT_NUMBER = 1032;

// Segment choice window: Multiple is IDOK (1), All In One is IDCANCEL (2).
