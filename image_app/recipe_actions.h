// File → Open Recipe, Save Recipe and Recent Recipes: the window's whole build as a recipe file
// (engine/image/recipe_file.h) that `morvane-cli build` runs. Once a recipe is saved or opened,
// the shown command runs in its folder (a leading cd), so that it works pasted anywhere.
#pragma once

#include "image/image_recipe.h"

#include <QObject>
#include <QString>

class MainWindow;
class QAction;
class QMenu;

class RecipeActions : public QObject {
    Q_OBJECT
public:
    // Adds the actions to `file`, before `before`.
    RecipeActions(MainWindow* window, QMenu* file, QAction* before);

    // Opens the recipe file `path` in the window (its inputs, settings and output).
    void open(const QString& path);
    // Saves the window's recipe to `path`.
    void saveTo(const QString& path);
    // The recipe file last opened or saved, if any.
    QString path() const { return path_; }

    // The command that builds `recipe`, whatever the folder it is pasted in.
    QString command(const ImageRecipe& recipe) const;

signals:
    // A recipe could not be opened or saved: the reason, as morvane-cli words it.
    void problem(const QString& text);
    // The recipe file changed: the command the window shows changes with it.
    void changed();

private:
    void openDialog();
    void saveDialog();
    void fail(const QString& text);
    // Ends with success: the recipe in `path` is the window's, and a problem of an earlier try
    // is gone.
    void succeed(const QString& path, const QString& message);
    void remember(const QString& path);
    void updateRecentMenu();

    MainWindow* window_;
    QMenu* recentMenu_;
    QString path_;
    QString failure_; // the problem last shown, until an open or save succeeds
};
