/*
 * Runs the long jobs on images: build, save and compare. Each job clears the stop flag, emits
 * started with a total taken from its inputs, registers a Sink for progress, and ends in one
 * signal of its own that carries the job number, whether it worked, failed or was stopped.
 * progress reads the registered Sink under a mutex, so it can be called from another thread while
 * a job runs. cancel sets a flag that the job tests between steps and hands to the engine calls.
 */
#include "image_worker.h"

#include "save_image.h"

#include "core/result.h"
#include "image/checksums.h"
#include "image/image_inputs.h"
#include "image/image_pipeline.h"
#include "image/pipeline_progress.h"

#include <algorithm>

namespace {

uint64_t InputBytes(const std::vector<ImageInput>& inputs) {
    return PipelineProgress(inputs).Now().inputs;
}

QString Failure(const ImageOutcome& outcome) {
    return QString::fromStdString(outcome.Line());
}

// Where the recipe stores its checksums.
std::vector<AddressSpan> ChecksumSpans(const ImageRecipe& recipe) {
    std::vector<AddressSpan> spans;
    for (const ChecksumRequest& checksum : recipe.checksums)
        spans.push_back({checksum.address, checksum.address + StoredWidth(checksum)});
    return spans;
}

// The spans the recipe's edits write, in address order.
std::vector<AddressSpan> EditSpans(const ImageRecipe& recipe) {
    std::vector<AddressSpan> spans;
    for (const ByteEdit& edit : recipe.edits)
        spans.push_back({edit.address, edit.address + edit.bytes.size()});
    std::sort(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.start < b.start; });
    return spans;
}

} // namespace

