/*
 * Carries recipes between files and the window: opening checks and reads a file before the window
 * is touched, and saving takes the window's recipe, makes its paths absolute and writes it. Both
 * ways end in fail or succeed. A success keeps the file's path, and from then on that path decides
 * the folder of the shown command and where the dialogs start.
 */
#include "recipe_actions.h"

#include "main_window.h"

#include "core/failure_text.h"
#include "core/path_checks.h"
#include "image/recipe_command.h"
#include "image/recipe_file.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QSettings>
#include <QStatusBar>

namespace {

constexpr int kRecentRecipes = 8;
const QString kRecentKey = QStringLiteral("recentRecipes");

QString Filter() {
    return QObject::tr("Morvane recipes (*.morvane)");
}

// Every path of `recipe` absolute, from the window's folder: a command or recipe names files
// wherever it is run.
ImageRecipe Absolute(ImageRecipe recipe) {
    // A relative path is resolved against the folder the program runs in at this moment; an
    // absolute one still names the same file.
    const auto absolute = [](const std::string& path) {
        return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    };
    for (ImageInput& input : recipe.inputs)
        input.path = absolute(input.path);
    recipe.output = absolute(recipe.output);
    return recipe;
}

std::string FolderOfRecipe(const QString& path) {
    return QFileInfo(path).absolutePath().toStdString();
}

} // namespace

// Insertions before the same action line up in the order they are made: open, recent, save,
// separator. The submenu belongs to the window, because inserting a menu does not hand over its
// ownership.
RecipeActions::RecipeActions(MainWindow* window, QMenu* file, QAction* before)
    : QObject(window), window_(window) {
    auto* open = new QAction(tr("Open Re&cipe…"), this);
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    connect(open, &QAction::triggered, this, &RecipeActions::openDialog);
    recentMenu_ = new QMenu(tr("Recent Recip&es"), window);
    auto* save = new QAction(tr("Save Rec&ipe…"), this);
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    connect(save, &QAction::triggered, this, &RecipeActions::saveDialog);
    file->insertAction(before, open);
    file->insertMenu(before, recentMenu_);
    file->insertAction(before, save);
    file->insertSeparator(before);
    updateRecentMenu();
}

// Until the file has passed the check and been read whole, a failure returns early and leaves the
// window's inputs and settings as they were.
void RecipeActions::open(const QString& path) {
    const std::string name = path.toStdString();
    ResultDetail refused;
    ImageRecipe recipe;
    // stat first: a FIFO named as a recipe would block the window's thread.
    if (const ResultCode code = CheckSource(name, SourceKinds::RegularFilesOnly, &refused)) {
        fail(QString::fromStdString(FailureSubject(name, refused) + ": " +
                                    FailureMessage(code, refused)));
        return;
    }
    if (const auto wrong = ReadRecipeFile(name, recipe)) {
        fail(QString::fromStdString(RecipeProblemPlace(name, *wrong) + ": " + wrong->reason));
        return;
    }
    // The window's format box says what the output's extension said.
    recipe.to = OutputFormat(recipe).format;
    // Comes before the window takes the recipe, so that a command asked for meanwhile already runs
    // in the new recipe's folder.
    succeed(path, tr("Opened %1"));
    window_->useRecipe(recipe);
}

void RecipeActions::saveTo(const QString& path) {
    QString wrong;
    // No recipe means the window's settings do not make one; the reason comes back in `wrong`.
    const auto recipe = window_->recipe(&wrong);
    if (!recipe) {
        fail(wrong);
        return;
    }
    if (recipe->inputs.empty()) {
        fail(tr("A recipe needs an input: open one first"));
        return;
    }
    // QSaveFile writes beside the target and replaces it on commit, so a failed save leaves an
    // earlier recipe whole.
    QSaveFile file(path);
    const std::string text = RecipeText(Absolute(*recipe), FolderOfRecipe(path));
    // The steps run in this order and stop at the first that fails. A short write counts as a
    // failure, so a cut recipe is never committed.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        fail(tr("%1: Can't write the recipe (%2)").arg(path, file.errorString()));
        return;
    }
    succeed(path, tr("Saved recipe %1"));
}

// The text is kept as well as sent, so that succeed can tell this problem from one the window
// shows for another reason.
void RecipeActions::fail(const QString& text) {
    failure_ = text;
    emit problem(text);
}

void RecipeActions::succeed(const QString& path, const QString& message) {
    path_ = QFileInfo(path).absoluteFilePath();
    // Takes the problem line back only while it still shows the text of the last failed try; a
    // problem that has replaced it stays in sight.
    if (!failure_.isEmpty() && window_->problem() == failure_)
        emit problem(QString());
    failure_.clear();
    // Remembered by its absolute path, so that a recipe opened once by a relative name and once by
    // a full one makes a single entry.
    remember(path_);
    emit changed();
    window_->statusBar()->showMessage(message.arg(path_), 10000);
}

// Paths are made absolute in both cases. Before a recipe file is known the command stands alone;
// afterwards it is written for that file's folder.
QString RecipeActions::command(const ImageRecipe& recipe) const {
    const ImageRecipe absolute = Absolute(recipe);
    return QString::fromStdString(path_.isEmpty()
                                      ? MergeCommandLine(absolute)
                                      : MergeCommandLineIn(FolderOfRecipe(path_), absolute));
}

void RecipeActions::openDialog() {
    const QString folder = path_.isEmpty()
                               ? QSettings().value(QStringLiteral("lastFolder")).toString()
                               : QFileInfo(path_).absolutePath();
    const QString path = QFileDialog::getOpenFileName(
        window_, tr("Open Recipe"), folder, Filter() + QStringLiteral(";;") + tr("All files (*)"));
    if (!path.isEmpty())
        open(path);
}

void RecipeActions::saveDialog() {
    QString suggested = path_;
    // With no recipe file yet, the name offered lies beside the output: an output of /work/out.hex
    // suggests /work/image.morvane. If the window has no recipe to give, the dialog gets no
    // suggestion.
    if (suggested.isEmpty()) {
        const auto recipe = window_->recipe();
        suggested = recipe ? QFileInfo(QString::fromStdString(recipe->output)).absolutePath() +
                                 QStringLiteral("/image.morvane")
                           : QString();
    }
    QString path = QFileDialog::getSaveFileName(window_, tr("Save Recipe"), suggested, Filter());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".morvane");
    saveTo(path);
}

void RecipeActions::remember(const QString& path) {
    QSettings stored;
    QStringList recent = stored.value(kRecentKey).toStringList();
    // Taken out before it is put in front, so that opening a known recipe moves it to the top
    // instead of listing it twice.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentRecipes)
        recent.removeLast();
    stored.setValue(kRecentKey, recent);
    updateRecentMenu();
}

// Rebuilt whole from the stored settings, so the menu follows what was last remembered there; with
// nothing stored it is greyed out.
void RecipeActions::updateRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = QSettings().value(kRecentKey).toStringList();
    for (int i = 0; i < recent.size(); ++i) {
        // A copy for the action to keep, since the list is gone by the time the entry is picked.
        const QString path = recent[i];
        // The ampersand makes the number the entry's key: the first reads "1 boot.morvane" and is
        // picked with 1.
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this,
            [this, path] { open(path); });
        action->setToolTip(path);
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}
