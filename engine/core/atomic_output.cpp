#include "core/atomic_output.h"
#include "os/file_kind.h"
#include "os/open_file.h"
#include "os/replace_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

// The names of the temporary files not yet committed or abandoned, in fixed buffers so that a
// signal handler reads them without allocating or following pointers that may be freed.
struct Slot {
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
};
std::array<Slot, 64> g_slots;

int Register(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return -1;
    for (size_t i = 0; i < g_slots.size(); ++i) {
        Slot& slot = g_slots[i];
        if (slot.used.load(std::memory_order_acquire))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void Unregister(int slot) {
    if (slot >= 0)
        g_slots[static_cast<size_t>(slot)].used.store(false, std::memory_order_release);
}

} // namespace

AtomicOutput::AtomicOutput(AtomicOutput&& other) noexcept {
    *this = std::move(other);
}

AtomicOutput& AtomicOutput::operator=(AtomicOutput&& other) noexcept {
    if (this != &other) {
        Abandon();
        stream_ = std::exchange(other.stream_, nullptr);
        dest_ = std::move(other.dest_);
        temp_ = std::move(other.temp_);
        slot_ = std::exchange(other.slot_, -1);
        open_ = std::exchange(other.open_, false);
    }
    return *this;
}

bool AtomicOutput::Open(const std::string& dest, const char* mode) {
    Abandon();
    dest_ = ReplacedPath(dest);
    const FileKind kind = KindOfPath(dest_);
    if (kind == FileKind::CharDevice || kind == FileKind::BlockDevice) {
        // A device can't be renamed over; its bytes go straight through.
        stream_ = OpenFile(dest_, mode);
        open_ = stream_ != nullptr;
        return open_;
    }

    // Split by hand: std::filesystem::path reads a narrow string in the system's code page on
    // Windows, which would lose names outside it.
    const size_t cut = dest_.find_last_of(kPathSeparators);
    const std::string name = cut == std::string::npos ? dest_ : dest_.substr(cut + 1);
    if (name.empty()) {
        errno = EISDIR;
        return false;
    }
    // A hidden name beside the destination, short enough for any file system's name limit.
    std::string pattern = (cut == std::string::npos ? "" : dest_.substr(0, cut + 1)) + "." +
                          name.substr(0, 200) + ".XXXXXX";
    const int fd = CreateTempFile(pattern);
    if (fd < 0)
        return false;
    temp_ = pattern;
    slot_ = Register(temp_);
    open_ = true;
    if (!GivePermissions(fd, dest_) || (stream_ = OpenDescriptor(fd, mode)) == nullptr) {
        const int error = errno;
        if (stream_ == nullptr)
            close(fd);
        Abandon();
        errno = error;
        return false;
    }
    return true;
}

FILE* AtomicOutput::Release() {
    return std::exchange(stream_, nullptr);
}

bool AtomicOutput::Close() {
    if (stream_ == nullptr || std::fclose(std::exchange(stream_, nullptr)) == 0)
        return true;
    const int error = errno;
    Abandon();
    errno = error;
    return false;
}

bool AtomicOutput::Commit() {
    if (!open_)
        return false;
    if (!Close())
        return false;
    if (!temp_.empty() && !ReplaceByRename(temp_, dest_)) {
        const int error = errno;
        Abandon();
        errno = error;
        return false;
    }
    Unregister(std::exchange(slot_, -1));
    temp_.clear();
    open_ = false;
    return true;
}

void AtomicOutput::Abandon() {
    if (stream_ != nullptr)
        std::fclose(std::exchange(stream_, nullptr));
    if (!temp_.empty())
        RemoveFileNow(temp_.c_str());
    Unregister(std::exchange(slot_, -1));
    temp_.clear();
    open_ = false;
}

void RemoveOutstandingOutputs() {
    for (Slot& slot : g_slots) {
        if (slot.used.load(std::memory_order_acquire))
            RemoveFileNow(slot.path);
    }
}
