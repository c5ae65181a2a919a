// The program's resources: its dialog templates, string table and icons, which the application
// hands to the platform at start-up.
#pragma once

#include "resources.h"

const ResourceProvider& ProgramResources();
