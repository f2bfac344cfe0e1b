#pragma once

#include <QStringList>

#include "einvoice/EInvoice.h"

namespace zel::einvoice {

// What stops a document before it is written, in Italian, one reason a line: the
// company's and the customer's data, the destination, the Natura of every 0 % line,
// and the sums the exchange system checks (each line, each summary, the document
// total). Empty when the document can be written.
QStringList check(const Document& d);

// 7 letters or digits (6 for a public administration).
bool validDestination(const QString& code);
bool validPec(const QString& pec);

}  // namespace zel::einvoice
