#include "main_window.h"

#include "address_text.h"
#include "build_settings.h"
#include "cell_style.h"
#include "image/recipe_command.h"
#include "image/recipe_words.h"
#include "image_map.h"
#include "recipe_actions.h"
#include "split_offer.h"
#include "split_save.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRecentFiles = 8;

// The Open and Compare filters: every format the engine reads, then each on its own.
QString ReadFilters() {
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

QTableView* NewTable(QAbstractItemModel* model, const QString& name) {
    auto* view = new QTableView;
    view->setModel(model);
    view->setItemDelegate(new CellStyle(view));
    view->setAccessibleName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setTabKeyNavigation(false);
    return view;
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

    worker_ = new ImageWorker;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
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
        progress_->setValue(int(std::min<uint64_t>(worker_->progress() >> 10, INT_MAX)));
    });

    setCentralWidget(createCentre());
    createActions();
    connect(&inputs_, &InputsModel::inputsChanged, this, &MainWindow::scheduleBuild);
    connect(settings_, &BuildSettings::changed, this, &MainWindow::scheduleBuild);

    QSettings stored;
    if (!restoreGeometry(stored.value(QStringLiteral("geometry")).toByteArray())) {
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        resize(std::min(1440, screen.width() * 19 / 20), std::min(860, screen.height() * 19 / 20));
    }
    if (!restoreState(stored.value(QStringLiteral("windowState")).toByteArray()) &&
        width() < centreWidth_ + settingsDock_->minimumSizeHint().width() + 40) {
        // Too narrow (1024 px) for the map, whole hex rows and the settings side by side (40 for
        // the margins around them): the docks start below the centre, one behind the other.
        addDockWidget(Qt::BottomDockWidgetArea, settingsDock_);
        addDockWidget(Qt::BottomDockWidgetArea, differencesDock_);
        tabifyDockWidget(settingsDock_, differencesDock_);
        settingsDock_->raise();
        settings_->setWide(true);
        resizeDocks({settingsDock_}, {settings_->sizeHint().height()}, Qt::Vertical);
    }
    settings_->setWide(Across(dockWidgetArea(settingsDock_)));
    updateRecentMenu();
    refreshCommand();
    updateActions();
}

MainWindow::~MainWindow() {
    if (busy_)
        worker_->cancel();
    thread_.quit();
    thread_.wait();
}

