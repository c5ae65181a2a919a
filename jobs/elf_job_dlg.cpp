#include "elf_job_dlg.h"

#include "conversions/elf_source.h"
#include "segment_choice_dlg.h"

#include <filesystem>

ResultCode CElfJobDlg::PrepareJob() {
    JobState& job = State();
    job.allInOne = 0;
    job.sourcePath = m_sourcePath;
    job.destPath = m_destPath;

    // The window keeps no reading of its own: the job closes the source when it ends.
    std::shared_ptr<ElfSource> source = std::move(m_elfSource);
    if (!source)
        source = std::make_shared<ElfSource>(m_sourcePath);
    job.segments = source->segments();
    job.detail = source->detail();
    // A file without program headers starts its job, which reports it.
    job.result = source->result();
    if (job.result != CONV_OK && job.result != CONV_ERR_NO_SEGMENT)
        return job.result;
    job.elfSource = std::move(source);

    // The question comes before the job window, which shows once it has been answered.
    if (job.segments.count > 1) {
        CSegmentChoiceDlg choice;
        job.allInOne = static_cast<int>(choice.DoModal());
    }
    CenterWindow();
    return CONV_OK;
}

void CElfJobDlg::ShowSuccess() {
    CJobDlg::ShowSuccess();
    if (m_written.size() < 2)
        return;
    const auto nameOf = [](const std::string& path) {
        return std::filesystem::path(path).filename().string();
    };
    m_status.SetWindowText(std::string(Kind().successText) + "\n" + nameOf(m_written.front()) +
                           " to " + nameOf(m_written.back()));
    // The status line takes a second line of the room above the button.
    RECT status;
    m_status.GetWindowRect(&status);
    POINT origin{0, 0};
    ClientToScreen(&origin);
    const int height = status.bottom - status.top;
    m_status.MoveWindow(status.left - origin.x, status.top - origin.y, status.right - status.left,
                        2 * height);
}
