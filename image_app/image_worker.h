// The window's worker: reads the inputs, builds, saves and compares on its own thread, reports
// progress through signals and stops when asked. Every slot runs on the worker's thread; each
// job carries the number the window gave it, so that the window can drop answers it outran.
#pragma once

#include "input_summary.h"
#include "map_layout.h"
#include "memory/image_compare.h"

#include "image/image_recipe.h"
#include "memory/memory_image.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using ImagePointer = std::shared_ptr<const MemoryImage>;

class ImageWorker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks the running job to stop; safe from any thread.
    void cancel();
    // The bytes of the inputs read so far by the running job; safe from any thread.
    uint64_t progress() const;

public slots:
    // Builds the image the recipe describes, with what each input holds for the table and the
    // map's segments. Inputs that are no regular file are refused before anything opens them.
    void build(quint64 job, const ImageRecipe& recipe);
    // Builds the image again from its files and saves it to `path`.
    void save(quint64 job, const ImageRecipe& recipe, const QString& path);
    // Reads `path` as an image (a BIN file at `base`) and compares `image` with it, marking the
    // map's `segments` where they differ.
    void compare(quint64 job, ImagePointer image, const QString& path, quint64 base,
                 SegmentsPointer segments);

signals:
    // The job starts: `total` bytes of input are to be read.
    void started(quint64 job, quint64 total);
    // `failure` is empty on success; `image` is null when the build failed, `segments` when it
    // stopped. `shown` is what the views show: the built image, or when the build failed the
    // inputs as read (the ones that can be read, an earlier one winning where they overlap).
    void built(quint64 job, const std::vector<InputSummary>& summaries, ImagePointer image,
               SegmentsPointer segments, const QString& failure, ImagePointer shown);
    void saved(quint64 job, const QString& path, const QString& failure);
    // `segments` are the ones compared, marked (none marked when the compare failed).
    void compared(quint64 job, const std::vector<ImageDifference>& differences,
                  SegmentsPointer segments, const QString& failure);

private:
    class Sink;
    // Clears the stop request for a new job.
    void begin();
    bool cancelled() const { return cancel_.load(); }
    // The inputs of `summaries` that can be read, merged as read (no crop, fill or checksum).
    std::shared_ptr<MemoryImage> asRead(const std::vector<InputSummary>& summaries,
                                        const ImageRecipe& recipe);

    std::atomic<bool> cancel_{false}; // the one stop flag of the worker's jobs
    mutable std::mutex progressMutex_;
    const Sink* running_ = nullptr; // the running job's progress
};

Q_DECLARE_METATYPE(ImageRecipe)
Q_DECLARE_METATYPE(ImagePointer)
Q_DECLARE_METATYPE(SegmentsPointer)
Q_DECLARE_METATYPE(std::vector<InputSummary>)
Q_DECLARE_METATYPE(std::vector<ImageDifference>)
