/*
 * Joins the inputs, settings, edits, map and bytes view to a worker on a second thread, and
 * decides which job runs next. Changes go through scheduleBuild, whose timer leads to startBuild;
 * the answer reaches onBuilt, which fills the views and may go on to a waiting save or comparison.
 * Each request takes a new number from job_, and answers with another number are dropped. saveTo
 * and compareWith leave their path in a member when a build has to come first. finishJob clears
 * the busy state at the end of such a chain.
 */
#include "main_window.h"

#include "address_text.h"
#include "bin_address.h"
#include "build_settings.h"
#include "bytes_table.h"
#include "command_bar.h"
#include "edits_layer.h"
#include "find_bar.h"
#include "image/recipe_command.h"
#include "image/recipe_words.h"
#include "image_map.h"
#include "problem_label.h"
#include "recipe_actions.h"
#include "split_offer.h"
#include "split_save.h"
#include "value_inspector.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kRecentFiles = 8;

// The Open and Compare filters: every format the engine reads, then each on its own.
QString ReadFilters() {
    // `patterns` collects the extensions of all readable formats for one combined entry, `each`
    // one entry per format. Qt separates entries by ";;", and the combined one comes first so that
    // the dialog starts with it.
    QStringList patterns, each;
    for (const FormatRow& row : Formats()) {
        if (!Readable(row))
            continue;
        for (const char* extension : row.extensions)
            patterns << QStringLiteral("*.") + QString::fromLatin1(extension);
        each << QString::fromStdString(FormatFilter(row));
    }
    return QObject::tr("Firmware images (%1)").arg(patterns.join(QLatin1Char(' '))) +
           QStringLiteral(";;") + each.join(QStringLiteral(";;")) + QStringLiteral(";;") +
           QObject::tr("All files (*)");
}

// Whether a dock in `area` lies across the window, above or below its centre.
bool Across(Qt::DockWidgetArea area) {
    return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Morvane Image"));
    QIcon builtIn;
    for (int size : {32, 64, 256})
        builtIn.addFile(QStringLiteral(":/morvane-image-%1.png").arg(size));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("morvane-image"), builtIn));
    setAcceptDrops(true);

    // Created without a parent because Qt refuses to move an object that has one to another
    // thread. Its deletion is tied to the thread's finished signal instead.
    worker_ = new ImageWorker;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // The two ends live on different threads, so these connections are queued: a request returns
    // at once with its arguments copied, and the answers run on the window's thread.
    connect(this, &MainWindow::buildRequested, worker_, &ImageWorker::build);
    connect(this, &MainWindow::saveRequested, worker_, &ImageWorker::save);
    connect(this, &MainWindow::compareRequested, worker_, &ImageWorker::compare);
    connect(worker_, &ImageWorker::started, this, &MainWindow::jobStarted);
    connect(worker_, &ImageWorker::built, this, &MainWindow::onBuilt);
    connect(worker_, &ImageWorker::saved, this, &MainWindow::onSaved);
    connect(worker_, &ImageWorker::compared, this, &MainWindow::onCompared);
    thread_.start();

    // Typing in a field rebuilds once the typing pauses, not at every key.
    buildDelay_.setSingleShot(true);
    buildDelay_.setInterval(250);
    connect(&buildDelay_, &QTimer::timeout, this, &MainWindow::startBuild);
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        // The bar counts in KiB because it takes an int: 3 GiB is 3221225472 bytes, too many for
        // one, but 3145728 KiB fits. jobStarted scales the range the same way, and the two must
        // stay alike.
        progress_->setValue(int(std::min<uint64_t>(worker_->progress() >> 10, INT_MAX)));
    });

    // The order matters from here on: the bytes table is given edits_, the actions use the panes,
    // docks and command bar, and restoreLayout needs the docks to exist before it can place them.
    edits_ = new EditsLayer(this);
    setCentralWidget(createCentre());
    createDocks();
    createStatusBar();
    createActions();
    connect(&inputs(), &InputsModel::inputsChanged, this, &MainWindow::scheduleBuild);
    connect(settings_, &BuildSettings::changed, this, &MainWindow::scheduleBuild);
    connect(edits_, &EditsLayer::changed, this, [this] {
        // The edited bytes are marked at once; the image that contains them follows after the
        // delay.
        hex().setEdited(edits_->spans());
        scheduleBuild();
    });
    // A change on disk is only marked, not read. The marks stay until a build delivers new
    // summaries, and saveTo looks at them before it writes.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        inputs().markChanged(path.toStdString());
        statusBar()->showMessage(
            tr("%1 changed on disk: View → Reload Inputs (F5) reads it again").arg(path), 10000);
    });
    restoreLayout();
    updateRecentMenu();
    refreshCommand();
    updateActions();
}

