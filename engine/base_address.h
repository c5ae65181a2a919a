// The base address typed into the BIN2HEX panel, shared by the main window and morvane-cli.
#pragma once

#include <cstdint>

// Reads "0x…" or "0X…" as hexadecimal and anything else as a signed decimal number (its 32-bit
// pattern), with the rules of a scanf integer conversion: leading blanks and a sign are accepted
// and the number ends at the first character that can't belong to it. A value of any length
// wraps modulo 2^32. Returns 0 with *value written when a number was read, -1 otherwise.
int ParseBaseAddress(const char* text, uint32_t* value);

#include <string_view>

// The strict form of an address on the command line: "0x" or "0X" and 1 to 8 hex digits, or a
// decimal number without a leading zero (0 itself aside) up to 4294967295. Nothing before or
// after. False, with `value` untouched, for anything else.
bool ParseStrictAddress(std::string_view text, uint32_t& value);
