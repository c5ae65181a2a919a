// convert and merge: read the inputs into one memory image, crop, fill, store checksums and
// write the image in one piece.
#pragma once

#include "failure.h"
#include "image_options.h"
#include "image_progress.h"

#include <cstdio>

// Builds the image `options` describe and writes it to `dest`; a failure, or a stop
// (g_stopRequested, polled by the readers and writers), is the outcome to report. `progress`,
// when given, follows the reading and the writing.
Outcome BuildImage(const ImageOptions& options, FILE* dest, ImageProgress* progress = nullptr);
