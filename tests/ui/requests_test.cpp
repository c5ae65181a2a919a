// The eight command buttons of the main window with real files and the real job windows: every
// check of every command with its exact message, the checks that are not made after a failed
// one, the overwrite question, the hand-over to the job windows, and the message of a failed job.
#include "app_windows.h"

#include "core/result.h"
#include "main_dlg.h"
#include "panels.h"
#include "request_checks.h"
#include "resource.h"
#include "test_files.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testfiles::Bytes;
namespace fs = std::filesystem;

// A folder the test works in, with a source of each kind and destinations that already exist.
class Workspace {
public:
    // Saves the current folder and then moves into the temporary one, so the cases can use short
    // relative names such as fw.hex. The current folder belongs to the whole process, so two
    // Workspaces alive at once would disturb each other.
    Workspace() : previous_(fs::current_path()) {
        fs::current_path(dir_.path());
        // A small valid HEX file: an upper address record for 0x0800, sixteen data bytes and the
        // end record. Record sums are two's complements: the data bytes 0 to 15 add up to 0x78,
        // the length 0x10 makes 0x88, and 0x100 - 0x88 gives the closing 78.
        testfiles::WriteFile("fw.hex", Text(":020000040800F2\r\n"
                                            ":1000000000010203040506070809"
                                            "0A0B0C0D0E0F78\r\n"
                                            ":00000001FF\r\n"));
        // Eight different bytes, so a swap inside each four-byte word shows in the result. The
        // file is also too short to be an ELF file, and one Elf2Bin case uses it for that.
        testfiles::WriteFile("fw.bin", Bytes{1, 2, 3, 4, 5, 6, 7, 8});
        fs::copy_file(fs::path(MORVANE_ELF_DIR) / "flash-le.elf", "fw.elf");
        // The existing destinations hold the three letters "old", which no conversion here
        // produces, so a test can tell a file that was left alone from one that was replaced.
        testfiles::WriteFile("old.bin", Text("old"));
        testfiles::WriteFile("old.hex", Text("old"));
        // Exists without a seg.bin beside it, so a question about the destination seg.bin can only
        // come from the numbered name.
        testfiles::WriteFile("seg-0.bin", Text("old"));
        // The length, address and type of this record are good hexadecimal; the first character
        // that isn't is the Z in column 10.
        testfiles::WriteFile("bad.hex", Text(":10000000ZZ\r\n"));
        // Paths that name no file: a folder, a FIFO without a writer, a socket.
        fs::create_directory("folder");
        // Opening a FIFO for reading blocks until a writer comes, so a request that opened this
        // one would hang the test rather than fail it.
        EXPECT_EQ(mkfifo("pipe", 0600), 0);
        // Binding a Unix socket to a path creates a file system entry of kind socket. The name is
        // relative because sun_path holds only about a hundred characters, which the full path of
        // a temporary folder could exceed.
        const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{.sun_family = AF_UNIX, .sun_path = "sock"};
        // The whole structure is passed as the length; the rest of sun_path is zero from the
        // initializer, so the name ends after "sock".
        EXPECT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Closing the descriptor doesn't remove the name: the entry stays in the folder as a
        // socket that nobody listens on.
        close(sock);
    }
    // The body runs before the members are destroyed, so the process has already left the
    // temporary folder when dir_ goes away.
    ~Workspace() { fs::current_path(previous_); }

    // Copies the characters without a terminating zero, so the result compares equal to the bytes
    // of a file holding just that text.
    static Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

private:
    // Declared before dir_ and so initialized first; the constructor body changes the folder only
    // after this value is taken.
    fs::path previous_;
    testfiles::TempDir dir_;
};

// One press of one button: what is typed, how the boxes are answered, and everything expected to
// come up.
struct RequestCase {
    const char* name;
    int button;
    // Keyed by control id. A field that isn't listed stays empty, and Request also checks that it
    // is still empty after the press.
    std::map<int, std::string> fields;
    // Answers for the message boxes, in order. A case may hold an answer that should not be
    // needed: a kYes beside a single expected error means that a question asked by mistake would
    // be answered and show up as an extra event.
    std::deque<QMessageBox::StandardButton> answers;
    // The complete sequence in order: "box: " with the text of a message box, "choice" for the
    // segment question, "job: " with the title of a job window, and "ended: " with its final text.
    std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the event recorded for a message box, so that the tables can hold the bare message text.
std::string Box(const std::string& text) {
    return "box: " + text;
}

// Runs the main window with the fields filled, presses the button, and lets the script answer
// what comes up; checks that the request left the fields as they were.
void Request(RequestAnswers& script, int button, const std::map<int, std::string>& fields) {
    CMainDlg dlg;
    // The lambda works on the running window. It captures by reference, which holds because the
    // window's run is over before this function goes on to the captions.
    RunMainWindow(dlg, [&] {
        for (const auto& [id, text] : fields)
            dlg.GetDlgItem(id)->SetWindowText(text);
        // The click runs the whole request before it returns: boxes and job windows come up and
        // are answered inside this call, so the fields can be checked right after it.
        QTest::mouseClick(modal::Control(dlg, button), Qt::LeftButton);
        // Goes through the fields of all panels and not just the typed ones, so a request that
        // wrote into another panel's field would fail here too.
        for (int id : PanelFieldIds()) {
            const auto typed = fields.find(id);
            EXPECT_EQ(dlg.GetDlgItem(id)->GetWindowText(),
                      typed == fields.end() ? "" : typed->second)
                << "field " << id;
        }
        // Ends the run of the main window; without it RunMainWindow would not get back to the
        // caller.
        dlg.EndDialog(0);
    });
    // Checks the caption of the boxes the script saw; a request that brought up no box passes this
    // loop untouched.
    for (const QString& caption : script.boxCaptions)
        EXPECT_EQ(caption.toStdString(), "Morvane");
}

// The same with the boxes answered in order; returns what came up.
std::vector<std::string> Request(int button, const std::map<int, std::string>& fields,
                                 std::deque<QMessageBox::StandardButton> answers = {}) {
    // The script exists before the window is started and outlives it, so its event list is
    // complete when it is returned.
    RequestAnswers script;
    script.answers = std::move(answers);
    Request(script, button, fields);
    return script.events;
}

// Instantiated suites get names with a prefix, such as Hex2Bin/Requests, which keeps them apart
// from the plain TEST(Requests, ...) tests further down.
class Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requests, ShowWhatTheirChecksAndJobsGive) {
    const RequestCase& c = GetParam();
    // A new folder for each case: an overwrite accepted in one case can't change the files that
    // the next one starts from.
    Workspace workspace;
    // Compares the full list, so a second message, a skipped question or an unexpected job window
    // fails the case just as a wrong text does.
    EXPECT_EQ(Request(c.button, c.fields, c.answers), c.events);
}

