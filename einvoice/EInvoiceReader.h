#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "einvoice/EInvoice.h"
#include "invoices/InvoiceBrowser.h"

namespace zel {

class Settings;
class Store;

namespace einvoice {

// One registered invoice read for the e-invoice: the document (without its progressive)
// or why it cannot be one.
struct ReadInvoice {
    bool found = false;
    Document document;
    QStringList refusals;  // reasons found while reading (proforma, unknown rate, ...)
    QString fileName;      // FILE_FPA: the file an earlier export wrote
    qint64 number = 0;
    QString customer;
    QDate date;
};

// Reads invoices from the year archives, the customer's registry card, the company data
// of section [FatturaPA] and the Natura of exemption titles. The figures are the
// invoice's own: its lines, expenses, processing, discount and exemption through
// DocumentTotals, so the file says what the printed invoice says.
class InvoiceReader {
public:
    InvoiceReader(Store& store, const Settings& settings);

    // Throws StoreError.
    ReadInvoice read(const InvoiceArchives& archives, const InvoiceKey& key);

    // The company as section [FatturaPA] describes it.
    Party company() const;
    // `Id trasmittente`, else the company's VAT number.
    QString transmitterId() const;
    // The payment method code of a payment text ("Ri.Ba. 30 GG F.M." is MP12).
    static QString methodCode(const QString& payment);

private:
    QPair<QString, QString> natureOf(const QString& title);
    // The registry card (upper-case column names); empty when there is none.
    QVariantMap customerCard(const QString& registry, const QString& code);
    // The header row (upper-case column names); nothing when missing.
    std::optional<QVariantMap> header(const QString& path, const InvoiceKey& key);

    Store& m_store;
    const Settings& m_settings;
    QHash<QString, QPair<QString, QString>> m_natures;
    bool m_naturesRead = false;
    QStringList m_registryColumns;
    QHash<QString, QStringList> m_headerColumns;  // by archive
};

}  // namespace einvoice
}  // namespace zel
