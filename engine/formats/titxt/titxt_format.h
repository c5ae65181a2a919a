// TI-TXT's row of the format table.
#pragma once

#include "formats/format_table.h"

FormatRow TiTxtFormat();
