/*
 * Holds the panel table and the code that turns one of its command rows into a running job window.
 * Each command row carries an instantiation of RunJob as a plain function pointer, so RunRequest
 * starts a job without knowing its class. CMainDlg takes the ids from the two id functions to bind
 * its controls, then walks the same table to route clicks and drops. A panel control left out of
 * its row is therefore neither bound nor handled.
 */
#include "panels.h"

#include "bin2hex_dlg.h"
#include "elf2bin_dlg.h"
#include "elf2hex_dlg.h"
#include "elf_info_dlg.h"
#include "hex2bin_dlg.h"
#include "hex_info_dlg.h"
#include "resource.h"
#include "swap_dlg.h"

#include <algorithm>
#include <utility>

namespace {

// Makes the job window, hands over what it takes, and runs it; returns its result and detail.
template <class JobWindow> INT_PTR RunJob(Request request, ResultDetail& detail) {
    // The window lives in this frame for the whole modal run, and its inputs are set before
    // DoModal starts it.
    JobWindow job;
    job.m_sourcePath = request.source;
    // A job class without the member drops the branch at compile time, so one template serves
    // conversions and info windows alike. A member that is renamed or made private also fails the
    // test, and its value is then left out without an error.
    if constexpr (requires { job.m_destPath; })
        job.m_destPath = request.dest;
    if constexpr (requires { job.m_baseAddress; })
        job.m_baseAddress = request.baseAddress;
    // Moving passes on the request's reference, so this frame does not keep the source alive
    // beside the job.
    if constexpr (requires { job.m_elfSource; })
        job.m_elfSource = std::move(request.elf);
    const INT_PTR result = job.DoModal();
    // Copied out while the job still exists, and whatever the result was.
    detail = job.Detail();
    return result;
}

// The browse rows hold references to these kinds, so they must live as long as the table. A filter
// is a list of label and pattern pairs split by bars and closed by a double bar.
const FileKind kHexFiles{"Intel HEX Files (*.hex)|*.hex|All Files (*.*)|*.*||", "hex"};
const FileKind kBinFiles{"Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||", "bin"};
const FileKind kElfFiles{"ELF/AXF Files (*.elf;*.axf)|*.elf;*.axf|All Files (*.*)|*.*||", "elf"};

// The extension word a conversion's destination is proposed with: "bin" for ".bin".
const char* ProposedExt(Conversion conversion) {
    // Skips the dot and points into the row's own text, so nothing is allocated.
    return RowOf(conversion).extension + 1;
}

constexpr const char* kBinDestNote =
    "Note: Please specify the path for the BIN file to be generated.";
constexpr const char* kHexDestNote =
    "Note: Please specify the path for the HEX file to be generated.";
constexpr const char* kElfSourceNote = "Note: Please specify the ELF/AXF file to be converted.";
constexpr const char* kElfInfoNote = "Note: Please specify the ELF/AXF file.";

} // namespace

