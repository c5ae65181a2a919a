// UF2's row of the format table.
#pragma once

#include "formats/format_table.h"

FormatRow Uf2Format();
