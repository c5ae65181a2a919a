// The base address typed into the BIN2HEX panel, shared by the main window and morvane-cli.
#pragma once

#include <cstdint>

// Reads "0x…" or "0X…" as hexadecimal and anything else as a signed decimal number (its 32-bit
// pattern), with the rules of a scanf integer conversion: leading blanks and a sign are accepted
// and the number ends at the first character that can't belong to it. A value of any length
// wraps modulo 2^32. Returns 0 with *value written when a number was read, -1 otherwise.
int ParseBaseAddress(const char* text, uint32_t* value);
