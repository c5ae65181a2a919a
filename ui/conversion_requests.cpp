// The command buttons: one request flow over the panel table. A request checks its panel's
// fields in a fixed order, checks the source, asks before an existing destination is
// overwritten, runs the job window modally and shows the message of a result other than 0, with
// where and why below it. The first failed check shows its message and ends the request; the
// fields keep what the user typed.
#include "main_dlg.h"

#include "core/base_address.h"
#include "core/result.h"
#include "core/result_detail.h"
#include "message_box.h"
#include "panels.h"
#include "request_checks.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A failure's message: the code's text, and below it where and why when that is known.
std::string FailureText(ResultCode code, const ResultDetail& detail) {
    const std::string where = DetailText(detail);
    return where.empty() ? ResultMessage(code) : std::string(ResultMessage(code)) + "\n\n" + where;
}

} // namespace

void CMainDlg::RunRequest(const RequestCommand& command) {
    Request request;
    if (command.baseField != 0) {
        const std::string text = Field(command.baseField).GetWindowText();
        if (text.empty()) {
            AfxMessageBox(BASE_ADDRESS_NOTE, MB_OK);
            return;
        }
        if (ParseBaseAddress(text.c_str(), &request.baseAddress) != 0) {
            AfxMessageBox(BASE_ADDRESS_ERROR, MB_OK);
            return;
        }
    }
    request.source = Field(command.sourceField).GetWindowText();
    if (request.source.empty()) {
        AfxMessageBox(command.sourceNote, MB_OK);
        return;
    }
    std::vector<std::string> outputs;
    if (command.destField != 0) {
        request.dest = Field(command.destField).GetWindowText();
        if (request.dest.empty()) {
            AfxMessageBox(command.destNote, MB_OK);
            return;
        }
        // Every file the job may write is checked as the typed destination is: none may be
        // the source, none may be a folder, FIFO or socket (a FIFO would block the job, a folder
        // opens as a file here), and one question covers all that exist.
        const char* multipleExtension =
            command.conversion->engineOpensFiles ? command.conversion->extension : nullptr;
        request.elf = RequestElfSource(request.source, multipleExtension);
        outputs = RequestOutputNames(request.dest, multipleExtension, request.elf.get());
        switch (const OutputProblem problem = CheckOutputs({request.source}, outputs);
                problem.kind) {
        case OutputProblem::Kind::IsSource:
            AfxMessageBox(command.conversion->identicalError, MB_OK);
            return;
        case OutputProblem::Kind::NoFile:
            AfxMessageBox(ResultMessage(CONV_ERR_CREATE_DEST), MB_OK);
            return;
        case OutputProblem::Kind::SameFileTwice:
            AfxMessageBox(
                FailureText(CONV_ERR_CREATE_DEST,
                            {.reason = problem.output + " is the same file as " + problem.other}),
                MB_OK);
            return;
        case OutputProblem::Kind::None:
            break;
        }
    }
    // A source that can't be read is told before any question about the destination.
    ResultDetail detail;
    if (const ResultCode code = CheckSource(request.source, SourceKinds::FilesAndDevices);
        code != CONV_OK) {
        AfxMessageBox(ResultMessage(code), MB_OK);
        return;
    }
    if (!outputs.empty() && std::any_of(outputs.begin(), outputs.end(), DestinationExists) &&
        AfxMessageBox(command.conversion->overwriteQuestion, MB_YESNO) != IDYES)
        return;
    // The job takes the request's reading of the source and lets it go when it ends.
    const INT_PTR result = command.runJob(std::move(request), detail);
    if (result != 0)
        AfxMessageBox(FailureText(ResultCode(result), detail), MB_OK);
}
