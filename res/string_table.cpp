#include "dialog_template.h"
#include "resource.h"

const char* FindStringResource(int id) {
    switch (id) {
    case IDS_ABOUTBOX:
        return "&About Morvane...";
    default:
        return nullptr;
    }
}
