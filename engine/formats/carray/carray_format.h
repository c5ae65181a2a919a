// The C array's row of the format table: written only.
#pragma once

#include "formats/format_table.h"

FormatRow CArrayFormat();
