// A BIN file holds no address of its own: the window asks where its first byte goes, offering the
// address given last (kept between runs), as the command line's IN@ADDR says it.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

// Whether `path` is read as BIN, told by its name alone (the window's thread opens no input).
bool NeedsAddress(const QString& path);

// Asks the address of the BIN file `path`; none when the question is cancelled.
std::optional<uint32_t> AskBinAddress(QWidget* parent, const QString& path);
