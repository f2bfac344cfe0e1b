#pragma once

#include <QByteArray>
#include <QString>

#include "einvoice/EInvoice.h"

namespace zel::einvoice {

// Text as the schema's Latin types take it: Basic Latin and Latin-1 only. Letters with
// marks outside Latin-1 lose the mark ("ł" "ő" become "l" "o"), typographic signs become
// their plain forms ("€" "EUR", "’" "'", "–" "-"), anything left becomes "?", never
// dropped; line breaks and tabs become blanks; at most `maxLength` characters.
QString latinText(const QString& text, int maxLength);
// The same within Basic Latin (codes, units, numbers).
QString basicText(const QString& text, int maxLength);

// Cents as "1234.56", "-0.01".
QString amountText(Money m);
// A rate as "22.00".
QString rateText(const VatRate& r);
// A figure in 10^-8 with the decimals it has, at least 2: "2.50", "13.125".
QString figureText(qint64 units);

// The whole FatturaPA file, UTF-8.
QByteArray writeXml(const Document& d);

}  // namespace zel::einvoice
