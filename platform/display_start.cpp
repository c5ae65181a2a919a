/*
 * Holds Qt's messages while a guard lives and passes them on afterwards; a fatal one ends the
 * process with a single line. Qt calls a plain function, so the state is global and serves one
 * guard at a time.
 */
#include "display_start.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

const char* g_line = nullptr;
std::vector<HeldMessage> g_held;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(g_line, stderr);
        std::fflush(stderr);
        _exit(1);
    }
    // The category is copied, as the context's pointer may not outlast the call.
    g_held.push_back({type, context.category, text});
}

} // namespace

DisplayStartGuard::DisplayStartGuard(const char* line) {
    g_line = line;
    previous_ = qInstallMessageHandler(Hold);
}

DisplayStartGuard::~DisplayStartGuard() {
    qInstallMessageHandler(previous_);
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previous_(message.type, context, message.text);
    }
    g_held.clear();
}
