// Streams whose behaviour a test scripts: a source that can change between passes or fail at a
// given offset, and a destination that sees every write and can fail or act on it. Built on
// fopencookie, so the engines use them like any other FILE*.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/types.h>

#include "windows_skips.h"

namespace teststreams {

struct ScriptedSource {
    std::string text;
    // What the stream holds once it has been sought back to its start (the file changed).
    std::string textAfterRewind;
    bool rewound = false;
    // A read that reaches this offset fails with EIO; -1 never.
    off_t failAt = -1;
    // Called before every read with the offset it starts at.
    std::function<void(const ScriptedSource&, off_t)> onRead;
    off_t position = 0;

    const std::string& current() const {
        return rewound && !textAfterRewind.empty() ? textAfterRewind : text;
    }
};

struct ScriptedSink {
    std::string text;
    int writes = 0;
    // Called with each write's bytes (after counting it); returning false fails the write.
    std::function<bool(ScriptedSink&, const std::string&)> onWrite;
};

#ifdef _WIN32
// No cookie streams: the tests that use them are skipped there (SKIP_ON_WINDOWS).
inline FILE* OpenSource(ScriptedSource&, const char* = "r") {
    return nullptr;
}
inline FILE* OpenSink(ScriptedSink&, const char* = "w") {
    return nullptr;
}
#else
inline FILE* OpenSource(ScriptedSource& source, const char* mode = "r") {
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
        auto& s = *static_cast<ScriptedSource*>(cookie);
        if (s.onRead)
            s.onRead(s, s.position);
        const std::string& text = s.current();
        if (s.position >= static_cast<off_t>(text.size()))
            return 0;
        size_t n = std::min(size, text.size() - static_cast<size_t>(s.position));
        if (s.failAt >= 0 && s.position + static_cast<off_t>(n) > s.failAt) {
            if (s.position >= s.failAt) {
                errno = EIO;
                return -1;
            }
            n = static_cast<size_t>(s.failAt - s.position);
        }
        std::memcpy(buffer, text.data() + s.position, n);
        s.position += static_cast<off_t>(n);
        return static_cast<ssize_t>(n);
    };
    io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
        auto& s = *static_cast<ScriptedSource*>(cookie);
        const off_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? s.position
                                                : static_cast<off_t>(s.current().size());
        if (whence == SEEK_SET && *offset == 0 && s.position > 0)
            s.rewound = true;
        s.position = base + *offset;
        *offset = s.position;
        return 0;
    };
    return fopencookie(&source, mode, io);
}

inline FILE* OpenSink(ScriptedSink& sink, const char* mode = "w") {
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* buffer, size_t size) -> ssize_t {
        auto& s = *static_cast<ScriptedSink*>(cookie);
        const std::string bytes(buffer, size);
        ++s.writes;
        if (s.onWrite && !s.onWrite(s, bytes)) {
            errno = ENOSPC;
            return -1;
        }
        s.text += bytes;
        return static_cast<ssize_t>(size);
    };
    return fopencookie(&sink, mode, io);
}
#endif

} // namespace teststreams
