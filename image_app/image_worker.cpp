#include "image_worker.h"

#include "save_image.h"

#include "core/result.h"
#include "image/image_inputs.h"
#include "image/image_pipeline.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

uint64_t SizeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? uint64_t(status.st_size) : 0;
}

uint64_t InputBytes(const ImageRecipe& recipe) {
    uint64_t total = 0;
    for (const ImageInput& input : recipe.inputs)
        total += SizeOf(input.path);
    return total;
}

QString Failure(const ImageOutcome& outcome) {
    if (!outcome.refusal.empty())
        return QString::fromStdString(outcome.subject + ": " + outcome.refusal);
    return QString::fromStdString(FailureLine(outcome.subject, outcome.code, outcome.detail));
}

} // namespace

// Tells the worker which file the engine reads, so that progress() can ask how far it is.
class ImageWorker::Sink : public PipelineSink {
public:
    // With `inputs`, it keeps what each of them holds as the pipeline reads it.
    explicit Sink(ImageWorker& worker, const std::vector<ImageInput>* inputs = nullptr)
        : worker_(worker), inputs_(inputs) {}
    void InputOpened(FILE* input) override {
        const std::lock_guard lock(worker_.fileMutex_);
        worker_.file_ = fileno(input);
    }
    void InputDone() override {
        const std::lock_guard lock(worker_.fileMutex_);
        struct stat status;
        if (worker_.file_ >= 0 && fstat(worker_.file_, &status) == 0)
            worker_.done_ += uint64_t(status.st_size);
        worker_.file_ = -1;
    }
    void InputRead(const MemoryImage& part) override {
        if (inputs_ && parts.size() < inputs_->size())
            parts.push_back(SummaryOf((*inputs_)[parts.size()], part));
    }
    void Writing(uint64_t) override {}

    std::vector<InputSummary> parts; // the inputs read by the pipeline, in order

private:
    ImageWorker& worker_;
    const std::vector<ImageInput>* inputs_;
};

void ImageWorker::cancel() {
    cancel_ = true;
}

uint64_t ImageWorker::progress() const {
    const std::lock_guard lock(fileMutex_);
    const off_t at = file_ >= 0 ? lseek(file_, 0, SEEK_CUR) : 0;
    return done_ + uint64_t(at > 0 ? at : 0);
}

void ImageWorker::begin() {
    cancel_ = false;
    done_ = 0;
}

void ImageWorker::build(quint64 job, const ImageRecipe& recipe) {
    begin();
    emit started(job, InputBytes(recipe));
    // One read of each input: the pipeline tells the sink what each one holds.
    Sink sink(*this, &recipe.inputs);
    auto image = std::make_shared<MemoryImage>();
    const ImageOutcome outcome = BuildImage(recipe, *image, cancel_, &sink);
    std::vector<InputSummary> summaries = std::move(sink.parts);
    // A build that stopped at an input (bad, or overlapping) leaves the rest for the table and
    // the map to read one by one.
    for (size_t i = summaries.size(); i < recipe.inputs.size() && !cancelled(); ++i)
        summaries.push_back(SummarizeInput(recipe.inputs[i], ReadOptions(recipe), cancel_));
    if (cancelled()) {
        emit built(job, {}, nullptr, tr("Stopped"));
        return;
    }
    const QString failure = outcome.succeeded() ? QString() : Failure(outcome);
    emit built(job, summaries, failure.isEmpty() ? image : nullptr, failure);
}

void ImageWorker::save(quint64 job, const ImageRecipe& recipe, const QString& path) {
    begin();
    emit started(job, InputBytes(recipe));
    Sink sink(*this);
    MemoryImage image;
    ImageOutcome outcome = BuildImage(recipe, image, cancel_, &sink);
    if (outcome.succeeded() && !cancelled())
        outcome = SaveImage(recipe, image, path.toStdString(), cancel_);
    const QString failure = cancelled()           ? tr("Stopped; %1 was not changed").arg(path)
                            : outcome.succeeded() ? QString()
                                                  : Failure(outcome);
    emit saved(job, path, failure);
}

void ImageWorker::compare(quint64 job, ImagePointer image, const QString& path, quint64 base) {
    begin();
    const std::string file = path.toStdString();
    emit started(job, SizeOf(file));
    Sink sink(*this);
    MemoryImage other;
    ResultDetail detail;
    const ResultCode code =
        ReadImageInput({file, std::nullopt}, {base}, other, cancel_, &detail, &sink);
    const QString failure = cancelled() ? tr("Stopped")
                            : code != CONV_OK
                                ? QString::fromStdString(FailureLine(file, code, detail))
                                : QString();
    if (!failure.isEmpty()) {
        emit compared(job, {}, failure);
        return;
    }
    emit compared(job, image ? CompareImages(*image, other) : CompareImages(MemoryImage{}, other),
                  {});
}
