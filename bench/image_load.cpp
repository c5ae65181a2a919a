// Loads images into Morvane Image's models as the window does, without a window: the worker's
// build (every input read for the table, the image built, the map's segments laid out), the
// inputs table, the hex view and the map's list of ranges. For bench/bench.sh, which times it
// against morvane-cli info; with --compare, then the window's compare of the image with OTHER.
//   morvane-image-load FILE[@ADDR]... [--compare OTHER]
#include "hex_model.h"
#include "image/recipe_words.h"
#include "image_worker.h"
#include "inputs_model.h"
#include "ranges_model.h"

#include <QCoreApplication>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ImageRecipe recipe;
    InputsModel inputs;
    QString other;
    if (argc > 2 && std::string_view(argv[argc - 2]) == "--compare") {
        other = QString::fromLocal8Bit(argv[argc - 1]);
        argc -= 2;
    }
    for (int i = 1; i < argc; ++i) {
        recipe.inputs.push_back(ParseImageInput(argv[i]));
        inputs.append(recipe.inputs.back());
    }
    ImageWorker worker;
    HexModel hex;
    RangesModel ranges;
    QString failure;
    ImagePointer built;
    SegmentsPointer shown;
    QObject::connect(&worker, &ImageWorker::built,
                     [&](quint64, const std::vector<InputSummary>& summaries, ImagePointer image,
                         SegmentsPointer segments, const QString& problem) {
                         built = image;
                         shown = segments;
                         inputs.setSummaries(summaries);
                         hex.setImage(image);
                         ranges.setSegments(std::move(segments), InputNames(summaries));
                         failure = problem;
                     });
    worker.build(1, recipe);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "morvane-image-load: %s\n", qPrintable(failure));
        return 1;
    }
    std::printf("%d inputs, %d hex rows, %d map segments\n", inputs.rowCount(), hex.rowCount(),
                ranges.rowCount());
    if (other.isEmpty())
        return 0;
    size_t differences = 0;
    QObject::connect(&worker, &ImageWorker::compared,
                     [&](quint64, const std::vector<ImageDifference>& found, SegmentsPointer,
                         const QString& problem) {
                         differences = found.size();
                         failure = problem;
                     });
    worker.compare(2, built, other, 0, shown);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "morvane-image-load: %s\n", qPrintable(failure));
        return 1;
    }
    std::printf("%zu differences\n", differences);
    return 0;
}
