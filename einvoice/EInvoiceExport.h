#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "invoices/InvoiceBrowser.h"

namespace zel {

class Settings;
class Store;

namespace einvoice {

// A file written for one invoice.
struct WrittenFile {
    qint64 number = 0;
    QString customer;
    QDate date;
    QString fileName;  // "IT01234567890_0000A.xml"
    QString path;      // in the output folder
};

// An invoice that was not written, with the Italian reason(s), one a line.
struct RefusedInvoice {
    qint64 number = 0;
    QString customer;
    QDate date;
    QString reason;
};

struct ExportOutcome {
    QList<WrittenFile> written;
    QList<RefusedInvoice> refused;
    // Set when the export could not go on at all (an archive, the folder, the settings):
    // invoices not yet reached are neither written nor refused.
    QString failure;
    bool complete() const { return refused.isEmpty() && failure.isEmpty(); }
};

// Exports registered invoices as FatturaPA XML files. Each invoice is checked first; a
// refused one is named with its reasons and not written, the others are still written.
// A written invoice remembers its file name in FILE_FPA and an export of it again
// rewrites that file; a new file takes the next `Progressivo` of section [FatturaPA],
// saved with the settings. Proforma invoices are never exported.
class EInvoiceExport {
public:
    EInvoiceExport(Store& store, Settings& settings);

    // One invoice of a year archive (InvoiceBrowser's key). An empty folder is the
    // configured `Cartella`.
    ExportOutcome exportInvoice(const InvoiceArchives& archives, const InvoiceKey& key,
                                const QString& folder = {});
    // Every invoice dated within [from, to], over the year archives of the range, by date
    // and number.
    ExportOutcome exportRange(const QDate& from, const QDate& to, const QString& folder = {});

    // The folder the files go to when none is given.
    QString defaultFolder() const;

    // The Italian outcome: the files written, then every refused invoice with its reason.
    static QString summaryText(const ExportOutcome& outcome);

private:
    ExportOutcome run(const QList<QPair<InvoiceArchives, InvoiceKey>>& invoices,
                      const QString& folder);

    Store& m_store;
    Settings& m_settings;
};

}  // namespace einvoice
}  // namespace zel