QWidget* MainWindow::createCentre() {
    // The map, with its segments also as a list that screen readers and the keyboard reach.
    map_ = new ImageMap;
    auto* mapScroll = new QScrollArea;
    mapScroll->setWidget(map_);
    mapScroll->setWidgetResizable(true);
    mapScroll->setAccessibleName(tr("Memory map"));
    // One row height for all, so that the list never measures its million rows.
    rangesView_ = new QListView;
    rangesView_->setModel(&ranges_);
    rangesView_->setItemDelegate(new CellStyle(rangesView_));
    rangesView_->setUniformItemSizes(true);
    rangesView_->setAccessibleName(tr("Map ranges"));
    connect(map_, &ImageMap::currentChanged, rangesView_,
            [this](int row) { rangesView_->setCurrentIndex(ranges_.index(row)); });
    connect(map_, &ImageMap::segmentActivated, this,
            [this](int i) { showAddress(map_->segments()[i].span.start); });
    connect(map_, &ImageMap::hovered, this,
            [this](const QString& text) { statusBar()->showMessage(text, 4000); });
    connect(rangesView_->selectionModel(), &QItemSelectionModel::currentRowChanged, map_,
            [this](const QModelIndex& current) { map_->setCurrent(current.row()); });
    connect(rangesView_, &QListView::activated, this, [this](const QModelIndex& index) {
        showAddress(ranges_.segment(index.row()).span.start);
    });
    auto* mapLabel = new QLabel(tr("&Map"));
    mapLabel->setBuddy(map_);
    auto* rangesLabel = new QLabel(tr("Ran&ges"));
    rangesLabel->setBuddy(rangesView_);
    auto* mapPane = new QWidget;
    mapPane->setMinimumWidth(map_->minimumWidth() + 24);
    auto* mapLayout = new QVBoxLayout(mapPane);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->addWidget(mapLabel);
    mapLayout->addWidget(mapScroll, 3);
    mapLayout->addWidget(rangesLabel);
    mapLayout->addWidget(rangesView_, 1);

    inputsView_ = NewTable(&inputs_, tr("Inputs"));
    inputsView_->horizontalHeader()->setSectionResizeMode(InputsModel::File,
                                                          QHeaderView::ResizeToContents);
    inputsView_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    connect(inputsView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::updateActions);
    auto* inputsLabel = new QLabel(tr("&Inputs, in order of priority"));
    inputsLabel->setBuddy(inputsView_);

    hexView_ = NewTable(&hex_, tr("Bytes"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    hexView_->setFont(mono);
    hexView_->verticalHeader()->hide();
    hexView_->setSelectionBehavior(QAbstractItemView::SelectItems);
    hexView_->setTextElideMode(Qt::ElideNone);
    hexView_->setWordWrap(false);
    hexView_->horizontalHeader()->setStretchLastSection(false);
    hexView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const QFontMetrics metrics(mono);
    hexView_->setColumnWidth(HexModel::Address,
                             metrics.horizontalAdvance(QStringLiteral("0x00000000")) + 16);
    for (int c = HexModel::FirstByte; c < HexModel::Text; ++c)
        hexView_->setColumnWidth(c, metrics.horizontalAdvance(QStringLiteral("00")) + 6);
    hexView_->setColumnWidth(
        HexModel::Text,
        metrics.horizontalAdvance(QString(HexModel::kBytesPerRow, QLatin1Char('M'))) + 12);
    hexView_->horizontalHeader()->setSectionResizeMode(HexModel::Text, QHeaderView::Stretch);
    auto* hexLabel = new QLabel(tr("&Bytes"));
    hexLabel->setBuddy(hexView_);

    auto* middle = new QSplitter(Qt::Vertical);
    auto* inputsPane = new QWidget;
    auto* inputsLayout = new QVBoxLayout(inputsPane);
    inputsLayout->setContentsMargins(0, 0, 0, 0);
    inputsLayout->addWidget(inputsLabel);
    inputsLayout->addWidget(inputsView_);
    auto* hexPane = new QWidget;
    auto* hexLayout = new QVBoxLayout(hexPane);
    hexLayout->setContentsMargins(0, 0, 0, 0);
    hexLayout->addWidget(hexLabel);
    hexLayout->addWidget(hexView_);
    middle->addWidget(inputsPane);
    middle->addWidget(hexPane);
    middle->setStretchFactor(0, 1);
    middle->setStretchFactor(1, 3);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(mapPane);
    splitter->addWidget(middle);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({320, 700});
    const int hexRowWidth = hexView_->horizontalHeader()->length() +
                            hexView_->verticalScrollBar()->sizeHint().width() +
                            2 * hexView_->frameWidth();
    centreWidth_ = mapPane->minimumWidth() + splitter->handleWidth() + hexRowWidth;

    // The build settings and the compare list are docks, placed by the user.
    settings_ = new BuildSettings;
    settings_->setFocusPolicy(Qt::NoFocus);
    settingsDock_ = new QDockWidget(tr("Build"), this);
    settingsDock_->setObjectName(QStringLiteral("build"));
    auto* settingsScroll = new QScrollArea;
    settingsScroll->setWidget(settings_);
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    settingsScroll->setMinimumWidth(settings_->minimumSizeHint().width() +
                                    settingsScroll->verticalScrollBar()->sizeHint().width() + 4);
    settingsDock_->setWidget(settingsScroll);
    settingsDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, settingsDock_);
    connect(settingsDock_, &QDockWidget::dockLocationChanged, settings_,
            [this](Qt::DockWidgetArea area) { settings_->setWide(Across(area)); });

    differencesView_ = NewTable(&differences_, tr("Differences"));
    connect(differencesView_, &QTableView::activated, this, [this](const QModelIndex& index) {
        showAddress(differences_.differences()[index.row()].span.start);
    });
    differencesDock_ = new QDockWidget(tr("Differences"), this);
    differencesDock_->setObjectName(QStringLiteral("differences"));
    differencesDock_->setWidget(differencesView_);
    addDockWidget(Qt::RightDockWidgetArea, differencesDock_);
    differencesDock_->hide();

    problem_ = new QLabel;
    problem_->setAccessibleName(tr("Problem"));
    problem_->setWordWrap(true);
    problem_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    problem_->setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-weight: bold; }"));
    problem_->hide();

    command_ = new QLineEdit;
    command_->setReadOnly(true);
    command_->setAccessibleName(tr("Command"));
    command_->setFont(mono);
    auto* commandLabel = new QLabel(tr("Comman&d:"));
    commandLabel->setBuddy(command_);
    auto* copy = new QPushButton(tr("Cop&y"));
    copy->setAccessibleName(tr("Copy command"));
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(command_->text()); });
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(commandLabel);
    commandRow->addWidget(command_, 1);
    commandRow->addWidget(copy);

    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(problem_);
    layout->addWidget(splitter, 1);
    layout->addLayout(commandRow);

    progress_ = new QProgressBar;
    progress_->setAccessibleName(tr("Progress"));
    progress_->setMaximumWidth(240);
    progress_->hide();
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setAccessibleName(tr("Cancel"));
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] { worker_->cancel(); });
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);
    return centre;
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
    removeAction_ = edit->addAction(tr("&Remove Input"), this,
                                    [this] { inputs_.remove(inputsView_->currentIndex().row()); });
    removeAction_->setShortcut(QKeySequence::Delete);
    removeAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    inputsView_->addAction(removeAction_);
    const auto move = [this](int by) {
        const int row = inputsView_->currentIndex().row();
        if (inputs_.move(row, by))
            inputsView_->setCurrentIndex(inputs_.index(row + by, 0));
    };
    upAction_ = edit->addAction(tr("Move &Up"), this, [move] { move(-1); });
    upAction_->setShortcut(QKeySequence(QStringLiteral("Alt+Shift+Up")));
    downAction_ = edit->addAction(tr("Move &Down"), this, [move] { move(+1); });
    downAction_->setShortcut(QKeySequence(QStringLiteral("Alt+Shift+Down")));
    edit->addSeparator();
    QAction* copy = edit->addAction(tr("&Copy Command"), this, [this] {
        QApplication::clipboard()->setText(command_->text());
    });
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    QAction* checksum = edit->addAction(tr("Add C&hecksum"), this, [this] {
        settings_->addChecksum(image_ ? AddressSpan{image_->lowest(), image_->end()}
                                      : AddressSpan{});
    });
    checksum->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* go = view->addAction(tr("&Go to Address…"), this, &MainWindow::goToAddress);
    go->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    QAction* zoomIn = view->addAction(tr("Zoom &In"), map_, &ImageMap::zoomIn);
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(QStringLiteral("Ctrl+="))});
    QAction* zoomOut = view->addAction(tr("Zoom &Out"), map_, &ImageMap::zoomOut);
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    view->addSeparator();
    const auto focusAction = [this, view](const QString& text, const char* keys, QWidget* target) {
        QAction* action =
            view->addAction(text, target, [target] { target->setFocus(Qt::ShortcutFocusReason); });
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    };
    focusAction(tr("&Map"), "Ctrl+1", map_);
    focusAction(tr("I&nputs"), "Ctrl+2", inputsView_);
    focusAction(tr("&Bytes"), "Ctrl+3", hexView_);
    focusAction(tr("Build &Settings"), "Ctrl+4", settings_);
    focusAction(tr("&Differences"), "Ctrl+5", differencesView_);

    QAction* stop = new QAction(tr("Cancel"), this);
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(stop, &QAction::triggered, this, [this] {
        if (busy_)
            worker_->cancel();
    });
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

