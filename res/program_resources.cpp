#include "program_resources.h"

#include "dialog_templates.h"
#include "message_box.h"
#include "resource.h"

#include <QResource>
#include <QString>

// The icons are compiled into this static library, whose resources are registered by hand; the
// macro must stand outside any namespace.
static void RegisterIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace {

class Resources : public ResourceProvider {
public:
    Resources() { RegisterIcons(); }

    const DialogTemplate* FindDialogTemplate(int id) const override {
        for (auto group : {AboutDialogTemplates, MainDialogTemplates, JobDialogTemplates,
                           ReportDialogTemplates, SegmentChoiceDialogTemplates}) {
            for (const DialogTemplate& t : group()) {
                if (t.id == id)
                    return &t;
            }
        }
        return nullptr;
    }

    const char* FindString(int id) const override {
        switch (id) {
        case IDS_ABOUTBOX:
            return "&About Morvane...";
        case AFX_IDS_APP_TITLE:
            return "Morvane";
        default:
            return nullptr;
        }
    }

    // The icons are stored uncompressed (see CMakeLists.txt), so the resource's data is the .ico
    // file itself, there for the program's whole run.
    std::span<const unsigned char> FindIcon(int id) const override {
        const QResource icon(QStringLiteral(":/icons/%1.ico").arg(id));
        if (!icon.isValid() || icon.compressionAlgorithm() != QResource::NoCompression)
            return {};
        return {icon.data(), std::size_t(icon.size())};
    }
};

} // namespace

const ResourceProvider& ProgramResources() {
    static const Resources resources;
    return resources;
}
