#include "elf_job_dlg.h"

#include "segment_choice_dlg.h"

#include <cstdio>
#include <filesystem>

ResultCode CElfJobDlg::PrepareJob() {
    JobState& job = State();
    job.allInOne = 0;
    job.sourcePath = m_sourcePath;
    job.destPath = m_destPath;

    FILE* stream = std::fopen(job.sourcePath.c_str(), Kind().sourceMode);
    if (stream == nullptr)
        return CONV_ERR_OPEN_SOURCE;
    job.segments.count = MAX_SEGMENTS;
    job.result = ElfReadSegments(stream, job.segments, ElfPlacement::RunAddress, &job.detail);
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
