// The text of a writer that builds its output piece by piece: handed to the stream in large
// blocks, or only counted, so that a format's size is foretold by the code that writes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class TextOutput {
public:
    // Writes to `dest`; with nullptr it only counts.
    explicit TextOutput(FILE* dest) : dest_(dest) {}
    bool Put(std::string_view text) {
        count_ += text.size();
        if (!dest_)
            return true;
        block_ += text;
        return block_.size() < kBlock || Flush();
    }
    bool Flush() {
        const bool ok =
            !dest_ || std::fwrite(block_.data(), 1, block_.size(), dest_) == block_.size();
        block_.clear();
        return ok;
    }
    uint64_t count() const { return count_; }

private:
    static constexpr size_t kBlock = 64 * 1024;
    FILE* dest_;
    std::string block_;
    uint64_t count_ = 0;
};
