// The BIN2HEX job window (dialog 135): a BIN image ("rb") into Intel HEX ("w") at a base address.
#pragma once

#include "conversion_dlg.h"

#include <cstdint>

class CBin2HexDlg : public CConversionDlg {
public:
    CBin2HexDlg();

    uint32_t m_baseAddress = 0; // set by the caller before DoModal

protected:
    ResultCode PrepareJob() override;
};
