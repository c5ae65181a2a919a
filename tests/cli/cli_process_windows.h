// How the tests start morvane-cli.exe in the Windows build: CreateProcessW in the test folder,
// standard output and error in files there, the arguments quoted as the C runtime splits them.
#pragma once

#include "cli_outcome.h"
#include "os/wide_paths.h"
#include "test_files.h"

#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

namespace clitest {

// One argument of a command line, so that CommandLineToArgvW gives it back unchanged: quoted
// when it holds white space or quotes, backslashes doubled only before a quote.
inline std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// The program's console text as the Linux build prints it: the C runtime writes each line feed
// as CR LF there. A line feed without its CR shows, so that the comparison fails.
inline std::string ConsoleText(const std::string& text) {
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0)
            ++i;
        else if (text[i] == '\n')
            lines += "<LF without CR>";
        lines += text[i];
    }
    return lines;
}

// A running morvane-cli.exe with standard output and error in files of its folder.
class Process {
public:
    Process(const testfiles::TempDir& dir, const std::vector<std::string>& arguments)
        : outPath_(dir / ".stdout"), errPath_(dir / ".stderr") {
        // The program's full Windows path (Z:\... under Wine), found from the test's folder.
        const std::wstring program = std::filesystem::absolute(MORVANE_CLI).wstring();
        std::wstring commandLine = QuotedArgument(program);
        for (const std::string& argument : arguments)
            commandLine += L" " + QuotedArgument(WidePath(argument));
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        HANDLE in = CreateFileW(L"NUL", GENERIC_READ, share, &inherited, OPEN_EXISTING, 0, nullptr);
        HANDLE out = CreateFileW(WidePath(outPath_).c_str(), GENERIC_WRITE, share, &inherited,
                                 CREATE_ALWAYS, 0, nullptr);
        HANDLE err = CreateFileW(WidePath(errPath_).c_str(), GENERIC_WRITE, share, &inherited,
                                 CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION started = {};
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           dir.path().wstring().c_str(), &startup, &started)) {
            process_ = started.hProcess;
            CloseHandle(started.hThread);
        }
        for (HANDLE handle : {in, out, err})
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
    }
    ~Process() {
        if (process_ != nullptr) {
            TerminateProcess(process_, 1);
            Wait();
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    Outcome Wait() {
        DWORD code = 0;
        if (process_ == nullptr || WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process_, &code))
            return {-1, "", ""};
        CloseHandle(process_);
        process_ = nullptr;
        return {static_cast<int>(code), ConsoleText(testfiles::ReadText(outPath_)),
                ConsoleText(testfiles::ReadText(errPath_))};
    }

private:
    std::string outPath_;
    std::string errPath_;
    HANDLE process_ = nullptr;
};

} // namespace clitest
