// The base address typed into the BIN2HEX panel, shared by the main window and morvane-cli.
#pragma once

#include <cstdint>
#include <string_view>

// Reads "0x…" or "0X…" as hexadecimal and anything else as a signed decimal number (its 32-bit
// pattern), with the rules of a scanf integer conversion: leading blanks and a sign are accepted
// and the number ends at the first character that can't belong to it. A value of any length
// wraps modulo 2^32. Returns 0 with *value written when a number was read, -1 otherwise.
int ParseBaseAddress(const char* text, uint32_t* value);

// The command line's address: "0x" or "0X" and 1 to 8 hexadecimal digits, or decimal digits
// without a leading zero ("0" itself is one), at most 0xFFFFFFFF. Nothing before, between or
// after: no blanks, no sign, no separators. A bare "08000000" is refused, since it reads as
// hexadecimal to one user and as decimal to another. `value` is written only when true.
bool ParseStrictAddress(std::string_view text, uint32_t& value);