MainWindow::~MainWindow() {
    if (busy_)
        worker_->cancel();
    // quit() takes effect once the worker's current slot has returned, and wait() blocks until
    // then; the cancel above shortens that. The thread must have ended before its QThread member
    // is destroyed, or Qt aborts the program.
    thread_.quit();
    thread_.wait();
}

QWidget* MainWindow::createCentre() {
    bytesPane_ = new BytesPane;
    bytesPane_->table()->setEdits(edits_);
    mapPane_ = new MapPane;
    connect(mapPane_, &MapPane::addressActivated, bytesPane_, &BytesPane::showAddress);
    connect(mapPane_, &MapPane::hovered, this,
            [this](const QString& text) { statusBar()->showMessage(text, 4000); });
    inputsPane_ = new InputsPane;
    connect(inputsPane_, &InputsPane::currentChanged, this, &MainWindow::updateActions);

    auto* middle = new QSplitter(Qt::Vertical);
    middle->addWidget(inputsPane_);
    middle->addWidget(bytesPane_);
    middle->setStretchFactor(0, 1);
    middle->setStretchFactor(1, 3);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(mapPane_);
    splitter->addWidget(middle);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({320, 700});
    centre_ = splitter;
    // The width at which the map's labels and whole rows of bytes fit side by side. fitDocks
    // compares the window with it to decide whether a dock still has room beside them.
    centreWidth_ = mapPane_->labelledWidth() + splitter->handleWidth() + bytesPane_->rowWidth();

    problem_ = new ProblemLabel;
    command_ = new CommandBar;
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(problem_);
    layout->addWidget(splitter, 1);
    layout->addWidget(command_);
    return centre;
}

void MainWindow::createDocks() {
    // The build settings and the compare list are docks, placed by the user.
    settings_ = new BuildSettings;
    settings_->setFocusPolicy(Qt::NoFocus);
    settingsDock_ = new QDockWidget(tr("Build"), this);
    // saveState and restoreState recognise docks by object name, so changing one of these names
    // loses the place the user gave that dock.
    settingsDock_->setObjectName(QStringLiteral("build"));
    auto* settingsScroll = new QScrollArea;
    settingsScroll->setWidget(settings_);
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal bar is off, so the dock must not get narrower than the form plus the vertical
    // bar, or the form's right edge could not be reached.
    settingsScroll->setMinimumWidth(settings_->minimumSizeHint().width() +
                                    settingsScroll->verticalScrollBar()->sizeHint().width() + 4);
    settingsDock_->setWidget(settingsScroll);
    // Closable is left out, so the build settings can be moved and floated but not closed.
    settingsDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, settingsDock_);
    connect(settingsDock_, &QDockWidget::dockLocationChanged, settings_,
            [this](Qt::DockWidgetArea area) { settings_->setWide(Across(area)); });

    differencesPane_ = new DifferencesPane;
    connect(differencesPane_, &DifferencesPane::addressActivated, bytesPane_,
            &BytesPane::showAddress);
    differencesDock_ = new QDockWidget(tr("Differences"), this);
    differencesDock_->setObjectName(QStringLiteral("differences"));
    differencesDock_->setWidget(differencesPane_);
    addDockWidget(Qt::RightDockWidgetArea, differencesDock_);
    differencesDock_->hide();

    auto* values = new ValueInspector;
    // The signal carries only an address; the bytes come from the image the bytes view holds at
    // that moment.
    connect(bytesPane_, &BytesPane::cursorMoved, values,
            [this, values](std::optional<uint64_t> address) {
                values->model().inspect(hex().image(), address);
            });
    valuesDock_ = new QDockWidget(tr("Values"), this);
    valuesDock_->setObjectName(QStringLiteral("values"));
    valuesDock_->setWidget(values);
    addDockWidget(Qt::RightDockWidgetArea, valuesDock_);
    valuesDock_->hide();
}