void MainWindow::addInputs(const std::vector<ImageInput>& inputs) {
    for (const ImageInput& input : inputs) {
        inputs_.append(input);
        addRecent(QString::fromStdString(input.path));
    }
    if (!inputs.empty())
        setLastFolder(QString::fromStdString(inputs.back().path));
    if (inputsView_->currentIndex().row() < 0 && inputs_.rowCount() > 0)
        inputsView_->setCurrentIndex(inputs_.index(0, 0));
    startBuild();
}

std::optional<ImageRecipe> MainWindow::recipe(QString* problem) const {
    ImageRecipe recipe;
    recipe.inputs = inputs_.inputs();
    const auto wrong = settings_->apply(recipe);
    if (recipes_)
        recipes_->carry(recipe);
    if (wrong) {
        if (problem)
            *problem = *wrong;
        return std::nullopt;
    }
    if (!savedPath_.isEmpty()) {
        recipe.output = savedPath_.toStdString();
    } else {
        const QString folder =
            inputs_.rowCount()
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
    return command_->text();
}

QString MainWindow::problem() const {
    return problem_->isVisible() || !problem_->text().isEmpty() ? problem_->text() : QString();
}

void MainWindow::scheduleBuild() {
    refreshCommand();
    buildDelay_.start();
}

void MainWindow::startBuild() {
    buildDelay_.stop();
    QString wrong;
    const auto built = recipe(&wrong);
    if (!built) {
        showProblem(wrong);
        return;
    }
    if (built->inputs.empty()) {
        image_.reset();
        hex_.setImage(nullptr);
        inputs_.setSummaries({});
        showSegments(nullptr);
        showProblem({});
        return;
    }
    building_ = true;
    emit buildRequested(++job_, *built);
}

void MainWindow::jobStarted(quint64 job, quint64 total) {
    if (job != job_)
        return;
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
    emit jobFinished();
}

void MainWindow::onBuilt(quint64 job, const std::vector<InputSummary>& summaries,
                         ImagePointer image, SegmentsPointer segments, const QString& failure) {
    if (job != job_)
        return;
    building_ = false;
    inputs_.setSummaries(summaries);
    image_ = image;
    hex_.setImage(image_);
    showProblem(failure);
    showSegments(std::move(segments));
    if (!comparePath_.isEmpty() && image_) {
        compareWith(comparePath_);
        return;
    }
    finishJob();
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
    if (std::exchange(rebuildAfterSave_, false))
        startBuild();
}

void MainWindow::onCompared(quint64 job, const std::vector<ImageDifference>& differences,
                            SegmentsPointer segments, const QString& failure) {
    if (job != job_)
        return;
    if (!failure.isEmpty()) {
        showProblem(failure);
        comparePath_.clear();
        differences_.setDifferences({}, {});
    } else {
        differences_.setDifferences(differences, QFileInfo(comparePath_).fileName());
        differencesDock_->setWindowTitle(tr("Differences from %1: %2")
                                             .arg(QFileInfo(comparePath_).fileName())
                                             .arg(differences.size()));
        differencesDock_->show();
        statusBar()->showMessage(differences.empty()
                                     ? tr("The images hold the same bytes")
                                     : tr("%1 differing ranges").arg(differences.size()),
                                 10000);
    }
    hex_.setMarks(differences_.spans());
    showSegments(std::move(segments));
    finishJob();
}

void MainWindow::showSegments(SegmentsPointer segments) {
    segments_ = std::move(segments);
    const QStringList names = InputNames(inputs_.summaries());
    ranges_.setSegments(segments_, names);
    map_->setSegments(segments_, names);
}

void MainWindow::refreshCommand() {
    QString wrong;
    const auto current = recipe(&wrong);
    command_->setText(current ? recipes_->command(*current) : QString());
    if (!current)
        showProblem(wrong);
}

void MainWindow::showProblem(const QString& text) {
    problem_->setText(text);
    // Read out with what it says: a label's own text is not offered beside an accessible name.
    problem_->setAccessibleName(text.isEmpty() ? tr("Problem") : tr("Problem: %1").arg(text));
    problem_->setVisible(!text.isEmpty());
}

void MainWindow::openFiles() {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("Open"), lastFolder(), ReadFilters());
    std::vector<ImageInput> inputs;
    for (const QString& file : files)
        inputs.push_back({file.toStdString(), std::nullopt});
    addInputs(inputs);
}

