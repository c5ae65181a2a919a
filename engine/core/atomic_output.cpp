#include "core/atomic_output.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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

// The mode a plain create gives a new file: 0666 less the umask. The umask can only be read by
// setting it; no other thread creates files meanwhile.
mode_t CreateMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a write to `dest` lands in: a symbolic link's target, `dest` itself otherwise (also
// for a link that leads nowhere, which the rename then replaces).
std::string ReplacedPath(const std::string& dest) {
    struct stat status;
    if (lstat(dest.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return dest;
    char resolved[PATH_MAX];
    return realpath(dest.c_str(), resolved) ? std::string(resolved) : dest;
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
    struct stat status;
    const bool exists = stat(dest_.c_str(), &status) == 0;
    if (exists && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))) {
        // A device can't be renamed over; its bytes go straight through.
        stream_ = std::fopen(dest_.c_str(), mode);
        open_ = stream_ != nullptr;
        return open_;
    }

    const std::filesystem::path path(dest_);
    const std::string name = path.filename().string();
    if (name.empty()) {
        errno = EISDIR;
        return false;
    }
    // A hidden name beside the destination, short enough for any file system's name limit.
    const std::string folder = path.parent_path().string();
    std::string pattern =
        (folder.empty() ? "" : folder + "/") + "." + name.substr(0, 200) + ".XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    temp_ = pattern;
    slot_ = Register(temp_);
    open_ = true;
    if (fchmod(fd, exists ? (status.st_mode & 0777) : CreateMode()) != 0 ||
        (stream_ = fdopen(fd, mode)) == nullptr) {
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
    if (!temp_.empty() && std::rename(temp_.c_str(), dest_.c_str()) != 0) {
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
        unlink(temp_.c_str());
    Unregister(std::exchange(slot_, -1));
    temp_.clear();
    open_ = false;
}

void RemoveOutstandingOutputs() {
    for (Slot& slot : g_slots) {
        if (slot.used.load(std::memory_order_acquire))
            unlink(slot.path);
    }
}
