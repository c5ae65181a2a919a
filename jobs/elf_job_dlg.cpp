#include "elf_job_dlg.h"

#include "conversions/elf_source.h"
#include "segment_choice_dlg.h"

ResultCode CElfJobDlg::PrepareJob() {
    JobState& job = State();
    job.allInOne = 0;
    job.sourcePath = m_sourcePath;
    job.destPath = m_destPath;

    if (!m_elfSource)
        m_elfSource = std::make_shared<ElfSource>(m_sourcePath);
    job.elfSource = m_elfSource;
    job.segments = m_elfSource->segments();
    // A file without program headers starts its job, which reports it.
    job.result = m_elfSource->result();
    if (job.result != CONV_OK && job.result != CONV_ERR_NO_SEGMENT)
        return job.result;

    // The question comes before the job window, which shows once it has been answered.
    if (job.segments.count > 1) {
        CSegmentChoiceDlg choice;
        job.allInOne = static_cast<int>(choice.DoModal());
    }
    CenterWindow();
    return CONV_OK;
}