void MainWindow::createStatusBar() {
    progress_ = new QProgressBar;
    progress_->setAccessibleName(tr("Progress"));
    progress_->setMaximumWidth(240);
    progress_->hide();
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setAccessibleName(tr("Cancel"));
    cancel_->hide();
    // Calls the worker directly from the window's thread. A queued call would wait behind the very
    // job it is meant to stop.
    connect(cancel_, &QPushButton::clicked, this, [this] { worker_->cancel(); });
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
}

// At most 1440 by 860, and at most 95 % of the screen: 1920 by 1080 gives 1440 by 860, while 1024
// by 768 gives 972 by 729.
QSize MainWindow::startSize(const QSize& screen) {
    return {std::min(1440, screen.width() * 19 / 20), std::min(860, screen.height() * 19 / 20)};
}

void MainWindow::restoreLayout() {
    QSettings stored;
    // False when nothing usable is stored, as on the first run; the size then comes from the
    // screen.
    if (!restoreGeometry(stored.value(QStringLiteral("geometry")).toByteArray())) {
        resize(startSize(QGuiApplication::primaryScreen()->availableSize()));
    }
    restoreState(stored.value(QStringLiteral("windowState")).toByteArray());
    fitDocks();
    // createDocks connects the area signal after it has added the dock, so the form is told here
    // where the dock ended up.
    settings_->setWide(Across(dockWidgetArea(settingsDock_)));
}

// Called while the layout is restored and again at the first show. Once the settings lie across
// the window the first test returns, so a second call changes nothing. With a centre of 900 and a
// dock of 250 the limit is 1190: a window of 1024 gets its docks moved below.
void MainWindow::fitDocks() {
    // Too narrow (1024 px) for the map, whole hex rows and the settings side by side (40 for the
    // margins around them): the docks go below the centre, one behind the other. A layout saved
    // on a wider screen is fitted so too.
    if (Across(dockWidgetArea(settingsDock_)) || settingsDock_->isFloating() ||
        width() >= centreWidth_ + settingsDock_->minimumSizeHint().width() + 40)
        return;
    addDockWidget(Qt::BottomDockWidgetArea, settingsDock_);
    addDockWidget(Qt::BottomDockWidgetArea, differencesDock_);
    tabifyDockWidget(settingsDock_, differencesDock_);
    settingsDock_->raise();
    settings_->setWide(true);
    resizeDocks({settingsDock_}, {settings_->sizeHint().height()}, Qt::Vertical);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // At the size it is shown at first (given after the layout was restored); later the docks
    // stay where the user puts them.
    if (!std::exchange(shown_, true)) {
        fitDocks();
        // Once the docks' move is laid out.
        QTimer::singleShot(0, this, &MainWindow::fitCentre);
    }
}

void MainWindow::fitCentre() {
    // Whole rows of bytes first, then the map's labels whole (else it scrolls sideways); what
    // is left is shared as the splitter's stretch shares it.
    const int total = centre_->width() - centre_->handleWidth();
    // With a total of 1200, labels of 260 and rows of 700, the map starts at 260 and gets a
    // quarter of the 240 left, so 320 against 880. With a total of 850 it gets 150, if its minimum
    // allows, and the rows keep their 700.
    int map = std::max(mapPane_->minimumWidth(),
                       std::min(mapPane_->labelledWidth(), total - bytesPane_->rowWidth()));
    map += std::max(0, total - map - bytesPane_->rowWidth()) / 4;
    centre_->setSizes({map, total - map});
}

