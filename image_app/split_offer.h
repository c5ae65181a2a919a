// Save As of a BIN image whose data lies far apart: the window names the ranges with their
// addresses and the files a split would write, and offers that split instead of a refusal.
#pragma once

#include "memory/memory_image.h"

#include <QString>
#include <vector>

class QWidget;

// Asks whether to save one BIN per range of `ranges` (FarApartInputs), named after `path`; true
// when the user takes the split.
bool OfferSplit(QWidget* parent, const QString& path, const std::vector<AddressSpan>& ranges);
