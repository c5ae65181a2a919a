// The eight command buttons: one request flow over a table of commands. A request checks its
// panel's fields in a fixed order, asks before an existing destination is overwritten, runs the
// job window modally and shows the message of a result other than 0. The first failed check
// shows its message and ends the request; the fields keep what the user typed.
#include "main_dlg.h"

#include "base_address.h"
#include "bin2hex_dlg.h"
#include "elf2bin_dlg.h"
#include "elf2hex_dlg.h"
#include "elf_info_dlg.h"
#include "hex2bin_dlg.h"
#include "hex_info_dlg.h"
#include "message_box.h"
#include "request_checks.h"
#include "request_texts.h"
#include "resource.h"
#include "result.h"
#include "swap_dlg.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// What a request hands to its job window.
struct Request {
    std::string source;
    std::string dest;
    uint32_t baseAddress = 0;
};

// Makes the job window, hands over what it takes, and runs it; returns its result.
template <class JobWindow> INT_PTR RunJob(const Request& request) {
    JobWindow job;
    job.m_sourcePath = request.source;
    if constexpr (requires { job.m_destPath; })
        job.m_destPath = request.dest;
    if constexpr (requires { job.m_baseAddress; })
        job.m_baseAddress = request.baseAddress;
    return job.DoModal();
}

constexpr const char* kBinDestNote =
    "Note: Please specify the path for the BIN file to be generated.";
constexpr const char* kHexDestNote =
    "Note: Please specify the path for the HEX file to be generated.";
constexpr const char* kElfSourceNote = "Note: Please specify the ELF/AXF file to be converted.";
constexpr const char* kBinOverwrite =
    "The specified BIN file already exists. Do you want to overwrite it?";
constexpr const char* kHexOverwrite =
    "The specified HEX file already exists. Do you want to overwrite it?";

} // namespace

// One command: its fields (destination 0 for the info commands, which check the source alone),
// whether it reads the base address first, its messages, and its job window.
struct RequestCommand {
    bool baseAddress = false;
    int sourceField = 0;
    int destField = 0;
    const char* sourceNote = nullptr;
    const char* destNote = nullptr;
    const char* identicalError = nullptr;
    const char* overwriteQuestion = nullptr;
    // ELF2BIN, ELF2HEX: the extension the numbered names of Multiple mode keep.
    const char* multipleExtension = nullptr;
    INT_PTR (*runJob)(const Request&) = nullptr;
};

