// The program's resources as the platform asks for them: dialog templates, strings and icon files,
// each found by its id. The application hands its resources over once at start-up; the platform
// knows nothing of where they come from.
#pragma once

#include "dialog_template.h"

#include <span>

class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;
    // The template with that id, or nullptr.
    virtual const DialogTemplate* FindDialogTemplate(int id) const = 0;
    // The string with that id, or nullptr.
    virtual const char* FindString(int id) const = 0;
    // The bytes of the icon's .ico file, which live as long as the provider; empty when there is
    // no icon of that id.
    virtual std::span<const unsigned char> FindIcon(int id) const = 0;
};

// Hands the platform the program's resources; they must outlive every window. nullptr takes
// them back.
void AfxSetResources(const ResourceProvider* resources);

// The look-ups the windows make, through the resources handed over: nullptr (empty) when none
// were handed over or the id names nothing.
const DialogTemplate* FindDialogTemplate(int id);
const char* FindStringResource(int id);
std::span<const unsigned char> FindIconResource(int id);
