/*
 * Keeps one borrowed pointer to the application's resource provider and forwards each look-up to
 * it, answering nullptr or an empty span while none is set.
 */
#include "resources.h"

namespace {
const ResourceProvider* g_resources = nullptr;
} // namespace

void AfxSetResources(const ResourceProvider* resources) {
    g_resources = resources;
}

const DialogTemplate* FindDialogTemplate(int id) {
    return g_resources ? g_resources->FindDialogTemplate(id) : nullptr;
}

const char* FindStringResource(int id) {
    return g_resources ? g_resources->FindString(id) : nullptr;
}

std::span<const unsigned char> FindIconResource(int id) {
    return g_resources ? g_resources->FindIcon(id) : std::span<const unsigned char>{};
}