// The texts of notes and questions are written out here, so a changed wording in the program fails
// the tests. Those shared by several commands are defined once.
const std::string kHexSourceNote = "Note: Please specify the HEX file to be converted.";
const std::string kBinDestNote = "Note: Please specify the path for the BIN file to be generated.";
const std::string kHexDestNote = "Note: Please specify the path for the HEX file to be generated.";
const std::string kBinOverwrite =
    "The specified BIN file already exists. Do you want to overwrite it?";
const std::string kHexOverwrite =
    "The specified HEX file already exists. Do you want to overwrite it?";
const std::string kElfSourceNote = "Note: Please specify the ELF/AXF file to be converted.";
const std::string kBaseNote = "Note: Please specify the base address for conversion.";
const std::string kBaseError = "Error: The specified base address is invalid.";
const auto kYes = QMessageBox::Yes;
const auto kNo = QMessageBox::No;

// These come from ResultMessage and not from a literal, so the tests check which result is
// reported and follow its wording.
const std::string kOpenError = ResultMessage(CONV_ERR_OPEN_SOURCE);
const std::string kHexInvalid = ResultMessage(CONV_ERR_HEX_INVALID);
const std::string kElfInvalid = ResultMessage(CONV_ERR_ELF_INVALID);
// Columns count from 1 with the colon: in ":10000000ZZ" the colon is column 1, the length 2 and 3,
// the address 4 to 7, the type 8 and 9, and so the first Z is column 10.
const std::string kBadHexReason = "bad character 'Z' in column 10";

