// The HEX2BIN job window (dialog 134): an Intel HEX file ("r") into one BIN image ("wb").
#pragma once

#include "conversion_dlg.h"

class CHex2BinDlg : public CConversionDlg {
public:
    CHex2BinDlg();
};
