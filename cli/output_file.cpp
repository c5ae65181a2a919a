/*
 * Opens an AtomicOutput, lets the callback fill its stream and commits once the callback has
 * succeeded; a failure to open, write or commit comes back as an ImageResult.
 */
#include "output_file.h"

#include "atomic_output.h"

ImageResult WriteOutputFile(const std::string& path,
                            const std::function<ImageResult(FILE*)>& write) {
    AtomicOutput output;
    if (!output.Open(path, "wb"))
        return ImageResult::Fail(CONV_ERR_CREATE_DEST, "can't create a file in its folder");
    const ImageResult result = write(output.stream());
    if (result.failed())
        return result; // the temporary file goes with `output`
    if (!output.Commit())
        return ImageResult::Fail(CONV_ERR_WRITE_DEST, "can't write or replace it");
    return {};
}
