// morvane-image FILE[@ADDR]...: opens the window with the files as inputs.
#include "image/recipe_words.h"
#include "main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <string_view>

namespace {

// Whether the arguments ask for the help or the version, which print without a display.
bool AsksForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return false;
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (argument == option)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane Image"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("See, build and compare firmware images."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE[@ADDR]"),
        QStringLiteral("Inputs: ELF/AXF, Intel HEX, S-records, or BIN at ADDR."));
    if (AsksForText(argc, argv)) {
        // QApplication needs a display; the text needs none. process() prints it and exits.
        QCoreApplication text(argc, argv);
        parser.process(text);
    }

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("morvane-image"));
    parser.process(app);

    MainWindow window;
    std::vector<ImageInput> inputs;
    for (const QString& argument : parser.positionalArguments())
        inputs.push_back(ParseImageInput(argument.toStdString()));
    window.show();
    window.addInputs(inputs);
    return app.exec();
}
