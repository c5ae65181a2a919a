// The base address typed into the BIN2HEX panel, shared by the main window and the bench driver.
#pragma once

#include <cstdint>

// Reads "0x…" or "0X…" as hexadecimal and anything else as a signed decimal number (its 32-bit
// pattern). Returns 0 with *value written when one number was read, -1 otherwise.
int ParseBaseAddress(const char* text, uint32_t* value);
