#include "session_instance.h"

#include "app.h"
#include "wnd.h"
#include "x11_windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(lcInstance, "morvane.instance", QtWarningMsg)

// A local socket takes a short request at once: only a copy that hangs makes a start wait this
// long, and the start then gives up on it.
constexpr int kPatienceMs = 5000;
// The request is one line: "activate" and the launcher's token, if any.
constexpr qint64 kMaxRequest = 4096;
const QByteArray kActivate = "activate";

QString SessionKey() {
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        // A display name may be a path (WAYLAND_DISPLAY) or hold ':' (DISPLAY): one file name.
        for (QChar& c : value) {
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '.' && c != '_')
                c = '_';
        }
        return value;
    }
    return QStringLiteral("no-display");
}

// The start that found a copy: sends it the request and leaves. False when no copy answers.
bool HandOver(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path, QIODevice::WriteOnly);
    if (!socket.waitForConnected(kPatienceMs))
        return false;
    QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN").left(kMaxRequest / 2);
    token.replace('\n', "").replace('\r', "");
    socket.write(kActivate + (token.isEmpty() ? QByteArray() : ' ' + token) + '\n');
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kPatienceMs))
            return false;
    }
    socket.disconnectFromServer();
    qCInfo(lcInstance, "handed over to the running copy at %s", qPrintable(path));
    return true;
}

void BringForward(const QByteArray& token) {
    qCInfo(lcInstance, "asked to come forward, activation token: %s",
           token.isEmpty() ? "none" : token.constData());
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->m_hWnd == nullptr)
        return;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Through the window manager, as a pager asks, so that focus-stealing prevention lets
        // the window come forward.
        ShowWindow(main->m_hWnd, SW_SHOWNORMAL);
        SetForegroundWindow(main->m_hWnd);
        return;
    }
    auto* window = reinterpret_cast<QWidget*>(main->m_hWnd);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    // Qt's Wayland shell hands this token to the compositor with the next activation request.
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token);
    // A job or About window open over the main window keeps the focus.
    QWidget* modal = QApplication::activeModalWidget();
    (modal != nullptr ? modal : window)->activateWindow();
}

void Serve(QLocalSocket* socket) {
    auto answer = [socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequest)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kMaxRequest).trimmed();
        if (line == kActivate || line.startsWith(kActivate + ' '))
            BringForward(line.mid(kActivate.size()).trimmed());
        socket->disconnectFromServer();
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, answer);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    answer();
}

} // namespace

std::string SessionSocketPath(const char* program) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return (folder + '/' + QString::fromUtf8(program) + '-' + SessionKey() + ".socket")
        .toStdString();
}

InstanceStart ClaimSessionInstance(const char* program) {
    const QString path = QString::fromStdString(SessionSocketPath(program));
    QLockFile lock(path + ".lock");
    lock.lock();
    if (HandOver(path))
        return InstanceStart::HandedOver;
    if (QFileInfo::exists(path))
        qCInfo(lcInstance, "cleared the stale socket %s", qPrintable(path));
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qCWarning(lcInstance, "cannot listen on %s: %s", qPrintable(path),
                  qPrintable(server->errorString()));
        delete server;
        return InstanceStart::First;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection())
            Serve(socket);
    });
    qCInfo(lcInstance, "the session's copy, on the %s platform, listening at %s",
           qPrintable(QGuiApplication::platformName()), qPrintable(path));
    return InstanceStart::First;
}
