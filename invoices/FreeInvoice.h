#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "documents/DocumentTotals.h"
#include "documents/Money.h"
#include "documents/VatRates.h"
#include "invoices/InvoiceRegistration.h"

namespace zel {

class Settings;
class Store;

// One line of a free invoice: an article of the warehouse (its code) or a free text with
// its own price and rate (no code).
struct FreeInvoiceLine {
    QString cod;  // empty for a free text line
    QString des;
    QString unitamis;
    double quant = 0;
    UnitPrice price;    // unit price before the discount
    double sconto = 0;  // discount percent
    VatRate rate;

    bool isArticle() const { return !cod.trimmed().isEmpty(); }
    // price − price / 100 × discount, as stored in prezzonett.
    double netPrice() const;
    // round(quant × net price).
    Money amount() const;
    // How messages name the line: "riga 2 (A1 Vite)".
    QString name(int index) const;
};

// What stock does with the article lines.
enum class FreeInvoiceStock {
    None,
    Unload,    // the goods leave: qsc grows, one movement row per line
    GiveBack,  // the goods come back (a credit note): qsc shrinks, one movement row per line
};

// A free invoice as typed, before it is written.
struct FreeInvoiceDraft {
    QString customer;
    QString kind =
        QStringLiteral("Fattura");  // tipodoc; "Fattura proforma" goes to the proforma archives
    qint64 number = 0;
    QDate date;
    QString paymentMethod;  // deadline kind, as in the summary invoice
    QString paymentTerm;    // a DueDates term
    int shiftDays = 0;      // the "+0", "+5", "+10", "+15" choice
    QString bank;
    Money taxableExpenses, exemptExpenses, generalProcessing;
    double discountPercent = 0;
    QString exemption;  // titoloesen: no VAT
    QString note1, note2, note3;
    QString gruppo, catFisc;
    QList<FreeInvoiceLine> lines;
    FreeInvoiceStock stock = FreeInvoiceStock::None;  // none for a proforma
    bool writeDeadlines = false;                      // never for a proforma
    bool paid = false;
    // Due dates and instalments typed or changed by hand; empty: from the term and the total.
    QList<QDate> dueDates;
    QList<Money> instalments;
    bool printDate[4] = {true, false, false, false};
    // The invoice a credit or debit note refers to (fatt_rif, data_rif); 0 for none.
    qint64 refersTo = 0;
    QDate refersToDate;
};

// An article as the line editor takes it: price by the customer's price list.
struct FreeInvoiceArticle {
    QString cod, des, unitamis;
    double price = 0;
    std::optional<VatRate> rate;  // the article's own rate, when it has one
};

// What registering did: the number written, or the Italian reason nothing was written.
struct FreeInvoiceOutcome {
    qint64 number = 0;
    QString error;
    InvoiceFooter footer;  // as written: totals' footer, due dates and instalments
    Money total;
    bool deadlinesWritten = false;
    bool ok() const { return error.isEmpty(); }
};

// The free invoice: lines typed one by one, registered in one transaction with its
// header, its stock movements and, when asked, its deadlines.
class FreeInvoice {
public:
    FreeInvoice(Store& store, const Settings& settings);

    static QString proformaKind() { return QStringLiteral("Fattura proforma"); }
    static bool isProforma(const QString& kind);
    // The summary invoice's kinds and the proforma.
    static QStringList kinds();

    // Fiscal or proforma archives by the kind.
    InvoiceArchives archivesFor(const QString& kind) const;
    // MAX(fattura) + 1 of the kind's archive.
    qint64 proposeNumber(const QString& kind) const;
    bool numberTaken(const QString& kind, qint64 number) const;

    // The customer's registry row: nothing when there is no such code.
    struct Customer {
        QString cod, nome, pagam, scadpag, banca, artEsiva, piva, cf;
        int listino = 0;
    };
    std::optional<Customer> customer(const QString& code) const;
    // An article by its code (any letter case), priced by price list 0..4.
    std::optional<FreeInvoiceArticle> article(const QString& code, int priceList) const;

    // The refusal of a line at entry: no description, a non-zero rate outside the three
    // configured ones (naming the rate), a negative quantity or price.
    std::optional<QString> checkLine(const FreeInvoiceLine& line, int index) const;

    // The figures of the draft by the invoicing rule; refusals name the lines refused.
    DocumentTotals totalsOf(const FreeInvoiceDraft& draft, QStringList* refusals = nullptr) const;
    // The footer registration writes: due dates from the term unless typed, instalments
    // from the total unless typed.
    InvoiceFooter footerOf(const FreeInvoiceDraft& draft, const DocumentTotals& totals) const;

    // Header, lines, stock with its movement rows and the deadlines when asked, in one
    // transaction: all or nothing.
    FreeInvoiceOutcome registerInvoice(const FreeInvoiceDraft& draft);

private:
    void write(const FreeInvoiceDraft& draft, const DocumentTotals& totals,
               const InvoiceFooter& footer, bool deadlines);

    Store& m_store;
    const Settings& m_settings;
};

}  // namespace zel
