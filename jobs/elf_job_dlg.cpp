#include "elf_job_dlg.h"

#include "segment_choice_dlg.h"

#include <cstdio>

ResultCode CElfJobDlg::PrepareJob() {
    JobState& job = State();
    job.allInOne = 0;
    job.sourcePath = m_sourcePath;
    job.destPath = m_destPath;

    FILE* stream = std::fopen(job.sourcePath.c_str(), Kind().sourceMode);
    if (stream == nullptr)
        return CONV_ERR_OPEN_SOURCE;
    job.segments.count = MAX_SEGMENTS;
    job.result = ElfReadSegments(stream, job.segments);
    std::fclose(stream);
    if (job.result != CONV_OK)
        return job.result;

    // The question comes before the job window, which shows once it has been answered.
    if (job.segments.count > 1) {
        CSegmentChoiceDlg choice;
        job.allInOne = static_cast<int>(choice.DoModal());
    }
    CenterWindow();
    return CONV_OK;
}