// Made on first use, so that tables of other files may read it at any time.
std::span<const Panel> Panels() {
    // Static storage keeps the returned span valid, along with the row pointers that PathFieldAt
    // hands out. Browse rows that stop after the field get 0 and nullptr, so they propose nothing.
    // In the info rows a destination of 0 makes RunRequest skip the code that uses the null note
    // and conversion.
    static const Panel panels[] = {
        {"ELF2BIN",
         {{IDC_BROWSE_ELF2BIN_SRC, true, kElfFiles, IDC_ELF2BIN_SRC, IDC_ELF2BIN_DST,
           ProposedExt(Conversion::Elf2Bin)},
          {IDC_BROWSE_ELF2BIN_DST, false, kBinFiles, IDC_ELF2BIN_DST}},
         {{IDC_ELF2BIN_CONVERT, 0, IDC_ELF2BIN_SRC, IDC_ELF2BIN_DST, kElfSourceNote, kBinDestNote,
           &RowOf(Conversion::Elf2Bin), RunJob<CElf2BinDlg>},
          {IDC_ELF2BIN_ELFINFO, 0, IDC_ELF2BIN_SRC, 0, kElfInfoNote, nullptr, nullptr,
           RunJob<CElfInfoDlg>}}},
        {"ELF2HEX",
         {{IDC_BROWSE_ELF2HEX_SRC, true, kElfFiles, IDC_ELF2HEX_SRC, IDC_ELF2HEX_DST,
           ProposedExt(Conversion::Elf2Hex)},
          {IDC_BROWSE_ELF2HEX_DST, false, kHexFiles, IDC_ELF2HEX_DST}},
         {{IDC_ELF2HEX_CONVERT, 0, IDC_ELF2HEX_SRC, IDC_ELF2HEX_DST, kElfSourceNote, kHexDestNote,
           &RowOf(Conversion::Elf2Hex), RunJob<CElf2HexDlg>},
          {IDC_ELF2HEX_ELFINFO, 0, IDC_ELF2HEX_SRC, 0, kElfInfoNote, nullptr, nullptr,
           RunJob<CElfInfoDlg>}}},
        {"HEX2BIN",
         {{IDC_BROWSE_HEX2BIN_SRC, true, kHexFiles, IDC_HEX2BIN_SRC, IDC_HEX2BIN_DST,
           ProposedExt(Conversion::Hex2Bin)},
          {IDC_BROWSE_HEX2BIN_DST, false, kBinFiles, IDC_HEX2BIN_DST}},
         {{IDC_HEX2BIN_CONVERT, 0, IDC_HEX2BIN_SRC, IDC_HEX2BIN_DST,
           "Note: Please specify the HEX file to be converted.", kBinDestNote,
           &RowOf(Conversion::Hex2Bin), RunJob<CHex2BinDlg>},
          // Hex Info shares the conversion's source field.
          {IDC_HEXINFO, 0, IDC_HEX2BIN_SRC, 0, "Note: Please specify the HEX file.", nullptr,
           nullptr, RunJob<CHexInfoDlg>}}},
        {"BIN2HEX",
         {{IDC_BROWSE_BIN2HEX_SRC, true, kBinFiles, IDC_BIN2HEX_SRC, IDC_BIN2HEX_DST,
           ProposedExt(Conversion::Bin2Hex)},
          {IDC_BROWSE_BIN2HEX_DST, false, kHexFiles, IDC_BIN2HEX_DST}},
         // The base address is checked before the files, although its field stands above them.
         {{IDC_BIN2HEX_CONVERT, IDC_BASE_ADDR, IDC_BIN2HEX_SRC, IDC_BIN2HEX_DST,
           "Note: Please specify the BIN file to be converted.", kHexDestNote,
           &RowOf(Conversion::Bin2Hex), RunJob<CBin2HexDlg>}}},
        // Source and destination of a swap are both BIN files: no name is proposed.
        {"SWAP ENDINESS",
         {{IDC_BROWSE_SWAP_SRC, true, kBinFiles, IDC_SWAP_SRC},
          {IDC_BROWSE_SWAP_DST, false, kBinFiles, IDC_SWAP_DST}},
         {{IDC_SWAP, 0, IDC_SWAP_SRC, IDC_SWAP_DST,
           "Note: Please specify the BIN file to be swapped.", kBinDestNote,
           &RowOf(Conversion::Swap), RunJob<CSwapDlg>}}},
    };
    return panels;
}

std::vector<int> PanelFieldIds() {
    std::vector<int> ids;
    const auto add = [&ids](int id) {
        // Drops the 0 of an absent field and ids already listed: IDC_ELF2BIN_SRC occurs in two
        // commands and a browse row but is bound once.
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (const Panel& panel : Panels()) {
        for (const RequestCommand& command : panel.commands) {
            add(command.baseField);
            add(command.sourceField);
            add(command.destField);
        }
        for (const BrowseCommand& browse : panel.browse)
            add(browse.field);
    }
    return ids;
}

// Nothing removes duplicates here, so a button id belongs in one row only; OnClick would act on
// just the first match.
std::vector<int> PanelButtonIds() {
    std::vector<int> ids;
    for (const Panel& panel : Panels()) {
        for (const BrowseCommand& browse : panel.browse)
            ids.push_back(browse.button);
        for (const RequestCommand& command : panel.commands)
            ids.push_back(command.button);
    }
    return ids;
}
