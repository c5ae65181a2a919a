// The Swap Endiness job window (dialog 141): a BIN image ("rb") copied with the bytes of every
// 4-byte unit reversed ("wb"). It has a stop flag of its own, which only its set-up clears, so a
// Stop pressed before the swap has started is kept.
#pragma once

#include "conversion_dlg.h"

class CSwapDlg : public CConversionDlg {
public:
    CSwapDlg();

protected:
    ResultCode PrepareJob() override;
    void RequestJobStop() override;
};
