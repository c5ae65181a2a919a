/* A tiny firmware image for the ELF/AXF engine tests: code, constants, initialised data, bss. */
#include <stdint.h>

static const uint32_t table[8] = {0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u,
                                  0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u};
volatile uint32_t counter = 0xCAFEF00Du;
uint8_t scratch[64];
char message[] = "Morvane test image";

static uint32_t checksum(const uint32_t* words, int n) {
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += words[i] ^ (sum << 3);
    return sum;
}

void reset_handler(void) {
    for (;;) {
        counter += checksum(table, 8);
        scratch[counter & 63] = (uint8_t)message[counter & 15];
    }
}

/* The unwind tables name this personality routine; nothing here ever unwinds. */
void __aeabi_unwind_cpp_pr0(void) {}
