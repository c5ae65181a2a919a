/*
 * Maps a string id to its literal text, or to nullptr for an id without one.
 */
#include "dialog_template.h"
#include "message_box.h"
#include "resource.h"

const char* FindStringResource(int id) {
    switch (id) {
    case IDS_ABOUTBOX:
        return "&About Morvane...";
    case AFX_IDS_APP_TITLE:
        return "Morvane";
    default:
        return nullptr;
    }
}
