// The Verilog memory's row of the format table: written only.
#pragma once

#include "formats/format_table.h"

FormatRow VmemFormat();
