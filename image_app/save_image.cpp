/*
 * Writes an image to the path given, which replaces the recipe's own output in a copy. A split
 * recipe is handed on whole; otherwise the bytes go to a temporary file that takes the target's
 * place only when writing has succeeded.
 */
#include "save_image.h"

#include "split_save.h"

#include "core/atomic_output.h"
#include "image/image_pipeline.h"

#include <cerrno>
#include <cstring>

namespace {

// Reads the reason from errno, so it must come straight after the call that failed, before another
// can change it.
ImageOutcome FileFailure(const std::string& path, ResultCode code) {
    ResultDetail detail;
    detail.reason = std::strerror(errno);
    return ImageOutcome::Of(path, code, detail);
}

} // namespace

ImageOutcome SaveImage(const ImageRecipe& recipe, const MemoryImage& image, const std::string& path,
                       const std::atomic<bool>& stop) {
    ImageRecipe target = recipe;
    target.output = path;
    if (target.split)
        return SaveSplitImage(target, image, stop);
    AtomicOutput output;
    if (!output.Open(path, "wb"))
        return FileFailure(path, CONV_ERR_CREATE_DEST);
    const ImageOutcome written = WriteImage(target, image, output.stream(), stop);
    if (!written.succeeded())
        return written; // the temporary file goes with `output`
    if (!output.Commit())
        return FileFailure(path, CONV_ERR_WRITE_DEST);
    return ImageOutcome::Success();
}
