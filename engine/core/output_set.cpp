/*
 * Gathers a job's outputs and puts them in place together. Open adds one entry to each of three
 * parallel lists, so an index means the same file in all of them, and CommitAll ends in
 * AbandonAll, which empties them.
 */
#include "core/output_set.h"
#include "os/file_kind.h"

FILE* OutputSet::Open(const std::string& name, const char* mode) {
    current_ = name;
    AtomicOutput output;
    if (!output.Open(name, mode))
        return nullptr;
    // Locked only once the file is open, so a thread in Written doesn't wait for its creation.
    std::lock_guard lock(mutex_);
    names_.push_back(name);
    paths_.push_back(output.path());
    outputs_.push_back(std::move(output));
    return outputs_.back().stream();
}

FILE* OutputSet::OpenForEngine(const std::string& name, const char* mode) {
    return Open(name, mode) ? outputs_.back().Release() : nullptr;
}

uint64_t OutputSet::Written() {
    std::lock_guard lock(mutex_);
    uint64_t total = 0;
    for (const std::string& path : paths_)
        total += RegularFileSize(path).value_or(0);
    return total;
}

bool OutputSet::CommitAll() {
    bool committed = true;
    // The loop ends before current_ moves on, so it still names the file that failed.
    for (size_t i = 0; i < outputs_.size() && committed; ++i) {
        current_ = names_[i];
        committed = outputs_[i].Close();
    }
    for (size_t i = 0; i < outputs_.size() && committed; ++i) {
        current_ = names_[i];
        committed = outputs_[i].Commit();
    }
    AbandonAll();
    return committed;
}

void OutputSet::AbandonAll() {
    std::lock_guard lock(mutex_);
    for (AtomicOutput& output : outputs_)
        output.Abandon();
    outputs_.clear();
    names_.clear();
    paths_.clear();
}