void MainWindow::createActions() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open…"), this, &MainWindow::openFiles);
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    saveAction_ = file->addAction(tr("&Save As…"), this, &MainWindow::saveAs);
    saveAction_->setShortcuts({QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence::SaveAs});
    compareAction_ = file->addAction(tr("Co&mpare with…"), this, &MainWindow::compare);
    compareAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    recipes_ = new RecipeActions(this, file, quit);
    connect(recipes_, &RecipeActions::problem, this, &MainWindow::showProblem);
    connect(recipes_, &RecipeActions::changed, this, &MainWindow::refreshCommand);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo = edits_->undoStack().createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = edits_->undoStack().createRedoAction(this, tr("Re&do"));
    // Ctrl+Shift+Z everywhere, and the desktop's own Redo keys once (a key given twice is
    // ambiguous and does nothing).
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    redoKeys.removeAll(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    redoKeys.prepend(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    redo->setShortcuts(redoKeys);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    removeAction_ = edit->addAction(tr("&Remove Input"), inputsPane_, &InputsPane::removeCurrent);
    removeAction_->setShortcut(QKeySequence::Delete);
    // Delete must reach the text fields elsewhere in the window, so the shortcut works only while
    // the inputs table or a child of it has the focus. Such a context refers to the widgets the
    // action was added to, hence the addAction on the view.
    removeAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    inputsPane_->view()->addAction(removeAction_);
    upAction_ = edit->addAction(tr("Move &Up"), this, [this] { inputsPane_->moveCurrent(-1); });
    upAction_->setShortcut(QKeySequence(QStringLiteral("Alt+Shift+Up")));
    downAction_ = edit->addAction(tr("Move &Down"), this, [this] { inputsPane_->moveCurrent(+1); });
    downAction_->setShortcut(QKeySequence(QStringLiteral("Alt+Shift+Down")));
    edit->addSeparator();
    // Copying bytes is the bytes view's: elsewhere Ctrl+C copies what that field holds.
    const auto copyBytes = [this, edit](const QString& text, CopyForm form, const char* keys) {
        QAction* action = edit->addAction(text, this, [this, form] {
            // A refused copy hands back its reason, which goes to the status bar because nothing
            // is wrong with the build.
            if (const auto refused = bytesPane_->copy(form))
                statusBar()->showMessage(*refused, 10000);
        });
        if (keys) {
            action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
            action->setShortcutContext(Qt::WidgetShortcut);
            bytesPane_->view()->addAction(action);
        }
    };
    copyBytes(tr("Copy &Bytes"), CopyForm::HexText, "Ctrl+C");
    copyBytes(tr("Copy Bytes as C &Array"), CopyForm::CArray, nullptr);
    copyBytes(tr("Copy Bytes Ra&w"), CopyForm::RawBytes, nullptr);
    FindBar* findBar = bytesPane_->findBar();
    QAction* find = edit->addAction(tr("&Find…"), findBar, &FindBar::open);
    find->setShortcut(QKeySequence::Find);
    QAction* findNext = edit->addAction(tr("Find &Next"), findBar,
                                        [findBar] { findBar->find(SearchDirection::Forward); });
    findNext->setShortcut(QKeySequence(Qt::Key_F3));
    QAction* findPrevious = edit->addAction(
        tr("Find Pre&vious"), findBar, [findBar] { findBar->find(SearchDirection::Backward); });
    findPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    edit->addSeparator();
    QAction* copy = edit->addAction(tr("&Copy Command"), command_, &CommandBar::copy);
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QAction* checksum = edit->addAction(tr("Add C&hecksum"), this, [this] {
        // Proposes the whole built image, from its lowest address to its end; without an image the
        // new checksum starts with a default span.
        settings_->addChecksum(image_ ? AddressSpan{image_->lowest(), image_->end()}
                                      : AddressSpan{});
    });
    checksum->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    // Goes straight to startBuild: a reload has no typing to wait for.
    QAction* reload = view->addAction(tr("&Reload Inputs"), this, &MainWindow::startBuild);
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    QAction* go = view->addAction(tr("&Go to Address…"), this, &MainWindow::goToAddress);
    go->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    // From the byte in sight, so that F8 walks the differences from wherever the user looks.
    const auto nextDifference = [this](int by) {
        differencesPane_->go(bytesPane_->currentAddress(), by);
    };
    QAction* next = view->addAction(tr("&Next Difference"), this, [=] { nextDifference(+1); });
    next->setShortcut(QKeySequence(Qt::Key_F8));
    QAction* previous =
        view->addAction(tr("&Previous Difference"), this, [=] { nextDifference(-1); });
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QAction* zoomIn = view->addAction(tr("Zoom &In"), &map(), &ImageMap::zoomIn);
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))});
    QAction* zoomOut = view->addAction(tr("Zoom &Out"), &map(), &ImageMap::zoomOut);
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    // The dock's own toggle action keeps its tick in step with the dock, also when the user closes
    // it by its title bar.
    QAction* inspector = valuesDock_->toggleViewAction();
    inspector->setText(tr("&Value Inspector"));
    inspector->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    view->addAction(inspector);
    view->addSeparator();
    const auto focusAction = [this, view](const QString& text, const char* keys, QWidget* target) {
        QAction* action =
            view->addAction(text, target, [target] { target->setFocus(Qt::ShortcutFocusReason); });
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    };
    focusAction(tr("&Map"), "Ctrl+1", &map());
    focusAction(tr("I&nputs"), "Ctrl+2", inputsPane_->view());
    focusAction(tr("&Bytes"), "Ctrl+3", bytesPane_->view());
    focusAction(tr("Build &Settings"), "Ctrl+4", settings_);
    focusAction(tr("&Differences"), "Ctrl+5", differencesPane_->view());

    QAction* stop = new QAction(tr("Cancel"), this);
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(stop, &QAction::triggered, this, [this] {
        if (busy_)
            worker_->cancel();
    });
    // Escape stands in no menu, so the action must be added to the window itself for its shortcut
    // to work.
    addAction(stop);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Morvane Image"), this, [this] {
        QMessageBox::about(
            this, tr("About Morvane Image"),
            tr("<b>Morvane Image</b> %1<br>See, build and compare firmware images.<br>"
               "MIT licence.")
                .arg(QApplication::applicationVersion()));
    });
    about->setShortcut(QKeySequence::HelpContents);
}

