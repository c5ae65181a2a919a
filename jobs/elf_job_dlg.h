// The ELF/AXF conversions' window: the set-up takes the source as the request read it (or reads
// it itself when no request did), turns a bad file away before any window shows and asks Multiple
// or All In One when the file has two or more program headers; the worker then writes from the
// same reading. A Multiple job's success names the first and last file it wrote below the success
// text.
#pragma once

#include "conversion_dlg.h"

#include <memory>

class ElfSource;

class CElfJobDlg : public CConversionDlg {
public:
    using CConversionDlg::CConversionDlg;

    // The request's reading of the source, set by the caller before DoModal; null: the set-up
    // reads the source itself.
    std::shared_ptr<ElfSource> m_elfSource;

protected:
    ResultCode PrepareJob() override;
    void ShowSuccess() override;
};
