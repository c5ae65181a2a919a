// The outputs of one job, put in place together: each is written to its own AtomicOutput, and
// only a job that has succeeded commits them. Every stream is closed, its errors checked, before
// the first rename, so a full disk or a file-size limit that strikes the last buffer of any file
// leaves every destination as it was. The window's jobs and morvane-cli write through it.
#pragma once

#include "core/atomic_output.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class OutputSet {
public:
    OutputSet() = default;
    ~OutputSet() { AbandonAll(); }
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // A stream for the file `name` (fopen `mode`), held until CommitAll; null when it can't be
    // made.
    FILE* Open(const std::string& name, const char* mode);
    // The same for a job that closes the stream itself with fclose and checks that close.
    FILE* OpenForEngine(const std::string& name, const char* mode);

    // The file worked on last: the one a create, write or commit failure is about.
    const std::string& current() const { return current_; }
    // The destinations opened so far, in order.
    const std::vector<std::string>& names() const { return names_; }

    // The bytes written so far to the temporary files; safe to call from a thread that watches
    // the job while it opens outputs.
    uint64_t Written();

    // Closes every stream still held, then puts every output in place. False when a close or a
    // rename fails; current() then names that file and every output not yet in place is
    // removed. The set is empty afterwards.
    bool CommitAll();
    // Removes every output not yet in place; the set is empty afterwards.
    void AbandonAll();

private:
    std::mutex mutex_; // guards paths_ against a watching thread
    std::deque<AtomicOutput> outputs_;
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
    std::string current_;
};
