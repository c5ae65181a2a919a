#include "app.h"

#include "display_start.h"
#include "wnd.h"

#include <QApplication>
#include <optional>

namespace {
CWinApp* g_app = nullptr;
} // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::ExitInstance() {
    return 0;
}

int CWinApp::Run() {
    QApplication::exec();
    return ExitInstance();
}

HICON CWinApp::LoadIcon(int resourceId) const {
    return ::LoadIcon(AfxGetInstanceHandle(), resourceId);
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

// Nothing to set up: Qt widgets embed no foreign controls. Kept as a step of the start-up.
void AfxEnableControlContainer() {}

// Nothing to set up: Qt widgets draw in 3-D already. Kept as a step of the start-up.
void Enable3dControlsStatic() {}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    std::optional<DisplayStartGuard> guard;
    if (app && app->m_pszNoDisplayLine)
        guard.emplace(app->m_pszNoDisplayLine);
    QApplication application(argc, argv);
    guard.reset();
    if (!app)
        return 1;
    if (app->m_pszAppName)
        QApplication::setApplicationName(QString::fromUtf8(app->m_pszAppName));
    if (app->m_pszDesktopEntry)
        QGuiApplication::setDesktopFileName(QString::fromUtf8(app->m_pszDesktopEntry));
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
