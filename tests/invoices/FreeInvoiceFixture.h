#pragma once

#include <QFileInfo>

#include "invoices/FreeInvoice.h"
#include "tests/WindowFixture.h"

namespace zel::test {

// A customer, two articles and the archives a free invoice touches.
class FreeInvoiceFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Probe::exec(path(u"Archivio anagrafica"),
                    QStringLiteral("INSERT INTO anagrafica (COD_CLI, NOME, PAGAM, SCADPAG, BANCA, "
                                   "CLIENTE, LISTINO, PIVA) VALUES ('C1', 'Rossi Mario', "
                                   "'Bonifico Bancario', '30-60 GG F.M.', 'Banca Uno', 1, 0, "
                                   "'01234567890'), ('C2', 'Bianchi Srl', '', '', '', 1, 2, '')"));
        Probe::exec(
            path(u"Archivio Magazzino"),
            QStringLiteral("INSERT INTO magazzino (COD, DES, UM, PREZZO_VEN, LISTINO2, IVA, "
                           "QCA, QSC, FM) VALUES ('A1', 'Vite inox', 'Pz', 12.40, 11.00, "
                           "22, 100, 5, 1), ('B2', 'Bullone zincato', 'Pz', 0.80, 0.70, 0, "
                           "50, 0, 1)"));
    }

    QString path(const char16_t* key) const { return settings->text(u"Path", key); }
    static QString table(const QString& file) { return QFileInfo(file).baseName(); }

    // Every archive a free invoice may write, as plain SQLite reads it.
    QString snapshot() const {
        QString s;
        for (const char16_t* k :
             {u"Archivio fatture Master", u"Archivio fatture Detail",
              u"Archivio fatture proforma Master", u"Archivio fatture proforma Detail",
              u"Archivio Magazzino", u"Archivio DDT Detail", u"Archivio scadenze"})
            s += Probe::dump(path(k));
        return s;
    }

    double unloaded(const QString& cod) const {
        return Probe::rows(path(u"Archivio Magazzino"),
                           QStringLiteral("SELECT QSC FROM magazzino WHERE COD = '%1'").arg(cod))
            .value(0)
            .value(0)
            .toDouble();
    }

    // A failing trigger on an archive: its next write of that kind raises.
    void failOn(const char16_t* key, const QString& event) const {
        const QString file = path(key);
        Probe::exec(file, QStringLiteral("CREATE TRIGGER fail_write BEFORE %1 ON %2 BEGIN SELECT "
                                         "RAISE(ABORT, 'disco pieno'); END")
                              .arg(event, table(file)));
    }

    // The invoice of the examples: an article, a free text line and a service.
    static QList<FreeInvoiceLine> exampleLines() {
        FreeInvoiceLine article{QStringLiteral("A1"),         QStringLiteral("Vite inox"),
                                QStringLiteral("Pz"),         3,
                                UnitPrice(1240, 2),           0,
                                VatRate::fromHundredths(2200)};
        FreeInvoiceLine text{
            {}, QStringLiteral("Trasporto"),  QStringLiteral("N."), 1, UnitPrice(5000, 2),
            0,  VatRate::fromHundredths(1000)};
        FreeInvoiceLine service{
            {}, QStringLiteral("Installazione"), QStringLiteral("N."), 1, UnitPrice(8000, 2),
            0,  VatRate::fromHundredths(400)};
        return {article, text, service};
    }
};

}  // namespace zel::test
