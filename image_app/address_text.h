// How the window writes addresses and sizes, and reads the addresses typed into it.
#pragma once

#include "memory/memory_image.h"

#include <QString>
#include <optional>

// "0x08000000".
QString AddressText(uint64_t address);
// "0xFF".
QString ByteText(uint8_t byte);
// "0x08000000-0x08000400" (end excluded).
QString SpanText(const AddressSpan& span);
// "1,024 bytes" or "16.0 MiB (16,777,216 bytes)".
QString SizeText(uint64_t bytes);
// An address typed as 0x... hexadecimal or decimal, as the command line takes it.
std::optional<uint32_t> ParseAddressText(const QString& text);