void MainWindow::saveAs() {
    const QString suggested =
        savedPath_.isEmpty() ? lastFolder() + QStringLiteral("/image") : savedPath_;
    QString filters;
    for (const FormatRow& row : Formats()) {
        if (row.write)
            filters += QString::fromStdString(FormatFilter(row)) + QStringLiteral(";;");
    }
    QString selected = QString::fromStdString(FormatFilter(RowOf(settings_->format())));
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Image As"), suggested,
                                                      filters + tr("All files (*)"), &selected);
    if (!path.isEmpty())
        saveTo(path);
}

void MainWindow::saveTo(const QString& path) {
    // A known extension sets the format; the command then needs no --to.
    if (const FormatRow* row = FormatOfExtension(path.toStdString()); row && row->write)
        settings_->setFormat(row->format);
    QString wrong;
    savedPath_ = path;
    setLastFolder(path);
    auto current = recipe(&wrong);
    refreshCommand();
    if (!current) {
        showProblem(wrong);
        return;
    }
    // A BIN that would span ranges far apart is offered as one file per range.
    if (const auto ranges = FarApartInputs(*current, inputs_.summaries()); !ranges.empty()) {
        if (!OfferSplit(this, path, ranges))
            return;
        settings_->setSplit(true);
        current->split = true;
        refreshCommand();
    }
    // A build the typing asked for runs once the file is saved.
    rebuildAfterSave_ = buildDelay_.isActive();
    buildDelay_.stop();
    building_ = false;
    emit saveRequested(++job_, *current, path);
}

