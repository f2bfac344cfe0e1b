#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace zel {

class Settings;
class Store;

// A customer order made from a saved quote: the customer is the quote's, the lines are
// the quote's chosen lines at their net unit price, delivered on one date.
struct QuoteOrderRequest {
    qint64 quote = 0;
    qint64 order = 0;          // the order number, MAX + 1 proposed by proposeOrderNumber()
    QDate date;                // the order's date
    QDate delivery;            // the delivery date asked for
    QList<qint64> lineRowids;  // the quote lines to copy, in this order; empty: every line
};

// Proposes MAX(ordine) + 1 of the order archive.
qint64 proposeOrderNumber(Store& store, const Settings& settings);

// Writes the order through the order archive's own save, as one transaction. Throws
// StoreError with an Italian message; nothing is written then. Returns the lines copied.
int createOrderFromQuote(Store& store, const Settings& settings, const QuoteOrderRequest& request);

}  // namespace zel
