// The program's dialog templates, one group per file; the program's resources search them all.
#pragma once

#include <span>

#include "dialog_template.h"

std::span<const DialogTemplate> AboutDialogTemplates();         // 100
std::span<const DialogTemplate> MainDialogTemplates();          // 102
std::span<const DialogTemplate> JobDialogTemplates();           // 134 to 137, 141
std::span<const DialogTemplate> ReportDialogTemplates();        // 138, 139
std::span<const DialogTemplate> SegmentChoiceDialogTemplates(); // 140
