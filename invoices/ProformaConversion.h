#pragma once

#include <QDate>
#include <QString>

#include "documents/Money.h"
#include "invoices/InvoiceBrowser.h"

namespace zel {

class Settings;
class Store;

// What "Trasforma in fattura" wrote.
struct ProformaConversionOutcome {
    qint64 number = 0;
    QDate date;
    Money total;
    int deadlines = 0;
};

// A proforma made into a real invoice: the next number of the year's fiscal archive,
// today's date, the same lines, the figures by the invoicing rule; the proforma keeps its
// place and is marked with the invoice it became, so it is not invoiced twice.
class ProformaConversion {
public:
    ProformaConversion(Store& store, const Settings& settings);

    // The fiscal archives of today's year, where the invoice goes.
    const InvoiceArchives& target() const { return m_target; }
    qint64 proposeNumber() const;
    static QString kind() { return QStringLiteral("Fattura"); }

    // Header and lines of the invoice, its deadlines when asked (by the proforma's payment
    // term from today) and the proforma's mark in one transaction. Throws StoreError with
    // the Italian reason; nothing is written then.
    ProformaConversionOutcome convert(const InvoiceArchives& proforma, const InvoiceKey& key,
                                      qint64 number, bool deadlines = false);

    static QString question(qint64 proforma, qint64 number, const QDate& date);
    static QString deadlinesQuestion() {
        return QStringLiteral("Inserire le scadenze della nuova fattura nello scadenzario?");
    }
    static QString doneMessage(qint64 proforma, const ProformaConversionOutcome& out);

private:
    Store& m_store;
    const Settings& m_settings;
    InvoiceArchives m_target;
};

}  // namespace zel