namespace {

const RequestCommand kHex2BinConvert{
    .sourceField = IDC_HEX2BIN_SRC,
    .destField = IDC_HEX2BIN_DST,
    .sourceNote = "Note: Please specify the HEX file to be converted.",
    .destNote = kBinDestNote,
    .identicalError = HEX2BIN_IDENTICAL,
    .overwriteQuestion = kBinOverwrite,
    .runJob = RunJob<CHex2BinDlg>,
};
const RequestCommand kBin2HexConvert{
    .baseAddress = true,
    .sourceField = IDC_BIN2HEX_SRC,
    .destField = IDC_BIN2HEX_DST,
    .sourceNote = "Note: Please specify the BIN file to be converted.",
    .destNote = kHexDestNote,
    .identicalError = BIN2HEX_IDENTICAL,
    .overwriteQuestion = kHexOverwrite,
    .runJob = RunJob<CBin2HexDlg>,
};
const RequestCommand kElf2BinConvert{
    .sourceField = IDC_ELF2BIN_SRC,
    .destField = IDC_ELF2BIN_DST,
    .sourceNote = kElfSourceNote,
    .destNote = kBinDestNote,
    .identicalError = ELF2BIN_IDENTICAL,
    .overwriteQuestion = kBinOverwrite,
    .multipleExtension = ".bin",
    .runJob = RunJob<CElf2BinDlg>,
};
const RequestCommand kElf2HexConvert{
    .sourceField = IDC_ELF2HEX_SRC,
    .destField = IDC_ELF2HEX_DST,
    .sourceNote = kElfSourceNote,
    .destNote = kHexDestNote,
    .identicalError = ELF2HEX_IDENTICAL,
    .overwriteQuestion = kHexOverwrite,
    .multipleExtension = ".hex",
    .runJob = RunJob<CElf2HexDlg>,
};
const RequestCommand kSwap{
    .sourceField = IDC_SWAP_SRC,
    .destField = IDC_SWAP_DST,
    .sourceNote = "Note: Please specify the BIN file to be swapped.",
    .destNote = kBinDestNote,
    .identicalError = SWAP_IDENTICAL,
    .overwriteQuestion = kBinOverwrite,
    .runJob = RunJob<CSwapDlg>,
};
// The info commands check their source field alone.
const RequestCommand kElf2BinElfInfo{.sourceField = IDC_ELF2BIN_SRC,
                                     .sourceNote = "Note: Please specify the ELF/AXF file.",
                                     .runJob = RunJob<CElfInfoDlg>};
const RequestCommand kElf2HexElfInfo{.sourceField = IDC_ELF2HEX_SRC,
                                     .sourceNote = "Note: Please specify the ELF/AXF file.",
                                     .runJob = RunJob<CElfInfoDlg>};
const RequestCommand kHexInfo{.sourceField = IDC_HEX2BIN_SRC,
                              .sourceNote = "Note: Please specify the HEX file.",
                              .runJob = RunJob<CHexInfoDlg>};

} // namespace

void CMainDlg::RunRequest(const RequestCommand& command) {
    Request request;
    if (command.baseAddress) {
        const std::string text = Field(IDC_BASE_ADDR).GetWindowText();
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
    if (command.destField != 0) {
        request.dest = Field(command.destField).GetWindowText();
        if (request.dest.empty()) {
            AfxMessageBox(command.destNote, MB_OK);
            return;
        }
        // Every file the job may write is checked as the typed destination is: none may be
        // the source, none may be a folder, FIFO or socket (a FIFO would block the job, a folder
        // opens as a file here), and one question covers all that exist.
        const std::vector<std::string> outputs =
            RequestOutputNames(request.source, request.dest, command.multipleExtension);
        for (const std::string& output : outputs) {
            if (SamePaths(request.source, output)) {
                AfxMessageBox(command.identicalError, MB_OK);
                return;
            }
        }
        for (const std::string& output : outputs) {
            if (NamesNoFile(output)) {
                AfxMessageBox(ResultMessage(CONV_ERR_CREATE_DEST), MB_OK);
                return;
            }
        }
        if (std::any_of(outputs.begin(), outputs.end(), DestinationExists) &&
            AfxMessageBox(command.overwriteQuestion, MB_YESNO) != IDYES)
            return;
    }
    if (NamesNoFile(request.source)) {
        AfxMessageBox(ResultMessage(CONV_ERR_READ_SOURCE), MB_OK);
        return;
    }
    const INT_PTR result = command.runJob(request);
    if (result != 0)
        AfxMessageBox(ResultMessage(ResultCode(result)), MB_OK);
}

void CMainDlg::OnHex2BinConvert() {
    RunRequest(kHex2BinConvert);
}
void CMainDlg::OnBin2HexConvert() {
    RunRequest(kBin2HexConvert);
}
void CMainDlg::OnElf2BinConvert() {
    RunRequest(kElf2BinConvert);
}
void CMainDlg::OnElf2HexConvert() {
    RunRequest(kElf2HexConvert);
}
void CMainDlg::OnElf2BinElfInfo() {
    RunRequest(kElf2BinElfInfo);
}
void CMainDlg::OnElf2HexElfInfo() {
    RunRequest(kElf2HexElfInfo);
}
void CMainDlg::OnHexInfo() {
    RunRequest(kHexInfo);
}
void CMainDlg::OnSwap() {
    RunRequest(kSwap);
}
