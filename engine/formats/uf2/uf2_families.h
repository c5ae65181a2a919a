// The UF2 family IDs: the number a block carries to name the chip it is for, so that a boot
// loader takes only its own blocks from a file made for several chips.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct Uf2Family {
    const char* name; // the published short name, "RP2040"
    uint32_t id;
    const char* description;
};

// The published families, as the UF2 tools name them.
std::span<const Uf2Family> Uf2Families();
// A family given by its name (any case) or as a number (0x... or decimal, at most 32 bits).
std::optional<uint32_t> Uf2FamilyOf(std::string_view text);
// The published name of `id`, or nullptr.
const char* Uf2FamilyName(uint32_t id);
