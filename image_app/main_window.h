// Morvane Image's main window: the inputs table, the map, the hex view, the build settings, the
// command line that builds the same file, and the compare list. The work runs on ImageWorker's
// thread; the window only shows its answers.
#pragma once

#include "bytes_pane.h"
#include "differences_pane.h"
#include "image_worker.h"
#include "inputs_pane.h"
#include "map_pane.h"

#include <QFileSystemWatcher>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

class BuildSettings;
class EditsLayer;
class CommandBar;
class ImageMap;
class ProblemLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class RecipeActions;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Adds inputs (as the command line and drops give them) and builds.
    void addInputs(const std::vector<ImageInput>& inputs);
    // Saves to `path` (what Save As does once a name is chosen).
    void saveTo(const QString& path);
    // Replaces the inputs, the settings and the output with those of `recipe` (Open Recipe).
    void useRecipe(const ImageRecipe& recipe);
    // Adds the files a person chose or dropped, asking each BIN file's address; a cancelled
    // question leaves that file out.
    void openPaths(const QStringList& paths);
    // Compares the built image with the image in `path` (a BIN file at `base`, else where the
    // built image starts).
    void compareWith(const QString& path, std::optional<uint32_t> base = std::nullopt);

    // The recipe the window shows, or the reason it can't be built.
    std::optional<ImageRecipe> recipe(QString* problem = nullptr) const;
    QString commandLine() const;
    QString problem() const;
    // The size the window starts at on a screen of `screen` available, with no layout saved.
    static QSize startSize(const QSize& screen);
    bool busy() const { return busy_; }

    InputsModel& inputs() { return inputsPane_->model(); }
    HexModel& hex() { return bytesPane_->model(); }
    DifferencesModel& differences() { return differencesPane_->model(); }
    ImageMap& map() { return mapPane_->map(); }
    BuildSettings& settings() { return *settings_; }
    RecipeActions& recipes() { return *recipes_; }
    EditsLayer& edits() { return *edits_; }
    ImagePointer image() const { return image_; }

signals:
    // A build, save or compare came to an end (successfully or not).
    void jobFinished();
    // Queued to the worker.
    void buildRequested(quint64 job, const ImageRecipe& recipe);
    void saveRequested(quint64 job, const ImageRecipe& recipe, const QString& path);
    void compareRequested(quint64 job, ImagePointer image, const QString& path, quint64 base,
                          SegmentsPointer segments);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    QWidget* createCentre();
    void createDocks();
    void createStatusBar();
    // Places the docks for the screen when no saved layout does.
    void restoreLayout();
    // Moves the docks below the centre when the window is too narrow to hold them beside it.
    void fitDocks();
    // Sizes the map and the bytes beside it for the width the window is shown at.
    void fitCentre();
    void scheduleBuild();
    void startBuild();
    void jobStarted(quint64 job, quint64 total);
    void finishJob();
    void onBuilt(quint64 job, const std::vector<InputSummary>& summaries, ImagePointer image,
                 SegmentsPointer segments, const QString& failure, ImagePointer shown);
    // Watches the files of the inputs just read.
    void watchInputs();
    void onSaved(quint64 job, const QString& path, const QString& failure);
    void onCompared(quint64 job, const std::vector<ImageDifference>& differences,
                    SegmentsPointer segments, const QString& failure);
    // Shows the segments the worker laid out in the map and its list.
    void showSegments(SegmentsPointer segments);
    void refreshCommand();
    void showProblem(const QString& text);
    void openFiles();
    void saveAs();
    void compare();
    void goToAddress();
    void addRecent(const QString& path);
    void updateRecentMenu();
    void updateActions();
    QString lastFolder() const;
    void setLastFolder(const QString& file);

    ImagePointer image_;
    QString savedPath_;   // the output the command names, once saved
    QString comparePath_; // the image compared with, if any
    std::optional<uint32_t> compareBase_;
    QString settingsProblem_; // why the settings can't be built, while the inputs are read
    QString saveAfterBuild_;  // a save waiting for its changed inputs to be read again
    QFileSystemWatcher watcher_;

    QThread thread_;
    ImageWorker* worker_;
    quint64 job_ = 0;
    bool busy_ = false;
    bool rebuildAfterSave_ = false;
    bool building_ = false; // the job running is a build
    bool shown_ = false;    // the window has been shown once
    QTimer buildDelay_;
    QTimer progressTimer_;

    MapPane* mapPane_;
    InputsPane* inputsPane_;
    BytesPane* bytesPane_;
    BuildSettings* settings_;
    RecipeActions* recipes_ = nullptr;
    EditsLayer* edits_;
    DifferencesPane* differencesPane_;
    QDockWidget* settingsDock_;
    QDockWidget* differencesDock_;
    QDockWidget* valuesDock_;
    QSplitter* centre_ = nullptr; // the map beside the inputs and bytes
    int centreWidth_ = 0;         // the centre's width with the map and whole hex rows in sight
    CommandBar* command_;
    ProblemLabel* problem_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QMenu* recentMenu_;
    QAction* removeAction_;
    QAction* upAction_;
    QAction* downAction_;
    QAction* saveAction_;
    QAction* compareAction_;
};
