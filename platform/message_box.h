// Message boxes: a caption, a text and OK or Yes/No buttons, with no icon.
#pragma once

#include <string_view>

#include "win_defs.h"

// The framework's string id of the application's title: the name of an application object made
// without one, which message boxes carry as their caption.
constexpr int AFX_IDS_APP_TITLE = 0xE000;

// Shows text in a modal message box owned by the application's main window (AfxGetMainWnd(),
// or no owner before there is one) and captioned with the application's name: m_pszAppName,
// else the string AFX_IDS_APP_TITLE of the program's resources.
// type: MB_OK (one OK button) or MB_YESNO (Yes and No, Yes the default); other bits are not
// offered and give MB_OK. Returns IDOK, IDYES or IDNO, the button clicked. Escape and the close
// box answer IDOK in an OK box and IDNO in a Yes/No box.
int AfxMessageBox(std::string_view text, UINT type = MB_OK);
