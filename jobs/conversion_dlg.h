// A job window that converts a source file into a destination: the set-up opens both streams.
#pragma once

#include "job_dlg.h"

class CConversionDlg : public CJobDlg {
public:
    using CJobDlg::CJobDlg;

    std::string m_destPath; // set by the caller before DoModal

protected:
    // Opens the source, then a temporary file beside the destination, which takes its place
    // only when the job succeeds; a destination that can't be opened closes the source again.
    ResultCode PrepareJob() override;
};
