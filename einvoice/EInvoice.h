#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "documents/Money.h"
#include "documents/VatRates.h"

namespace zel::einvoice {

// A plain FatturaPA document: what one XML file says, already in the file's terms.
// No archive and no widget here; the loader fills it from the invoice archives and the
// tests build it by hand.

inline constexpr int kFigureDecimals = 8;  // quantities and unit prices: 8 decimals at most

struct Party {
    QString country = QStringLiteral("IT");  // IdPaese of the VAT number
    QString vatNumber;                       // IdCodice, without the country
    QString fiscalCode;
    QString name;                 // Denominazione
    QString firstName, lastName;  // a sole trader instead of a name
    QString regime;               // RegimeFiscale, the company only
    QString address, streetNumber, cap, city, province;
    QString nation = QStringLiteral("IT");
};

struct Line {
    int number = 0;
    QString code;  // the article code, when there is one
    QString description;
    bool hasQuantity = false;
    qint64 quantity = 0;  // in 10^-8
    QString unit;
    qint64 price = 0;               // unit price in 10^-8
    qint64 discountHundredths = 0;  // a percentage off the unit price, 0 = none
    Money total;
    VatRate rate;
    QString natura;  // a 0 % line only
};

struct Summary {
    VatRate rate;
    QString natura;
    Money taxable;
    Money tax;
    QString reference;  // RiferimentoNormativo of a 0 % summary
};

struct DdtReference {
    QString number;
    QDate date;
    QList<int> lines;  // NumeroLinea of its goods
};

struct Payment {
    QString method;  // MP01..MP23
    QDate due;
    Money amount;
    QString bank;  // IstitutoFinanziario
    QString iban, abi, cab;
};

struct Document {
    QString format = QStringLiteral("FPR12");
    QString transmitterCountry = QStringLiteral("IT");
    QString transmitterId;
    QString progressive;  // ProgressivoInvio: 5 letters or digits
    QString destination;  // CodiceDestinatario
    QString pec;          // PECDestinatario
    Party company, customer;
    QString kind = QStringLiteral("TD01");
    QDate date;
    QString number;
    bool stamp = false;  // DatiBollo with ImportoBollo
    Money stampAmount = Money::fromCents(200);
    Money total;  // ImportoTotaleDocumento
    QStringList causale;
    QList<DdtReference> ddts;
    QString linkedNumber;  // DatiFattureCollegate of a credit or debit note
    QDate linkedDate;
    QList<Line> lines;
    QList<Summary> summaries;
    QString paymentTerms = QStringLiteral("TP02");
    QList<Payment> payments;
    QString label;  // how messages name it: "Fattura n. 12 del 15/12/2026 (cliente C1)"
};

}  // namespace zel::einvoice
