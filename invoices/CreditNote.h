#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "documents/Money.h"
#include "invoices/FreeInvoice.h"
#include "invoices/InvoiceBrowser.h"

namespace zel {

class Settings;
class Store;

// One line of the invoice as the credit note offers it.
struct CreditNoteLine {
    QString cod, des, unitamis;
    double percIva = 0;
    double sconto = 0;
    double invoiced = 0;   // the quantity invoiced
    double available = 0;  // what earlier credit notes of the invoice left of it
    UnitPrice invoicedPrice;
    bool chosen = true;
    double quant = 0;  // to credit
    UnitPrice price;   // to credit, before the line's discount
    // round(quant × price less the discount).
    Money amount() const;
    QString name(int index) const;  // "riga 2 (A1 Vite)"
};

// The invoice a credit note is made for.
struct CreditNoteSource {
    InvoiceKey key;
    QDate date;
    QVariantMap header;  // upper-case columns
    QList<CreditNoteLine> lines;
};

// A credit note on a registered invoice: the chosen lines, never more than invoiced line
// by line (what earlier notes of the same invoice credited counts), registered as a free
// document of kind "Nota di accredito" in the fiscal numbering, referring to the invoice.
class CreditNote {
public:
    CreditNote(Store& store, const Settings& settings);

    static QString kind() { return QString::fromUtf16(kCreditNoteKind); }
    // "Rif. fattura n. 12 del 05/03/2026"
    static QString reference(qint64 number, const QDate& date);

    // The invoice and its lines (heading lines left out). Throws StoreError; nothing when
    // the invoice is gone.
    std::optional<CreditNoteSource> source(const InvoiceArchives& archives, const InvoiceKey& key) const;

    // The refusal of the chosen lines: none chosen, a quantity or a price not above zero,
    // or above what is left of the invoice's line.
    static std::optional<QString> check(const QList<CreditNoteLine>& lines);

    qint64 proposeNumber() const;
    FreeInvoiceDraft draft(const CreditNoteSource& source, const QList<CreditNoteLine>& lines,
                           bool giveBack, bool deadlines) const;
    // Refused by check() before anything is written; then written whole or not at all.
    FreeInvoiceOutcome registerNote(const CreditNoteSource& source,
                                    const QList<CreditNoteLine>& lines, bool giveBack,
                                    bool deadlines);

private:
    Store& m_store;
    const Settings& m_settings;
};

}  // namespace zel