// Each append emits inputsChanged and restarts the delay timer. The startBuild at the end stops
// that timer, so several files opened together lead to one build.
void MainWindow::addInputs(const std::vector<ImageInput>& inputs) {
    for (const ImageInput& input : inputs) {
        this->inputs().append(input);
        addRecent(QString::fromStdString(input.path));
    }
    if (!inputs.empty())
        setLastFolder(QString::fromStdString(inputs.back().path));
    inputsPane_->ensureCurrent();
    startBuild();
}

// Gathers inputs, edits, settings and output into one recipe and checks it. On refusal it returns
// nullopt and puts the reason into `problem`, which may be null when the caller only wants to know
// whether the recipe holds.
std::optional<ImageRecipe> MainWindow::recipe(QString* problem) const {
    ImageRecipe recipe;
    recipe.inputs = inputsPane_->model().inputs();
    recipe.edits = edits_->edits();
    const auto wrong = settings_->apply(recipe);
    if (wrong) {
        if (problem)
            *problem = *wrong;
        return std::nullopt;
    }
    if (!savedPath_.isEmpty()) {
        recipe.output = savedPath_.toStdString();
    } else {
        // Before the first save there is no output path, yet the checks and the command need one.
        // A name beside the first input stands in: /work/app.hex gives /work/image.
        const QString folder =
            !recipe.inputs.empty()
                ? QFileInfo(QString::fromStdString(recipe.inputs.front().path)).absolutePath()
                : lastFolder();
        recipe.output = (folder + QStringLiteral("/image")).toStdString();
    }
    // The checks morvane-cli makes of the same recipe.
    if (const auto refused = CheckImageOptions(recipe)) {
        if (problem)
            *problem = QString::fromStdString(*refused);
        return std::nullopt;
    }
    return recipe;
}

QString MainWindow::commandLine() const {
    return command_->command();
}

QString MainWindow::problem() const {
    return problem_->problem();
}

// The command follows every change at once, while start() sets a running timer back to its full
// 250 ms, so the build waits for a pause.
void MainWindow::scheduleBuild() {
    refreshCommand();
    buildDelay_.start();
}

void MainWindow::startBuild() {
    buildDelay_.stop();
    QString wrong;
    auto built = recipe(&wrong);
    // Kept for onBuilt: the recipe sent below may leave the refused settings out, so the worker
    // could report success although the settings are wrong.
    settingsProblem_ = wrong;
    // With no inputs there is nothing to ask the worker for, so the views are emptied right here.
    if (inputs().rowCount() == 0) {
        image_.reset();
        hex().setImage(nullptr);
        hex().setProblems({});
        inputs().setSummaries({});
        showSegments(nullptr);
        showProblem(wrong);
        return;
    }
    if (!built) {
        // Settings that can't be built leave the inputs to be shown as they are read, merged by
        // the overlap policy chosen.
        showProblem(wrong);
        ImageRecipe chosen;
        // Fills a scratch recipe of which only the overlap policy is used. The returned problem is
        // ignored because the refusal is already shown.
        settings_->apply(chosen);
        built.emplace();
        built->inputs = inputs().inputs();
        built->overlap = chosen.overlap;
        built->edits = edits_->edits();
    }
    building_ = true;
    // The new number is what makes earlier requests stale: their answers still arrive, but fail
    // the comparison with job_.
    emit buildRequested(++job_, *built);
}

