#pragma once

#include <QDate>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QXmlStreamReader>

#include "documents/DocumentTotals.h"
#include "einvoice/EInvoiceExport.h"
#include "invoices/InvoiceBrowser.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "tests/WindowFixture.h"
#include "tests/einvoice/SchemaValidator.h"

namespace zel::test {

// One line of a seeded invoice.
struct SeedLine {
    QString des;
    double quant = 0;
    double price = 0;  // list price
    double discount = 0;
    double rate = 22;
    QString cod = QStringLiteral("A1");
    QString unit = QStringLiteral("Pz");
};

// An invoice written straight into the year-26 archives, its totals as registration
// computes them.
struct SeedInvoice {
    qint64 number = 1;
    QString customer = QStringLiteral("C1");
    QDate date = QDate(2026, 12, 15);
    QString kind = QStringLiteral("Fattura");
    QList<SeedLine> lines;
    qint64 expenses = 0, exemptExpenses = 0;  // cents
    double discount = 0;
    QString title;
    QString payment = QStringLiteral("Bonifico Bancario R.F.");
    QList<QDate> dues;
    QString note;
    qint64 linkedNumber = 0;
    QDate linkedDate;
};

// The flat elements of a FatturaPA file, by path ("DatiRiepilogo/Imposta"), in order.
class XmlValues {
public:
    explicit XmlValues(const QByteArray& xml) {
        QXmlStreamReader r(xml);
        QStringList path;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                path << r.name().toString();
                if (path.size() == 1)
                    root = r.attributes().value(QStringLiteral("versione")).toString();
            } else if (r.isEndElement()) {
                path.removeLast();
            } else if (r.isCharacters() && !r.isWhitespace() && path.size() >= 2) {
                m_values[path.mid(path.size() - 2).join(u'/')] << r.text().toString();
            }
        }
        ok = !r.hasError();
    }
    QStringList all(const QString& key) const { return m_values.value(key); }
    QString one(const QString& key) const { return m_values.value(key).value(0); }
    bool ok = false;
    QString root;

private:
    QMap<QString, QStringList> m_values;
};

class EInvoiceFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        out = base.file(QStringLiteral("uscita"));
        company();
        customer(QStringLiteral("C1"), QStringLiteral("Rossi Mario Srl"),
                 QStringLiteral("01234567890"), {}, QStringLiteral("ABC1234"));
    }
    QString header() const { return data(QStringLiteral("fatture26.db")); }
    QString lines() const { return data(QStringLiteral("dett_fatture26.db")); }
    QString registry() const { return data(QStringLiteral("anagrafica.db")); }
    InvoiceArchives archives() const { return invoiceArchivesOfYear(*settings, 2026); }

    void company() {
        const QList<QPair<QString, QString>> values{
            {QStringLiteral("Denominazione"), QStringLiteral("Ditta Esempio Srl")},
            {QStringLiteral("Partita IVA"), QStringLiteral("09876543210")},
            {QStringLiteral("Codice fiscale"), QStringLiteral("09876543210")},
            {QStringLiteral("Regime fiscale"), QStringLiteral("RF01")},
            {QStringLiteral("Indirizzo"), QStringLiteral("Via Garibaldi")},
            {QStringLiteral("Numero civico"), QStringLiteral("12/B")},
            {QStringLiteral("CAP"), QStringLiteral("10121")},
            {QStringLiteral("Comune"), QStringLiteral("Torino")},
            {QStringLiteral("Provincia"), QStringLiteral("TO")},
            {QStringLiteral("IBAN"), QStringLiteral("IT60X0542811101000000123456")}};
        for (const auto& [key, value] : values) settings->setValue(u"FatturaPA", key, value);
    }
    void customer(const QString& code, const QString& name, const QString& piva, const QString& cf,
                  const QString& sdi, const QString& pec = {}, const QString& nation = {}) {
        store->exec(
            QStringLiteral("DELETE FROM %1 WHERE cod_cli = ?").arg(store->table(registry())),
            {code});
        store->exec(QStringLiteral(
                        "INSERT INTO %1 (COD_CLI, NOME, VIA, CAP, CITTA, PROV1, PIVA, CF, COD_SDI, "
                        "PEC, NAZIONE, ABI, CAB, CLIENTE) VALUES (?, ?, 'Via Roma 1', '20121', "
                        "'Milano', 'MI', ?, ?, ?, ?, ?, '3069', '01000', 1)")
                        .arg(store->table(registry())),
                    {code, name, piva, cf, sdi, pec, nation});
    }
    void setCustomer(const QString& code, const QString& column, const QVariant& value) {
        store->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE cod_cli = ?")
                        .arg(store->table(registry()), column),
                    {value, code});
    }

    // Registration's figures for the seed: DocumentTotals over its lines and footer.
    static DocumentTotals totalsOf(const SeedInvoice& s, const VatRates& rates) {
        DocumentTotals t(rates);
        for (const SeedLine& l : s.lines) t.addLine({l.des, l.quant, net(l), l.rate});
        t.setTaxableExpenses(Money::fromCents(s.expenses));
        t.setExemptExpenses(Money::fromCents(s.exemptExpenses));
        t.setDiscountPercent(s.discount);
        t.setExemption(s.title);
        return t;
    }
    static double net(const SeedLine& l) { return l.price * (1.0 - l.discount / 100.0); }

    void invoice(const SeedInvoice& s) {
        const DocumentTotals t = totalsOf(s, VatRates(*settings));
        QVariantList dues;
        for (int i = 0; i < 4; ++i) dues << (i < s.dues.size() ? QVariant(s.dues[i]) : QVariant());
        store->exec(QStringLiteral(
                        "INSERT INTO %1 (FATTURA, COD_CLI, DATA, TIPODOC, SPESE, SPESEESIVA, "
                        "SCONTO_PERC, TITOLOESEN, IMP_TOT, IVA_TOT, TOT_FATT, PAGAM, BANCA, NOTE, "
                        "FATT_RIF, DATA_RIF, CSCADPAG1, CSCADPAG2, CSCADPAG3, CSCADPAG4) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Banca Uno', ?, ?, ?, ?, ?, ?, ?)")
                        .arg(store->table(header())),
                    QVariantList{s.number, s.customer, s.date, s.kind,
                                 t.taxableExpenses().toDouble(), t.exemptExpenses().toDouble(),
                                 s.discount, s.title, t.netTaxable().toDouble(),
                                 t.vatTotal().toDouble(), t.total().toDouble(), s.payment, s.note,
                                 s.linkedNumber > 0 ? QVariant(s.linkedNumber) : QVariant(),
                                 s.linkedDate.isValid() ? QVariant(s.linkedDate) : QVariant()} +
                        dues);
        for (const SeedLine& l : s.lines) {
            const Money amount = Money::lineAmount(l.quant, decimal::scaled(net(l), 6), 6);
            store->exec(
                QStringLiteral("INSERT INTO %1 (FATTURA, COD_CLI, COD, DES, QUANT, PREZZO, SCONTO, "
                               "PREZZONETT, PREZZOTOT, PERC_IVA, UNITAMIS, DATA) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(store->table(lines())),
                {s.number, s.customer, l.quant == 0 ? QString() : l.cod, l.des, l.quant, l.price,
                 l.discount, net(l), amount.toDouble(),
                 l.quant == 0 ? QVariant() : QVariant(l.rate), l.unit, s.date});
        }
    }
    // Three rates, two lines at 22 %.
    static SeedInvoice threeRates(qint64 number = 1) {
        SeedInvoice s;
        s.number = number;
        s.lines = {{QStringLiteral("Viti inox"), 3, 10.00, 0, 22},
                   {QStringLiteral("Dadi"), 500, 0.022, 0, 10, QStringLiteral("A2")},
                   {QStringLiteral("Libro tecnico"), 1, 8.00, 0, 4, QStringLiteral("A3")},
                   {QStringLiteral("Rondelle"), 4, 2.50, 10, 22, QStringLiteral("A4"),
                    QStringLiteral("Conf.")}};
        return s;
    }

    einvoice::ExportOutcome exportOne(qint64 number,
                                      const QString& customer = QStringLiteral("C1")) {
        einvoice::EInvoiceExport e(*store, *settings);
        return e.exportInvoice(archives(), {number, customer}, out);
    }
    QByteArray file(const einvoice::ExportOutcome& o, int i = 0) {
        if (i >= o.written.size()) return {};
        QFile f(o.written[i].path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString out;
};

}  // namespace zel::test