// The engine's progress of one job, which the worker offers to the window while the job runs;
// with `inputs` it also keeps what each of them holds as the pipeline reads it.
class ImageWorker::Sink : public PipelineProgress {
public:
    // Registers itself last, when the base and members are ready, since progress may call Now()
    // from then on. With keepParts it holds a pointer to the inputs, which must outlive it.
    Sink(ImageWorker& worker, const std::vector<ImageInput>& inputs, bool keepParts = false)
        : PipelineProgress(inputs), worker_(worker), inputs_(keepParts ? &inputs : nullptr) {
        const std::lock_guard lock(worker_.progressMutex_);
        worker_.running_ = this;
    }
    ~Sink() override {
        // Taking the lock waits for a progress call under way, and clearing running_ before the
        // base is destroyed keeps a later call from reaching a dead object.
        const std::lock_guard lock(worker_.progressMutex_);
        worker_.running_ = nullptr;
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void InputRead(const MemoryImage& part) override {
        // The count of parts so far serves as the index of the input just read, which relies on
        // the pipeline reading them in order.
        if (inputs_ && parts.size() < inputs_->size())
            parts.push_back(SummaryOf((*inputs_)[parts.size()], part));
    }

    std::vector<InputSummary> parts; // the inputs read by the pipeline, in order

private:
    ImageWorker& worker_;
    const std::vector<ImageInput>* inputs_;
};

void ImageWorker::cancel() {
    cancel_ = true;
}

uint64_t ImageWorker::progress() const {
    const std::lock_guard lock(progressMutex_);
    return running_ ? running_->Now().read : 0;
}

void ImageWorker::begin() {
    // A stop asked for during an earlier job would otherwise stop this one too.
    cancel_ = false;
}

void ImageWorker::build(quint64 job, const ImageRecipe& recipe) {
    begin();
    emit started(job, InputBytes(recipe.inputs));
    // One read of each input: the pipeline tells the sink what each one holds.
    Sink sink(*this, recipe.inputs, true);
    auto image = std::make_shared<MemoryImage>();
    ImageOutcome outcome = CheckInputs(recipe.inputs);
    if (outcome.succeeded())
        outcome = BuildImage(recipe, *image, cancel_, &sink);
    std::vector<InputSummary> summaries = std::move(sink.parts);
    // A build that stopped at an input (refused, bad, or overlapping) leaves the rest for the
    // table and the map to read one by one.
    for (size_t i = summaries.size(); i < recipe.inputs.size() && !cancelled(); ++i)
        summaries.push_back(SummarizeInput(recipe.inputs[i], ReadOptions(recipe), cancel_));
    const QString failure = outcome.succeeded() ? QString() : Failure(outcome);
    std::shared_ptr<MemoryImage> shown = image;
    if (!failure.isEmpty()) {
        // A failed build hands on no image; shown becomes a merge of the inputs that can be read,
        // so there may still be bytes to look at.
        image.reset();
        shown = asRead(summaries, recipe);
    }
    if (cancelled()) {
        emit built(job, {}, nullptr, nullptr, tr("Stopped"), nullptr);
        return;
    }
    auto segments = std::make_shared<const std::vector<MapSegment>>(
        LayOutMap(summaries, image.get(), {}, ChecksumSpans(recipe), EditSpans(recipe)));
    emit built(job, summaries, image, std::move(segments), failure, shown);
}

// Passes over inputs whose summary has a failure and drops a part whose read fails, so the result
// may be empty but not null. A stop leaves it incomplete, and build then discards it.
std::shared_ptr<MemoryImage> ImageWorker::asRead(const std::vector<InputSummary>& summaries,
                                                 const ImageRecipe& recipe) {
    auto image = std::make_shared<MemoryImage>();
    for (const InputSummary& summary : summaries) {
        if (!summary.failure.empty() || cancelled())
            continue;
        MemoryImage part;
        if (ReadImageInput(summary.input, ReadOptions(recipe), part, cancel_) == CONV_OK)
            image->Merge(std::move(part), OverlapPolicy::First);
    }
    return image;
}

// Builds afresh from the recipe instead of taking an image from build, and starts writing just
// when that succeeded and no stop was asked for.
void ImageWorker::save(quint64 job, const ImageRecipe& recipe, const QString& path) {
    begin();
    emit started(job, InputBytes(recipe.inputs));
    Sink sink(*this, recipe.inputs);
    MemoryImage image;
    ImageOutcome outcome = CheckInputs(recipe.inputs);
    if (outcome.succeeded())
        outcome = BuildImage(recipe, image, cancel_, &sink);
    if (outcome.succeeded() && !cancelled())
        outcome = SaveImage(recipe, image, path.toStdString(), cancel_);
    const QString failure = cancelled()           ? tr("Stopped; %1 was not changed").arg(path)
                            : outcome.succeeded() ? QString()
                                                  : Failure(outcome);
    emit saved(job, path, failure);
}

void ImageWorker::compare(quint64 job, ImagePointer image, const QString& path, quint64 base,
                          SegmentsPointer segments) {
    begin();
    const std::vector<ImageInput> inputs = {{path.toStdString(), std::nullopt}};
    emit started(job, InputBytes(inputs));
    Sink sink(*this, inputs);
    MemoryImage other;
    ImageOutcome outcome = CheckInputs(inputs);
    if (outcome.succeeded()) {
        ResultDetail detail;
        const ResultCode code = ReadImageInput(inputs.front(), {base, std::nullopt, false, {}},
                                               other, cancel_, &detail, &sink);
        outcome = ImageOutcome::Of(inputs.front().path, code, detail);
    }
    // A stop is tested before the outcome, so a read cut short is told as stopped and not as a
    // failed input.
    const QString failure = cancelled()            ? tr("Stopped")
                            : !outcome.succeeded() ? Failure(outcome)
                                                   : QString();
    std::vector<ImageDifference> differences;
    if (failure.isEmpty())
        differences = image ? CompareImages(*image, other) : CompareImages(MemoryImage{}, other);
    std::shared_ptr<std::vector<MapSegment>> marked;
    if (segments) {
        // The marks go on a copy, so the segments passed in stay as they were; without segments
        // the signal carries null.
        marked = std::make_shared<std::vector<MapSegment>>(*segments);
        MarkDifferences(*marked, differences);
    }
    emit compared(job, differences, std::move(marked), failure);
}
