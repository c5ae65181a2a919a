/*
 * Extends the set-up with the destination, opened only once the source is open.
 */
#include "conversion_dlg.h"

#include <cstdio>

ResultCode CConversionDlg::PrepareJob() {
    if (const ResultCode code = CJobDlg::PrepareJob(); code != CONV_OK)
        return code;
    JobState& job = State();
    job.dest = job.outputs.Open(m_destPath, Kind().destMode);
    if (job.dest == nullptr) {
        // A failed set-up ends the window without the completion step that otherwise closes files.
        CloseFiles();
        return CONV_ERR_CREATE_DEST;
    }
    return CONV_OK;
}
