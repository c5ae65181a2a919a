// What Find looks for: hex bytes as they are written ("DE AD BE EF", "deadbeef", "0xDE,0xAD") or
// the bytes of a text as UTF-8.
#pragma once

#include <QString>
#include <optional>
#include <vector>

enum class FindMode { HexBytes, Text };

// The bytes `text` stands for in `mode`; none, with the reason in `problem`, when it is empty or
// is not hex bytes.
std::optional<std::vector<uint8_t>> FindPattern(const QString& text, FindMode mode,
                                                QString* problem);
