// morvane-image FILE[@ADDR]...: opens the window with the files as inputs.
#include "image/recipe_words.h"
#include "main_window.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Morvane"));
    QApplication::setApplicationName(QStringLiteral("Morvane Image"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("morvane-image"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("See, build and compare firmware images."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE[@ADDR]"),
        QStringLiteral("Inputs: ELF/AXF, Intel HEX, S-records, or BIN at ADDR."));
    parser.process(app);

    MainWindow window;
    std::vector<ImageInput> inputs;
    for (const QString& argument : parser.positionalArguments())
        inputs.push_back(ParseImageInput(argument.toStdString()));
    window.show();
    window.addInputs(inputs);
    return app.exec();
}