void MainWindow::jobStarted(quint64 job, quint64 total) {
    if (job != job_)
        return;
    // Set when the worker reports the start, not when the request is sent. It stays set while a
    // build leads on to a comparison, so the progress bar doesn't vanish between the two.
    busy_ = true;
    progress_->setRange(0, int(std::min<uint64_t>(total >> 10, INT_MAX)));
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    progressTimer_.start();
    updateActions();
}

void MainWindow::finishJob() {
    busy_ = false;
    progressTimer_.stop();
    progress_->hide();
    cancel_->hide();
    updateActions();
    // Emitted last, so that whoever listens finds the busy state cleared and the actions updated.
    emit jobFinished();
}

void MainWindow::onBuilt(quint64 job, const std::vector<InputSummary>& summaries,
                         ImagePointer image, SegmentsPointer segments, const QString& failure,
                         ImagePointer shown) {
    if (job != job_)
        return;
    building_ = false;
    // Must come before showSegments, which takes the input names from these summaries. It also
    // clears the marks of changed files, which lets the saveTo below go on to the save instead of
    // asking for another build.
    inputs().setSummaries(summaries);
    watchInputs();
    const QString problem = settingsProblem_.isEmpty() ? failure : settingsProblem_;
    // Without valid settings there is no image to compare or to take a checksum span from, but
    // `shown` still gives the bytes view something to display.
    image_ = settingsProblem_.isEmpty() ? image : nullptr;
    hex().setImage(shown);
    // Where the build went wrong, in the bytes as in the map.
    std::vector<AddressSpan> problems;
    // Overlaps are marked as problems only when something failed; those the chosen policy settles
    // remain plain map segments.
    if (!problem.isEmpty() && segments) {
        for (const MapSegment& segment : *segments) {
            if (segment.kind == MapSegment::Kind::Overlap)
                problems.push_back(segment.span);
        }
    }
    hex().setProblems(std::move(problems));
    showProblem(problem);
    showSegments(std::move(segments));
    // The waiting path is taken out before it is used, so a save that the recipe check refuses is
    // not tried again after the next build.
    if (const QString path = std::exchange(saveAfterBuild_, {}); !path.isEmpty() && recipe()) {
        statusBar()->showMessage(tr("Inputs changed on disk were read again before the save"),
                                 10000);
        saveTo(path);
        return;
    }
    // comparePath_ outlives a successful comparison, so a later build that yields an image is
    // compared with the same file again.
    if (!comparePath_.isEmpty() && image_) {
        compareWith(comparePath_, compareBase_);
        return;
    }
    if (!comparePath_.isEmpty()) {
        // No image to compare: the differences of the last one would be of something else.
        differences().setDifferences({}, {});
        hex().setMarks({});
        differencesDock_->setWindowTitle(
            tr("Differences from %1: none while the image can't be built")
                .arg(QFileInfo(comparePath_).fileName()));
    }
    finishJob();
}

void MainWindow::watchInputs() {
    // Qt stops watching a file that is deleted or replaced by renaming, as many tools do when they
    // save, so the list is set up afresh after each build. The test for empty avoids Qt's warning
    // about an empty list.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    for (const InputSummary& summary : inputs().summaries()) {
        const QString path = QString::fromStdString(summary.input.path);
        // An input listed twice is watched once, and one that couldn't be read is left out.
        if (summary.failure.empty() && !watcher_.files().contains(path))
            watcher_.addPath(path);
    }
}

void MainWindow::onSaved(quint64 job, const QString& path, const QString& failure) {
    if (job != job_)
        return;
    showProblem(failure);
    if (failure.isEmpty()) {
        statusBar()->showMessage(tr("Saved %1").arg(path), 10000);
        addRecent(path);
    }
    finishJob();
    // Comes after finishJob, so that the build held back by saveTo starts from the idle state. The
    // exchange clears the flag, so one save leads to at most one such build.
    if (std::exchange(rebuildAfterSave_, false))
        startBuild();
}

