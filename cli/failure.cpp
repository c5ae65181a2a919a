/*
 * Turns result codes and messages into Outcome values, and one Outcome into text on standard error
 * and an exit status. A code with its detail becomes an ImageOutcome first, then Success or a
 * Failure with subject and message, so the wording is made in one place. Report comes last in a
 * run, since for a stop it ends the process.
 */
#include "failure.h"

#include "stop_signals.h"

#include <cstdio>

Outcome Outcome::Of(const std::string& subject, ResultCode code, const ResultDetail& detail) {
    return Of(ImageOutcome::Of(subject, code, detail));
}

Outcome Outcome::Of(const ImageOutcome& outcome) {
    if (outcome.succeeded())
        return Success();
    return Failure(outcome.Subject(), outcome.Message());
}

Outcome Outcome::Failure(const std::string& subject, const std::string& message) {
    return {Kind::Failure, subject, message, 0};
}

Outcome Outcome::WrongUsage(const std::string& text) {
    return {Kind::WrongUsage, "", text, 0};
}

Outcome Outcome::DataTooBig(const std::string& subject) {
    return Failure(subject, "its data is too big for the memory there is");
}

Outcome Outcome::Stopped(const std::string& subject, int signal) {
    return {Kind::Stopped, subject, ResultMessage(CONV_ERR_STOPPED), signal};
}

int Report(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::Success:
        return EXIT_STATUS_OK;
    case Outcome::Kind::Different:
        return EXIT_STATUS_DIFFERENT;
    case Outcome::Kind::WrongUsage:
        std::fputs(outcome.message.c_str(), stderr);
        return EXIT_STATUS_USAGE;
    case Outcome::Kind::Failure:
    case Outcome::Kind::Trouble:
    case Outcome::Kind::Stopped:
        std::fprintf(stderr, "morvane-cli: %s: %s\n", outcome.subject.c_str(),
                     outcome.message.c_str());
        break;
    }
    // The line is already printed here, as nothing after DieBySignal can be counted on to run.
    if (outcome.kind == Outcome::Kind::Stopped)
        DieBySignal(outcome.signal);
    return outcome.kind == Outcome::Kind::Trouble ? EXIT_STATUS_TROUBLE : EXIT_STATUS_FAILED;
}

Outcome WriteStandardOutput(const std::string& text) {
    // fwrite may only fill the buffer, so a full disk can show first at fflush; both are checked.
    // Empty text writes 0 of 0 bytes and passes.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!written || std::fflush(stdout) != 0)
        return Outcome::Of("standard output", CONV_ERR_WRITE_DEST);
    return Outcome::Success();
}
