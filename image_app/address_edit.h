// A field for one address or byte, typed as 0x... or decimal, as narrow as the longest address.
#pragma once

class QLineEdit;
class QString;

QLineEdit* NewAddressEdit(const QString& accessibleName);
