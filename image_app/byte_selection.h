// The bytes of a selection in the bytes view, and the three forms they are copied in: hex text
// ("68 65 6C"), a C array and the raw bytes themselves.
#pragma once

#include "memory/memory_image.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

// The largest selection copied: its hex text is three times as long.
constexpr uint64_t kMaxCopiedBytes = uint64_t(16) << 20;

// The bytes of `span` when `image` holds every one of them; else none and `problem` says which
// address is missing or that the span is too large to copy.
std::optional<std::vector<uint8_t>> SelectedBytes(const MemoryImage& image, AddressSpan span,
                                                  QString* problem);

// "68 65 6C": two upper-case digits a byte, one space between.
QString HexText(const std::vector<uint8_t>& bytes);
// A C array of the bytes, named for the address they start at, twelve a line.
QString CArrayText(const std::vector<uint8_t>& bytes, uint64_t address);
// The raw bytes as application/octet-stream, with their hex text for programs that take text.
std::unique_ptr<QMimeData> RawBytesData(const std::vector<uint8_t>& bytes);
