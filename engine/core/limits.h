// The bounds every reader, writer and front end shares.
#pragma once

#include <cstdint>

// The 4 GiB that 32-bit addresses reach: no format read or written here places data past it.
constexpr uint64_t ADDRESS_SPACE = uint64_t{1} << 32;

// The longest flat image (a BIN file, the window's HEX to BIN and ELF to BIN), from its lowest
// address to its end: 128 MiB. A sparse image would otherwise become a file of up to 4 GiB,
// nearly all fill; morvane-cli's --max-bin-size raises it.
constexpr uint64_t MAX_IMAGE_SIZE = 0x8000000;