// The order of checks is source empty, destination empty, same file, source can't be opened,
// destination exists. A single blank counts as filled, so that case gets the note about the
// destination. A source that can't be opened never reaches a job window, while a malformed one
// does and fails there, after the job event. The case with FW.HEX needs a case-sensitive file
// system.
INSTANTIATE_TEST_SUITE_P(
    Hex2Bin, Requests,
    ::testing::Values(
        RequestCase{"BothEmpty", IDC_HEX2BIN_CONVERT, {}, {}, {Box(kHexSourceNote)}},
        RequestCase{"DestEmpty",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "fw.hex"}},
                    {},
                    {Box(kBinDestNote)}},
        RequestCase{"OnlyDestFilled",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_DST, "old.bin"}},
                    {},
                    {Box(kHexSourceNote)}},
        RequestCase{"Identical",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "fw.hex"}, {IDC_HEX2BIN_DST, "fw.hex"}},
                    {},
                    {Box("Error: The specified paths for HEX file and BIN file are identical.")}},
        RequestCase{"NamesDifferingInCaseAreTwoFiles",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "fw.hex"}, {IDC_HEX2BIN_DST, "FW.HEX"}},
                    {},
                    {"job: HEX2BIN", "ended: Converted HEX to BIN successfully."}},
        RequestCase{"ABlankIsFilled",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, " "}},
                    {},
                    {Box(kBinDestNote)}},
        RequestCase{"OverwriteNo",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "fw.hex"}, {IDC_HEX2BIN_DST, "old.bin"}},
                    {kNo},
                    {Box(kBinOverwrite)}},
        RequestCase{
            "OverwriteYes",
            IDC_HEX2BIN_CONVERT,
            {{IDC_HEX2BIN_SRC, "fw.hex"}, {IDC_HEX2BIN_DST, "old.bin"}},
            {kYes},
            {Box(kBinOverwrite), "job: HEX2BIN", "ended: Converted HEX to BIN successfully."}},
        RequestCase{"NewDestination",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "fw.hex"}, {IDC_HEX2BIN_DST, "new.bin"}},
                    {},
                    {"job: HEX2BIN", "ended: Converted HEX to BIN successfully."}},
        RequestCase{"MissingSourceFailsOnce",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "none.hex"}, {IDC_HEX2BIN_DST, "new.bin"}},
                    {},
                    {Box(kOpenError)}},
        RequestCase{"MissingSourceBeforeTheQuestion",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "none.hex"}, {IDC_HEX2BIN_DST, "old.bin"}},
                    {kYes},
                    {Box(kOpenError)}},
        // The fixed text first, then the line and the reason morvane-cli prints.
        RequestCase{"InvalidSourceFailsOnce",
                    IDC_HEX2BIN_CONVERT,
                    {{IDC_HEX2BIN_SRC, "bad.hex"}, {IDC_HEX2BIN_DST, "new.bin"}},
                    {},
                    {"job: HEX2BIN", Box(kHexInvalid + "\n\nline 1: " + kBadHexReason)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The base address is checked before both paths, so an entirely empty panel gives only that note.
// "FF" is refused, as hexadecimal letters need the 0x prefix, and so is "0x" without digits. "0",
// "1000" and "0x8000000" pass, as these cases get on to the checks of the files.
INSTANTIATE_TEST_SUITE_P(
    Bin2Hex, Requests,
    ::testing::Values(
        RequestCase{
            "AllEmptyAsksForTheBaseAddressOnly", IDC_BIN2HEX_CONVERT, {}, {}, {Box(kBaseNote)}},
        RequestCase{"BaseAddressBeforeFiles",
                    IDC_BIN2HEX_CONVERT,
                    {{IDC_BIN2HEX_SRC, "fw.bin"}, {IDC_BIN2HEX_DST, "new.hex"}},
                    {},
                    {Box(kBaseNote)}},
        RequestCase{"InvalidBaseAddressWithEmptyFiles",
                    IDC_BIN2HEX_CONVERT,
                    {{IDC_BASE_ADDR, "FF"}},
                    {},
                    {Box(kBaseError)}},
        RequestCase{"PrefixWithoutDigits",
                    IDC_BIN2HEX_CONVERT,
                    {{IDC_BASE_ADDR, "0x"}, {IDC_BIN2HEX_SRC, "fw.bin"}},
                    {},
                    {Box(kBaseError)}},
        RequestCase{"SourceEmpty",
                    IDC_BIN2HEX_CONVERT,
                    {{IDC_BASE_ADDR, "0x8000000"}},
                    {},
                    {Box("Note: Please specify the BIN file to be converted.")}},
        RequestCase{"DestEmpty",
                    IDC_BIN2HEX_CONVERT,
                    {{IDC_BASE_ADDR, "0x8000000"}, {IDC_BIN2HEX_SRC, "fw.bin"}},
                    {},
                    {Box(kHexDestNote)}},
        RequestCase{
            "Identical",
            IDC_BIN2HEX_CONVERT,
            {{IDC_BASE_ADDR, "0"}, {IDC_BIN2HEX_SRC, "fw.bin"}, {IDC_BIN2HEX_DST, "fw.bin"}},
            {},
            {Box("Error: The specified paths for BIN file and HEX file are identical.")}},
        RequestCase{"OverwriteNo",
                    IDC_BIN2HEX_CONVERT,
                    {{IDC_BASE_ADDR, "0x8000000"},
                     {IDC_BIN2HEX_SRC, "fw.bin"},
                     {IDC_BIN2HEX_DST, "old.hex"}},
                    {kNo},
                    {Box(kHexOverwrite)}},
        RequestCase{
            "OverwriteYes",
            IDC_BIN2HEX_CONVERT,
            {{IDC_BASE_ADDR, "0x8000000"},
             {IDC_BIN2HEX_SRC, "fw.bin"},
             {IDC_BIN2HEX_DST, "old.hex"}},
            {kYes},
            {Box(kHexOverwrite), "job: BIN2HEX", "ended: Converted BIN to HEX successfully."}},
        RequestCase{
            "MissingSourceFailsOnce",
            IDC_BIN2HEX_CONVERT,
            {{IDC_BASE_ADDR, "1000"}, {IDC_BIN2HEX_SRC, "none.bin"}, {IDC_BIN2HEX_DST, "new.hex"}},
            {},
            {Box(kOpenError)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ELF file has two segments to write, so after the checks the segment choice comes up, and
// then the job writes numbered files: new.bin becomes new-0.bin and new-1.bin. The question
// depends on the typed name as well as the numbered ones: old.bin exists without old-0.bin,
// seg-0.bin without seg.bin, and both bring it. The eight bytes of fw.bin fail before the choice
// or a job window appears.
INSTANTIATE_TEST_SUITE_P(
    Elf2Bin, Requests,
    ::testing::Values(
        RequestCase{"SourceEmpty",
                    IDC_ELF2BIN_CONVERT,
                    {{IDC_ELF2BIN_DST, "new.bin"}},
                    {},
                    {Box(kElfSourceNote)}},
        RequestCase{"DestEmpty",
                    IDC_ELF2BIN_CONVERT,
                    {{IDC_ELF2BIN_SRC, "fw.elf"}},
                    {},
                    {Box(kBinDestNote)}},
        RequestCase{
            "Identical",
            IDC_ELF2BIN_CONVERT,
            {{IDC_ELF2BIN_SRC, "fw.elf"}, {IDC_ELF2BIN_DST, "fw.elf"}},
            {},
            {Box("Error: The specified paths for ELF/AXF file and BIN file are identical.")}},
        RequestCase{"OverwriteNo",
                    IDC_ELF2BIN_CONVERT,
                    {{IDC_ELF2BIN_SRC, "fw.elf"}, {IDC_ELF2BIN_DST, "old.bin"}},
                    {kNo},
                    {Box(kBinOverwrite)}},
        RequestCase{"OverwriteYesAsksForTheSegments",
                    IDC_ELF2BIN_CONVERT,
                    {{IDC_ELF2BIN_SRC, "fw.elf"}, {IDC_ELF2BIN_DST, "old.bin"}},
                    {kYes},
                    {Box(kBinOverwrite), "choice", "job: ELF2BIN",
                     "ended: Converted ELF/AXF to BIN successfully.\nold-0.bin to old-1.bin"}},
        RequestCase{"AnExistingNumberedNameBringsTheQuestion",
                    IDC_ELF2BIN_CONVERT,
                    {{IDC_ELF2BIN_SRC, "fw.elf"}, {IDC_ELF2BIN_DST, "seg.bin"}},
                    {kNo},
                    {Box(kBinOverwrite)}},
        RequestCase{"NewNumberedNamesBringNoQuestion",
                    IDC_ELF2BIN_CONVERT,
                    {{IDC_ELF2BIN_SRC, "fw.elf"}, {IDC_ELF2BIN_DST, "new.bin"}},
                    {},
                    {"choice", "job: ELF2BIN",
                     "ended: Converted ELF/AXF to BIN successfully.\nnew-0.bin to new-1.bin"}},
        RequestCase{"InvalidSourceFailsOnce",
                    IDC_ELF2BIN_CONVERT,
                    {{IDC_ELF2BIN_SRC, "fw.bin"}, {IDC_ELF2BIN_DST, "new.bin"}},
                    {},
                    {Box(kElfInvalid + "\n\nshorter than an ELF header")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same checks as for Elf2Bin, on the fields of the other ELF panel and with the HEX texts. A
// source that can't be opened is reported before the segment choice, so no "choice" event precedes
// that box.
INSTANTIATE_TEST_SUITE_P(
    Elf2Hex, Requests,
    ::testing::Values(
        RequestCase{"SourceEmpty",
                    IDC_ELF2HEX_CONVERT,
                    {{IDC_ELF2HEX_DST, "new.hex"}},
                    {},
                    {Box(kElfSourceNote)}},
        RequestCase{"DestEmpty",
                    IDC_ELF2HEX_CONVERT,
                    {{IDC_ELF2HEX_SRC, "fw.elf"}},
                    {},
                    {Box(kHexDestNote)}},
        RequestCase{
            "Identical",
            IDC_ELF2HEX_CONVERT,
            {{IDC_ELF2HEX_SRC, "fw.elf"}, {IDC_ELF2HEX_DST, "fw.elf"}},
            {},
            {Box("Error: The specified paths for ELF/AXF file and HEX file are identical.")}},
        RequestCase{"OverwriteNo",
                    IDC_ELF2HEX_CONVERT,
                    {{IDC_ELF2HEX_SRC, "fw.elf"}, {IDC_ELF2HEX_DST, "old.hex"}},
                    {kNo},
                    {Box(kHexOverwrite)}},
        RequestCase{"NewDestination",
                    IDC_ELF2HEX_CONVERT,
                    {{IDC_ELF2HEX_SRC, "fw.elf"}, {IDC_ELF2HEX_DST, "new.hex"}},
                    {},
                    {"choice", "job: ELF2HEX",
                     "ended: Converted ELF/AXF to HEX successfully.\nnew-0.hex to new-1.hex"}},
        RequestCase{"MissingSourceFailsOnce",
                    IDC_ELF2HEX_CONVERT,
                    {{IDC_ELF2HEX_SRC, "none.elf"}, {IDC_ELF2HEX_DST, "new.hex"}},
                    {},
                    {Box(kOpenError)}},
        RequestCase{"MissingSourceBeforeTheQuestion",
                    IDC_ELF2HEX_CONVERT,
                    {{IDC_ELF2HEX_SRC, "none.elf"}, {IDC_ELF2HEX_DST, "old.hex"}},
                    {kYes},
                    {Box(kOpenError)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Swap has a source note and an identical-paths error of its own, but shares the destination note
// and the overwrite question with the commands that write BIN files. Events are compared letter
// for letter, so the job title and the final text must stay exactly as the window shows them.
INSTANTIATE_TEST_SUITE_P(
    Swap, Requests,
    ::testing::Values(
        RequestCase{"SourceEmpty",
                    IDC_SWAP,
                    {{IDC_SWAP_DST, "new.bin"}},
                    {},
                    {Box("Note: Please specify the BIN file to be swapped.")}},
        RequestCase{"DestEmpty", IDC_SWAP, {{IDC_SWAP_SRC, "fw.bin"}}, {}, {Box(kBinDestNote)}},
        RequestCase{"Identical",
                    IDC_SWAP,
                    {{IDC_SWAP_SRC, "fw.bin"}, {IDC_SWAP_DST, "fw.bin"}},
                    {},
                    {Box("Error: The specified paths for the src BIN file and ds BIN file are "
                         "identical.")}},
        RequestCase{"OverwriteNo",
                    IDC_SWAP,
                    {{IDC_SWAP_SRC, "fw.bin"}, {IDC_SWAP_DST, "old.bin"}},
                    {kNo},
                    {Box(kBinOverwrite)}},
        RequestCase{
            "OverwriteYes",
            IDC_SWAP,
            {{IDC_SWAP_SRC, "fw.bin"}, {IDC_SWAP_DST, "old.bin"}},
            {kYes},
            {Box(kBinOverwrite), "job: Swap Endiness", "ended: Swapped endiness successfully."}},
        RequestCase{"MissingSourceFailsOnce",
                    IDC_SWAP,
                    {{IDC_SWAP_SRC, "none.bin"}, {IDC_SWAP_DST, "new.bin"}},
                    {},
                    {Box(kOpenError)}},
        RequestCase{"MissingSourceBeforeTheQuestion",
                    IDC_SWAP,
                    {{IDC_SWAP_SRC, "none.bin"}, {IDC_SWAP_DST, "old.bin"}},
                    {kYes},
                    {Box(kOpenError)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The info commands check their source field alone: no destination, no comparison, no probe.
INSTANTIATE_TEST_SUITE_P(
    Info, Requests,
    ::testing::Values(RequestCase{"HexInfoEmpty",
                                  IDC_HEXINFO,
                                  {{IDC_HEX2BIN_DST, "old.bin"}},
                                  {},
                                  {Box("Note: Please specify the HEX file.")}},
                      RequestCase{"HexInfoIgnoresTheDestination",
                                  IDC_HEXINFO,
                                  {{IDC_HEX2BIN_SRC, "fw.hex"}, {IDC_HEX2BIN_DST, "fw.hex"}},
                                  {},
                                  {"job: HEXINFO", "ended: Extracting HEX information ..."}},
                      RequestCase{"HexInfoOfAMissingFile",
                                  IDC_HEXINFO,
                                  {{IDC_HEX2BIN_SRC, "none.hex"}},
                                  {},
                                  {Box(kOpenError)}},
                      RequestCase{"ElfInfoTopEmpty",
                                  IDC_ELF2BIN_ELFINFO,
                                  {{IDC_ELF2HEX_SRC, "fw.elf"}},
                                  {},
                                  {Box("Note: Please specify the ELF/AXF file.")}},
                      RequestCase{"ElfInfoTopUsesItsOwnPanel",
                                  IDC_ELF2BIN_ELFINFO,
                                  {{IDC_ELF2BIN_SRC, "fw.elf"}, {IDC_ELF2BIN_DST, "old.bin"}},
                                  {},
                                  {"job: ELFINFO", "ended: Extracted information successfully!"}},
                      RequestCase{"ElfInfoSecondEmpty",
                                  IDC_ELF2HEX_ELFINFO,
                                  {{IDC_ELF2BIN_SRC, "fw.elf"}},
                                  {},
                                  {Box("Note: Please specify the ELF/AXF file.")}},
                      RequestCase{"ElfInfoSecondUsesItsOwnPanel",
                                  IDC_ELF2HEX_ELFINFO,
                                  {{IDC_ELF2HEX_SRC, "fw.elf"}, {IDC_ELF2HEX_DST, "fw.elf"}},
                                  {},
                                  {"job: ELFINFO", "ended: Extracted information successfully!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Folders, FIFOs and sockets are refused by kind before any job opens them: a source before the
// overwrite question, as a source that can't be opened is, a destination too. The
// destination that exists is left as it was, and a FIFO never blocks the request.
struct KindCommand {
    const char* name;
    int button;
    int sourceField, destField; // destField 0: an info command
    // Null for the info commands, as is the existing destination below; the test must leave its
    // loop step before it uses either of them.
    const char* source;         // a source that can be read
    const char* existing;       // a destination that exists
    std::string overwrite;
};

void PrintTo(const KindCommand& c, std::ostream* os) {
    *os << c.name;
}

// Its parameter is a command and not a single request: the test makes all the requests for that
// command itself.
class FileKinds : public ::testing::TestWithParam<KindCommand> {};

TEST_P(FileKinds, AreRefusedBeforeAnythingIsOpened) {
    const KindCommand& c = GetParam();
    const std::string readError = ResultMessage(CONV_ERR_READ_SOURCE);
    const std::string createError = ResultMessage(CONV_ERR_CREATE_DEST);
    // Each kind is tried first as the source and then, for commands that write a file, as the
    // destination.
    for (const char* kind : {"folder", "pipe", "sock"}) {
        // Names the kind in the failure messages, as the same expectations run three times.
        SCOPED_TRACE(kind);
        Workspace workspace;
        // An info command has no destination, so the refused source is all there is to check.
        // Going on would hand a null name to ReadFile.
        if (c.destField == 0) {
            EXPECT_EQ(Request(c.button, {{c.sourceField, kind}}),
                      std::vector<std::string>{Box(readError)});
            continue;
        }
        const Bytes before = testfiles::ReadFile(c.existing);
        // The base address is filled for every command because Bin2Hex would otherwise stop at its
        // note; the others don't look at it. The answer Yes is there so that a question asked too
        // early would be accepted and show up in the events.
        EXPECT_EQ(Request(c.button,
                          {{IDC_BASE_ADDR, "0"}, {c.sourceField, kind}, {c.destField, c.existing}},
                          {kYes}),
                  std::vector<std::string>{Box(readError)})
            << "the source's message comes before any question";
        EXPECT_EQ(testfiles::ReadFile(c.existing), before) << "the destination is left whole";
        // The same source with a destination that doesn't exist, which would reveal a request that
        // creates its output before it looks at the source.
        EXPECT_EQ(
            Request(c.button, {{IDC_BASE_ADDR, "0"}, {c.sourceField, kind}, {c.destField, "new"}}),
            std::vector<std::string>{Box(readError)});
        EXPECT_FALSE(fs::exists("new")) << "no destination is created";
        // Now the source is good and the destination is of the wrong kind. The path exists, yet
        // the error must come in place of the question, since agreeing to overwrite it could not
        // help.
        EXPECT_EQ(Request(c.button,
                          {{IDC_BASE_ADDR, "0"}, {c.sourceField, c.source}, {c.destField, kind}}),
                  std::vector<std::string>{Box(createError)})
            << "no overwrite question";
    }
}

// Covers all eight buttons. The three info commands pass 0 as the destination field, which selects
// the short branch of the test.
INSTANTIATE_TEST_SUITE_P(
    Commands, FileKinds,
    ::testing::Values(KindCommand{"Hex2Bin", IDC_HEX2BIN_CONVERT, IDC_HEX2BIN_SRC, IDC_HEX2BIN_DST,
                                  "fw.hex", "old.bin", kBinOverwrite},
                      KindCommand{"Bin2Hex", IDC_BIN2HEX_CONVERT, IDC_BIN2HEX_SRC, IDC_BIN2HEX_DST,
                                  "fw.bin", "old.hex", kHexOverwrite},
                      KindCommand{"Elf2Bin", IDC_ELF2BIN_CONVERT, IDC_ELF2BIN_SRC, IDC_ELF2BIN_DST,
                                  "fw.elf", "old.bin", kBinOverwrite},
                      KindCommand{"Elf2Hex", IDC_ELF2HEX_CONVERT, IDC_ELF2HEX_SRC, IDC_ELF2HEX_DST,
                                  "fw.elf", "old.hex", kHexOverwrite},
                      KindCommand{"Swap", IDC_SWAP, IDC_SWAP_SRC, IDC_SWAP_DST, "fw.bin", "old.bin",
                                  kBinOverwrite},
                      KindCommand{"HexInfo", IDC_HEXINFO, IDC_HEX2BIN_SRC, 0, nullptr, nullptr, ""},
                      KindCommand{"ElfInfoTop", IDC_ELF2BIN_ELFINFO, IDC_ELF2BIN_SRC, 0, nullptr,
                                  nullptr, ""},
                      KindCommand{"ElfInfoSecond", IDC_ELF2HEX_ELFINFO, IDC_ELF2HEX_SRC, 0, nullptr,
                                  nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A swap from a character device reads until it is stopped: devices pass the kind check.
TEST(FileKinds, NamesNoFileByKind) {
    Workspace workspace;
    // The two links show that the kind is taken from the target: the link to the folder is refused
    // and the link to fw.bin is not.
    fs::create_directory_symlink("folder", "folder-link");
    fs::create_symlink("fw.bin", "file-link");
    // A path that doesn't exist is not refused here, even below a folder that doesn't exist: a new
    // destination has to pass, and a source that isn't there gets its own message when it can't be
    // opened.
    const struct {
        const char* path;
        bool refused;
    } cases[] = {
        {"folder", true},      {"folder-link", true}, {"pipe", true},       {"sock", true},
        {"/", true},           {"fw.bin", false},     {"file-link", false}, {"none.bin", false},
        {"none/x.bin", false}, {"/dev/zero", false},  {"/dev/null", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesNoFile(c.path), c.refused) << c.path;
}

TEST(Requests, QuestionHasYesAndNoAndNotesHaveOk) {
    Workspace workspace;
    {
        // The block ends the first script before the second is made, so there is one script at a
        // time.
        RequestAnswers question;
        question.answers = {kNo};
        Request(question, IDC_HEX2BIN_CONVERT,
                {{IDC_HEX2BIN_SRC, "fw.hex"}, {IDC_HEX2BIN_DST, "old.bin"}});
        // An assertion and not an expectation, because the next line reads element 0 and must not
        // run on an empty list.
        ASSERT_EQ(question.boxButtons.size(), 1u);
        EXPECT_EQ(question.boxButtons[0], QMessageBox::Yes | QMessageBox::No);
    }
    RequestAnswers note;
    Request(note, IDC_HEX2BIN_CONVERT, {});
    ASSERT_EQ(note.boxButtons.size(), 1u);
    // The conversion gives both sides the same flag type; the question above gets it from
    // combining two buttons.
    EXPECT_EQ(note.boxButtons[0], QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Both requests use one workspace, so the first check also proves that the second request starts
// from the untouched file. The swap reverses each group of four bytes: 1 2 3 4 5 6 7 8 becomes 4 3
// 2 1 8 7 6 5.
TEST(Requests, NoToTheQuestionLeavesTheDestinationAndYesReplacesIt) {
    Workspace workspace;
    Request(IDC_SWAP, {{IDC_SWAP_SRC, "fw.bin"}, {IDC_SWAP_DST, "old.bin"}}, {kNo});
    EXPECT_EQ(testfiles::ReadFile("old.bin"), Workspace::Text("old"));
    Request(IDC_SWAP, {{IDC_SWAP_SRC, "fw.bin"}, {IDC_SWAP_DST, "old.bin"}}, {kYes});
    EXPECT_EQ(testfiles::ReadFile("old.bin"), (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
}

// Multiple mode writes out-0 and out-1 beside out: those names are checked as the typed one is.
// The source among them is refused and stays whole; a FIFO among them is refused before the job
// could block on it, and so are two of them that are one file; one question covers those that
// exist, and No writes nothing.
TEST(Requests, NumberedNamesAreCheckedBeforeTheJob) {
    // One workspace serves both panels; their names don't collide because each one is built with
    // the panel's extension.
    Workspace workspace;
    struct Panel {
        int button, source, dest;
        const char* extension;
        std::string identical, overwrite;
    } const panels[] = {
        {IDC_ELF2BIN_CONVERT, IDC_ELF2BIN_SRC, IDC_ELF2BIN_DST, ".bin",
         "Error: The specified paths for ELF/AXF file and BIN file are identical.", kBinOverwrite},
        {IDC_ELF2HEX_CONVERT, IDC_ELF2HEX_SRC, IDC_ELF2HEX_DST, ".hex",
         "Error: The specified paths for ELF/AXF file and HEX file are identical.", kHexOverwrite},
    };
    for (const Panel& panel : panels) {
        const std::string ext = panel.extension;
        // The source itself is called out-1, so the destination "out" looks harmless as typed and
        // only the derived name out-1 meets the source.
        fs::copy_file("fw.elf", "out-1" + ext);
        const Bytes source = testfiles::ReadFile("out-1" + ext);
        EXPECT_EQ(Request(panel.button, {{panel.source, "out-1" + ext}, {panel.dest, "out" + ext}}),
                  std::vector<std::string>{Box(panel.identical)});
        EXPECT_EQ(testfiles::ReadFile("out-1" + ext), source);
        // Neither the first numbered file nor the typed one may appear: the refusal has to come
        // before the first write and not when the job reaches out-1.
        EXPECT_FALSE(fs::exists("out-0" + ext));
        EXPECT_FALSE(fs::exists("out" + ext));

        // Only the second name is a FIFO, so a check of the first numbered name alone would let
        // the job start and block. The test stops if the FIFO can't be made, as the request would
        // then go on to a segment choice.
        ASSERT_EQ(mkfifo(("fifo-1" + ext).c_str(), 0600), 0);
        EXPECT_EQ(Request(panel.button, {{panel.source, "fw.elf"}, {panel.dest, "fifo" + ext}}),
                  std::vector<std::string>{Box(ResultMessage(CONV_ERR_CREATE_DEST))});
        EXPECT_FALSE(fs::exists("fifo-0" + ext));

        // Numbered names that are one file through a link: refused before any question.
        testfiles::WriteFile("ln-0" + ext, Workspace::Text("old"));
        // The target is relative to the folder of the link, so ln-1 leads to ln-0 beside it.
        // Writing both would leave only the last segment in the one file.
        fs::create_symlink("ln-0" + ext, "ln-1" + ext);
        // The box holds the fixed message, an empty line and then the reason, which names the
        // later file first. No answer is supplied, as no question is expected although both names
        // exist.
        EXPECT_EQ(Request(panel.button, {{panel.source, "fw.elf"}, {panel.dest, "ln" + ext}}),
                  std::vector<std::string>{Box(ResultMessage(CONV_ERR_CREATE_DEST) +
                                               std::string("\n\nln-1") + ext +
                                               " is the same file as ln-0" + ext)});
        EXPECT_EQ(testfiles::ReadFile("ln-0" + ext), Workspace::Text("old"));

        // An existing numbered file: No leaves it and writes nothing else.
        testfiles::WriteFile("fw-1" + ext, Workspace::Text("old"));
        // The typed names fw.bin and fw.hex exist in the workspace as well as the numbered fw-1,
        // and still only one question comes.
        EXPECT_EQ(
            Request(panel.button, {{panel.source, "fw.elf"}, {panel.dest, "fw" + ext}}, {kNo}),
            std::vector<std::string>{Box(panel.overwrite)});
        EXPECT_EQ(testfiles::ReadFile("fw-1" + ext), Workspace::Text("old"));
        EXPECT_FALSE(fs::exists("fw-0" + ext));
        // Yes: the job writes both numbered files.
        const auto events =
            Request(panel.button, {{panel.source, "fw.elf"}, {panel.dest, "fw" + ext}}, {kYes});
        // Guards front() below, which is undefined on an empty list. Just the first event is
        // compared here; the tables above cover the choice and the job's final text.
        ASSERT_GE(events.size(), 1u);
        EXPECT_EQ(events.front(), Box(panel.overwrite));
        // Any content other than "old" shows that the job replaced the file; the bytes of the
        // segments are not checked here.
        EXPECT_NE(testfiles::ReadFile("fw-1" + ext), Workspace::Text("old"));
        EXPECT_TRUE(fs::exists("fw-0" + ext));
    }
}

// A destination the user may not read still exists: the question comes. The file has no
// permission bits at all (root reads it anyway, so only a user's run can tell the old probe).
TEST(Requests, AnUnreadableDestinationStillBringsTheQuestion) {
    Workspace workspace;
    // Removes all permissions from the file itself. Finding it in the folder needs none of them,
    // while opening it for reading fails for an ordinary user, so an existence check made by
    // opening it would report it as absent.
    chmod("old.bin", 0);
    // Asks the check directly first and then through the button, so a failure shows which of the
    // two is at fault.
    EXPECT_TRUE(DestinationExists("old.bin"));
    EXPECT_EQ(Request(IDC_SWAP, {{IDC_SWAP_SRC, "fw.bin"}, {IDC_SWAP_DST, "old.bin"}}, {kNo}),
              std::vector<std::string>{Box(kBinOverwrite)});
    EXPECT_FALSE(DestinationExists("none.bin"));
}

// Traces the address into the output: 0x8000000 has the upper half 0x0800, which gives the first
// record, and the lower half 0000 becomes the address of the data record. Its sum is 8 for the
// length plus 36 for the bytes 1 to 8, 0x2C in all, so the record ends in D4.
TEST(Requests, BaseAddressIsHandedToTheJob) {
    Workspace workspace;
    Request(
        IDC_BIN2HEX_CONVERT,
        {{IDC_BASE_ADDR, "0x8000000"}, {IDC_BIN2HEX_SRC, "fw.bin"}, {IDC_BIN2HEX_DST, "new.hex"}});
    EXPECT_EQ(testfiles::ReadText("new.hex"), ":020000040800F2\r\n"
                                              ":080000000102030405060708D4\r\n"
                                              ":00000001FF\r\n");
}

// Counts the entries of the process's own descriptor folder, which Linux provides. Walking the
// folder opens a descriptor that is counted too, so the number is only good for comparing with
// another call.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(Requests, TheProbeLeavesNoFileOpen) {
    Workspace workspace;
    // Taken before the window exists, for comparison with the count after its run.
    const int before = OpenDescriptors();
    // Stays 0 if the question never appears, and the comparison with the count of the open window
    // then fails.
    int whileAsked = 0;
    CMainDlg dlg;
    // Handles the box directly and not through RequestAnswers, because the count has to be taken
    // while the question is on the screen. It is set up before the run, as the click further down
    // doesn't return until the box is closed.
    modal::WhenActive(
        "Morvane",
        [&](QWidget* box) {
            whileAsked = OpenDescriptors();
            QTest::mouseClick(qobject_cast<QMessageBox*>(box)->button(kNo), Qt::LeftButton);
        },
        true);
    RunMainWindow(dlg, [&] {
        dlg.GetDlgItem(IDC_HEX2BIN_DST)->SetWindowText("old.bin");
        dlg.GetDlgItem(IDC_HEX2BIN_SRC)->SetWindowText("fw.hex");
        // The baseline with the window open, since showing it may open descriptors of its own.
        // Comparing with the earlier count would mix those up with the probe's.
        const int shown = OpenDescriptors();
        QTest::mouseClick(modal::Control(dlg, IDC_HEX2BIN_CONVERT), Qt::LeftButton);
        EXPECT_EQ(whileAsked, shown) << "the probe's file is closed before the question";
        // After No nothing may be left open either: the request has ended and the count is back at
        // the baseline.
        EXPECT_EQ(OpenDescriptors(), shown);
        dlg.EndDialog(0);
    });
    EXPECT_EQ(OpenDescriptors(), before);
}

// The same file named in another form is the same file: the request refuses it and the source
// stays whole.
struct SameFileCase {
    const char* name;
    int button;
    // Both belong to one panel, that of the button; the test types the two names there and fills
    // the base address besides.
    int sourceField, destField;
    const char* source;
    std::string dest; // relative to the workspace; "@" stands for its absolute path
    std::string error;
};

void PrintTo(const SameFileCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case types two different texts for one file, so comparing the texts alone would let every
// one of them through.
class SameFile : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFile, IsRefusedAndTheSourceStaysWhole) {
    const SameFileCase& c = GetParam();
    Workspace workspace;
    // Must exist for "sub/../fw.bin" to work: the system looks up sub before it goes back up, and
    // without the folder the path would name nothing.
    fs::create_directory("sub");
    // The links point to the sources by relative names and lie in the same folder, so they work
    // both as a destination and, for link.hex, as the source.
    fs::create_symlink("fw.bin", "link.bin");
    fs::create_symlink("fw.hex", "link.hex");
    std::string dest = c.dest;
    // The full path is known only at run time, as the folder is temporary: "@fw.hex" becomes the
    // current folder joined with fw.hex.
    if (dest.starts_with('@'))
        dest = (fs::current_path() / dest.substr(1)).string();
    const Bytes before = testfiles::ReadFile(c.source);
    // The base address is needed by the Bin2Hex cases alone. No answers are given: the destination
    // exists in all these cases, but the error has to come before the overwrite question.
    const auto events =
        Request(c.button, {{IDC_BASE_ADDR, "0"}, {c.sourceField, c.source}, {c.destField, dest}});
    EXPECT_EQ(events, std::vector<std::string>{Box(c.error)});
    // Reading follows links, so for the case whose source is link.hex this compares the content of
    // fw.hex, the file that would have been overwritten.
    EXPECT_EQ(testfiles::ReadFile(c.source), before);
}

// The texts name the source first and then the destination, so the HEX to BIN and BIN to HEX
// errors differ only in that order.
const std::string kHex2BinSame =
    "Error: The specified paths for HEX file and BIN file are identical.";
const std::string kBin2HexSame =
    "Error: The specified paths for BIN file and HEX file are identical.";
const std::string kSwapSame =
    "Error: The specified paths for the src BIN file and ds BIN file are identical.";

// Covers an absolute path, a leading "./", a way through a subfolder, and links in both
// directions: the destination is a link to the source, or the source is a link to the destination.
INSTANTIATE_TEST_SUITE_P(
    Forms, SameFile,
    ::testing::Values(SameFileCase{"Hex2BinAbsolute", IDC_HEX2BIN_CONVERT, IDC_HEX2BIN_SRC,
                                   IDC_HEX2BIN_DST, "fw.hex", "@fw.hex", kHex2BinSame},
                      SameFileCase{"Hex2BinDotSlash", IDC_HEX2BIN_CONVERT, IDC_HEX2BIN_SRC,
                                   IDC_HEX2BIN_DST, "fw.hex", "./fw.hex", kHex2BinSame},
                      SameFileCase{"Bin2HexDotDot", IDC_BIN2HEX_CONVERT, IDC_BIN2HEX_SRC,
                                   IDC_BIN2HEX_DST, "fw.bin", "sub/../fw.bin", kBin2HexSame},
                      SameFileCase{"Bin2HexSymlink", IDC_BIN2HEX_CONVERT, IDC_BIN2HEX_SRC,
                                   IDC_BIN2HEX_DST, "fw.bin", "link.bin", kBin2HexSame},
                      SameFileCase{"SwapAbsolute", IDC_SWAP, IDC_SWAP_SRC, IDC_SWAP_DST, "fw.bin",
                                   "@fw.bin", kSwapSame},
                      SameFileCase{"SwapSymlink", IDC_SWAP, IDC_SWAP_SRC, IDC_SWAP_DST, "fw.bin",
                                   "link.bin", kSwapSame},
                      SameFileCase{"Hex2BinSymlinkBack", IDC_HEX2BIN_CONVERT, IDC_HEX2BIN_SRC,
                                   IDC_HEX2BIN_DST, "link.hex", "fw.hex", kHex2BinSame}),
    [](const auto& info) { return std::string(info.param.name); });

// Two steps decide: equal texts are the same at once, and otherwise both names must lead to one
// existing file. The cases take each step separately.
TEST(SamePaths, ComparesTextExactlyAndFilesByIdentity) {
    Workspace workspace;
    EXPECT_TRUE(SamePaths("none.bin", "none.bin")) << "texts compare even without a file";
    EXPECT_FALSE(SamePaths("fw.bin", "FW.BIN")) << "names differing in case are two files";
    // Neither name exists, so only the texts count, and they differ in case; backslashes and a
    // drive letter get no special treatment.
    EXPECT_FALSE(SamePaths("C:\\Fw\\App.HEX", "c:\\fw\\app.hex"));
    EXPECT_TRUE(SamePaths("fw.bin", (fs::current_path() / "fw.bin").string()));
    EXPECT_FALSE(SamePaths("fw.bin", "old.bin"));
    EXPECT_FALSE(SamePaths("fw.bin", "new.bin")) << "a destination that does not exist yet";
    // The two texts mean the same place, but without a file there is no identity to compare, so
    // the forms are not brought together.
    EXPECT_FALSE(SamePaths("none.bin", "./none.bin")) << "no file: only the texts count";
}

} // namespace