void MainWindow::onCompared(quint64 job, const std::vector<ImageDifference>& differences,
                            SegmentsPointer segments, const QString& failure) {
    if (job != job_)
        return;
    if (!failure.isEmpty()) {
        showProblem(failure);
        // Forgetting the path keeps later builds from repeating a comparison that failed.
        comparePath_.clear();
        this->differences().setDifferences({}, {});
    } else {
        this->differences().setDifferences(differences, QFileInfo(comparePath_).fileName());
        differencesDock_->setWindowTitle(tr("Differences from %1: %2")
                                             .arg(QFileInfo(comparePath_).fileName())
                                             .arg(differences.size()));
        differencesDock_->show();
        statusBar()->showMessage(differences.empty()
                                     ? tr("The images hold the same bytes")
                                     : tr("%1 differing ranges").arg(differences.size()),
                                 10000);
    }
    // Serves both outcomes: after a failure the list was just emptied, so the old marks disappear
    // from the bytes as well.
    hex().setMarks(this->differences().spans());
    showSegments(std::move(segments));
    finishJob();
}

void MainWindow::showSegments(SegmentsPointer segments) {
    mapPane_->setSegments(std::move(segments), InputNames(inputs().summaries()));
}

void MainWindow::refreshCommand() {
    QString wrong;
    const auto current = recipe(&wrong);
    // A refused recipe empties the command line, so no command is offered that doesn't match the
    // settings. An accepted one leaves the problem label alone, since that may still show the last
    // build's failure.
    command_->setCommand(current ? recipes_->command(*current) : QString());
    if (!current)
        showProblem(wrong);
}

void MainWindow::showProblem(const QString& text) {
    problem_->showProblem(text);
}

void MainWindow::openFiles() {
    openPaths(QFileDialog::getOpenFileNames(this, tr("Open"), lastFolder(), ReadFilters()));
}

void MainWindow::openPaths(const QStringList& paths) {
    std::vector<ImageInput> inputs;
    for (const QString& path : paths) {
        ImageInput input{path.toStdString(), std::nullopt};
        if (NeedsAddress(path)) {
            // Declining the address leaves out this file alone; the others are still added.
            input.address = AskBinAddress(this, path);
            if (!input.address)
                continue;
        }
        inputs.push_back(input);
    }
    addInputs(inputs);
}

void MainWindow::saveAs() {
    const QString suggested =
        savedPath_.isEmpty() ? lastFolder() + QStringLiteral("/image") : savedPath_;
    QString filters;
    for (const FormatRow& row : Formats()) {
        // Each entry ends in ";;", so "All files" can be appended without a separator of its own.
        if (row.write)
            filters += QString::fromStdString(FormatFilter(row)) + QStringLiteral(";;");
    }
    // Preselects the filter of the format set now. What the user picks there isn't read back:
    // saveTo goes by the extension of the path.
    QString selected = QString::fromStdString(FormatFilter(RowOf(settings_->format())));
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Image As"), suggested,
                                                      filters + tr("All files (*)"), &selected);
    if (!path.isEmpty())
        saveTo(path);
}

void MainWindow::saveTo(const QString& path) {
    // What is saved is what the views show: inputs changed on disk are shown first.
    if (inputs().anyChanged()) {
        // onBuilt picks the path up and calls saveTo again, by which time the marks are cleared
        // and this branch is passed over.
        saveAfterBuild_ = path;
        startBuild();
        return;
    }
    // A known extension sets the format; the command then needs no --to.
    if (const FormatRow* row = FormatOfExtension(path.toStdString()); row && row->write)
        settings_->setFormat(row->format);
    QString wrong;
    // Set before recipe(), which takes the output from savedPath_. The format above comes first
    // for the same reason, as recipe() reads it from the settings.
    savedPath_ = path;
    setLastFolder(path);
    auto current = recipe(&wrong);
    refreshCommand();
    if (!current) {
        showProblem(wrong);
        return;
    }
    // A BIN that would span ranges far apart is offered as one file per range.
    if (const auto ranges = FarApartInputs(*current, inputs().summaries()); !ranges.empty()) {
        if (!OfferSplit(this, path, ranges))
            return;
        // Set in two places: the settings, for the command and later builds, and `current`, which
        // was put together before the question was asked.
        settings_->setSplit(true);
        current->split = true;
        refreshCommand();
    }
    // A build the typing asked for runs once the file is saved.
    rebuildAfterSave_ = buildDelay_.isActive();
    buildDelay_.stop();
    // The new job number makes onBuilt drop the answer of a build still under way, so the flag
    // wouldn't be cleared there. Left set, it would make compareWith wait for that build.
    building_ = false;
    emit saveRequested(++job_, *current, path);
}

