/*
 * Finds a dialog template by id, asking each group function in turn and returning the first match,
 * or nullptr.
 */
#include "dialog_templates.h"

const DialogTemplate* FindDialogTemplate(int id) {
    for (auto group : {AboutDialogTemplates, MainDialogTemplates, JobDialogTemplates,
                       ReportDialogTemplates, SegmentChoiceDialogTemplates}) {
        for (const DialogTemplate& t : group()) {
            // The pointer outlives this call because the groups keep their tables in static
            // arrays.
            if (t.id == id)
                return &t;
        }
    }
    return nullptr;
}
