// Writing an image output through AtomicOutput, so that the destination is replaced only by a
// complete file.
#pragma once

#include "image_result.h"

#include <cstdio>
#include <functional>
#include <string>

// Has `write` fill a temporary file in the destination's folder and renames it to `path`.
// Any failure removes the temporary file and leaves `path` as it was.
ImageResult WriteOutputFile(const std::string& path,
                            const std::function<ImageResult(FILE*)>& write);