void MainWindow::compare() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Compare with"), lastFolder(), ReadFilters());
    if (path.isEmpty())
        return;
    std::optional<uint32_t> base;
    // The address is asked for only when the file needs one, and declining it gives up the
    // comparison.
    if (NeedsAddress(path) && !(base = AskBinAddress(this, path)))
        return;
    compareWith(path, base);
}

// Emptying the table starts the delay timer through inputsChanged. Settings, edits and output path
// are all replaced before addInputs, whose startBuild reads them and stops the timer, so the
// recipe is built once and as a whole.
void MainWindow::useRecipe(const ImageRecipe& recipe) {
    while (inputs().rowCount() > 0)
        inputs().remove(0);
    settings_->show(recipe);
    edits_->use(recipe.edits);
    savedPath_ = QString::fromStdString(recipe.output);
    addInputs(recipe.inputs);
}

void MainWindow::compareWith(const QString& path, std::optional<uint32_t> base) {
    // Stored before the test below, because onBuilt finds the file to compare with in these
    // members.
    comparePath_ = path;
    compareBase_ = base;
    setLastFolder(path);
    // A build on its way compares its image when done.
    if (building_ || buildDelay_.isActive())
        return;
    // Without a base the file is taken to start at the image's lowest address, so that a BIN lines
    // up with the image; with no image the base is 0.
    emit compareRequested(++job_, image_, path,
                          base     ? *base
                          : image_ ? image_->lowest()
                                   : 0,
                          mapPane_->segments());
}

void MainWindow::goToAddress() {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, tr("Go to Address"), tr("&Address (0x... or decimal):"),
                              QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    const auto address = ParseAddressText(text);
    if (!address) {
        // Text that isn't an address goes to the problem label, whereas an address the bytes view
        // refuses gets a passing message in the status bar.
        showProblem(tr("'%1' is not an address (0x... or decimal)").arg(text));
        return;
    }
    if (const auto refused = bytesPane_->goTo(*address))
        statusBar()->showMessage(*refused, 10000);
}

void MainWindow::addRecent(const QString& path) {
    QSettings stored;
    QStringList recent = stored.value(QStringLiteral("recentFiles")).toStringList();
    // Made absolute so that the entry still works from another working directory and the same file
    // isn't listed under two spellings. Removing it before the prepend moves a known file to the
    // top: a, b, c with c opened again becomes c, a, b.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    stored.setValue(QStringLiteral("recentFiles"), recent);
    updateRecentMenu();
}

void MainWindow::updateRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = QSettings().value(QStringLiteral("recentFiles")).toStringList();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        // addRecent keeps at most eight entries, so the number is a single digit, and the "&"
        // before it makes it the entry's key. The path is captured by value because the list is
        // gone when the entry is chosen.
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this,
            [this, path] { openPaths({path}); });
        action->setToolTip(path);
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

// With nothing current the row is -1, which switches remove, up and down off. In a table of three,
// row 0 can't go up and row 2 can't go down. Saving and comparing are also off while a job runs.
void MainWindow::updateActions() {
    const int row = inputsPane_->currentRow();
    removeAction_->setEnabled(row >= 0);
    upAction_->setEnabled(row > 0);
    downAction_->setEnabled(row >= 0 && row + 1 < inputs().rowCount());
    saveAction_->setEnabled(!busy_ && inputs().rowCount() > 0);
    compareAction_->setEnabled(!busy_);
}

QString MainWindow::lastFolder() const {
    return QSettings().value(QStringLiteral("lastFolder"), QDir::homePath()).toString();
}

// Takes a file and stores its folder: /work/app.hex leaves /work for the next dialog. A relative
// path is resolved first.
void MainWindow::setLastFolder(const QString& file) {
    QSettings().setValue(QStringLiteral("lastFolder"), QFileInfo(file).absolutePath());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Stored under the keys restoreLayout reads. The state holds the places of docks and the
    // geometry that of the window, so both are needed to bring the layout back.
    QSettings stored;
    stored.setValue(QStringLiteral("geometry"), saveGeometry());
    stored.setValue(QStringLiteral("windowState"), saveState());
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Dragging is accepted for URLs of any kind, so those that are no local file are dropped
        // here; the rest take the same way as files from the Open dialog, with the question for an
        // address.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    openPaths(paths);
}
