// How morvane-cli ends: what a run comes to (an Outcome) and the one place that turns it into
// the line on standard error and the exit status.
#pragma once

#include "core/failure_text.h"
#include "core/result.h"
#include "core/result_detail.h"
#include "image/image_outcome.h"

#include <string>

enum ExitStatus : int {
    EXIT_STATUS_OK = 0,
    EXIT_STATUS_FAILED = 1,
    EXIT_STATUS_USAGE = 2,
    EXIT_STATUS_DIFFERENT = 1, // compare: the images differ
    EXIT_STATUS_TROUBLE = 2,   // compare: a file could not be read (as cmp and diff say it)
};

struct Outcome {
    enum class Kind { Success, Failure, WrongUsage, Stopped, Different, Trouble };
    Kind kind = Kind::Success;
    std::string subject; // Failure, Stopped: the file (or option) the line names
    std::string message; // Failure, Stopped: the text after it; WrongUsage: the lines to print
    int signal = 0;      // Stopped: the signal that ends the program

    static Outcome Success() { return {}; }
    // CONV_OK gives Success; any other code its ResultMessage on `subject`, with where and why
    // from `detail`: "app.hex:17: MESSAGE (checksum 3C, expected 3D)" or
    // "app.elf: program header 2: MESSAGE (segment bytes past the end of the file)".
    static Outcome Of(const std::string& subject, ResultCode code, const ResultDetail& detail = {});
    // An image pipeline's outcome: a code as above, or a refusal printed as it stands.
    static Outcome Of(const ImageOutcome& outcome);
    static Outcome Failure(const std::string& subject, const std::string& message);
    // `text`: the reason and the usage line, each ending in a line feed.
    static Outcome WrongUsage(const std::string& text);
    static Outcome Stopped(const std::string& subject, int signal);
    // Reading `subject` took more memory than there is.
    static Outcome DataTooBig(const std::string& subject);
    // compare: the images differ, the report already printed.
    static Outcome Different() { return {Kind::Different, "", "", 0}; }
    // compare: a failure, which must not read as "the images differ".
    static Outcome Trouble(Outcome failure) {
        if (failure.kind == Kind::Failure)
            failure.kind = Kind::Trouble;
        return failure;
    }

    bool succeeded() const { return kind == Kind::Success; }
};

// Success gives EXIT_STATUS_OK. A failure prints "morvane-cli: SUBJECT: MESSAGE" on standard
// error and gives EXIT_STATUS_FAILED; wrong usage prints its text and gives EXIT_STATUS_USAGE. A
// stop prints its line the same way and then ends the program by its signal. Different prints
// nothing more and gives EXIT_STATUS_DIFFERENT; Trouble prints as a failure and gives
// EXIT_STATUS_TROUBLE.
int Report(const Outcome& outcome);

// Writes `text` to standard output and flushes it; a write that fails (a full disk, a closed
// pipe) is a failure on "standard output".
Outcome WriteStandardOutput(const std::string& text);
