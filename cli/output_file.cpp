#include "output_file.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The mode a newly created file gets: 0666 less the umask, which can only be read by setting it.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

ImageResult WriteOutputFile(const std::string& path,
                            const std::function<ImageResult(FILE*)>& write) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return ImageResult::Fail(CONV_ERR_CREATE_DEST, "can't create a file in its folder");
    const std::string temporary(name.data());
    struct stat existing;
    fchmod(fd, stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode());
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        return ImageResult::Fail(CONV_ERR_CREATE_DEST, "can't create a file in its folder");
    }
    ImageResult result = write(stream);
    const bool closed = std::fclose(stream) == 0;
    if (!result.failed() && !closed)
        result = ImageResult::Fail(CONV_ERR_WRITE_DEST, "write error");
    if (!result.failed() && std::rename(temporary.c_str(), path.c_str()) != 0)
        result = ImageResult::Fail(CONV_ERR_CREATE_DEST, "can't replace it");
    if (result.failed())
        unlink(temporary.c_str());
    return result;
}