void MainWindow::compare() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Compare with"), lastFolder(), ReadFilters());
    if (!path.isEmpty())
        compareWith(path);
}

void MainWindow::useRecipe(const ImageRecipe& recipe) {
    while (inputs_.rowCount() > 0)
        inputs_.remove(0);
    settings_->show(recipe);
    savedPath_ = QString::fromStdString(recipe.output);
    addInputs(recipe.inputs);
}

void MainWindow::compareWith(const QString& path) {
    comparePath_ = path;
    setLastFolder(path);
    // A build on its way compares its image when done.
    if (building_ || buildDelay_.isActive())
        return;
    emit compareRequested(++job_, image_, path, image_ ? image_->lowest() : 0, segments_);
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
        showProblem(tr("'%1' is not an address (0x... or decimal)").arg(text));
        return;
    }
    showAddress(*address);
}

void MainWindow::showAddress(uint64_t address) {
    const int row = hex_.rowOf(address);
    if (row < 0)
        return;
    bool gap = false;
    const uint64_t start = hex_.addressOf(row, &gap);
    const int column = gap || address < start
                           ? HexModel::Address
                           : HexModel::FirstByte + int(address - start) % HexModel::kBytesPerRow;
    const QModelIndex index = hex_.index(row, std::min(column, int(HexModel::Text)));
    hexView_->scrollTo(index, QAbstractItemView::PositionAtTop);
    hexView_->setCurrentIndex(index);
    hexView_->setFocus();
}

void MainWindow::addRecent(const QString& path) {
    QSettings stored;
    QStringList recent = stored.value(QStringLiteral("recentFiles")).toStringList();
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
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this,
            [this, path] {
                addInputs({{path.toStdString(), std::nullopt}});
            });
        action->setToolTip(path);
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void MainWindow::updateActions() {
    const int row = inputsView_->currentIndex().row();
    removeAction_->setEnabled(row >= 0);
    upAction_->setEnabled(row > 0);
    downAction_->setEnabled(row >= 0 && row + 1 < inputs_.rowCount());
    saveAction_->setEnabled(!busy_ && inputs_.rowCount() > 0);
    compareAction_->setEnabled(!busy_);
}

QString MainWindow::lastFolder() const {
    return QSettings().value(QStringLiteral("lastFolder"), QDir::homePath()).toString();
}

void MainWindow::setLastFolder(const QString& file) {
    QSettings().setValue(QStringLiteral("lastFolder"), QFileInfo(file).absolutePath());
}

void MainWindow::closeEvent(QCloseEvent* event) {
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
    std::vector<ImageInput> inputs;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            inputs.push_back({url.toLocalFile().toStdString(), std::nullopt});
    }
    addInputs(inputs);
    event->acceptProposedAction();
}
