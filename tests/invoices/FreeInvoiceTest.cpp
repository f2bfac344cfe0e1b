#include <gtest/gtest.h>

#include "documents/NextNumber.h"
#include "store/Store.h"
#include "tests/invoices/FreeInvoiceFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class FreeInvoiceTest : public FreeInvoiceFixture {
protected:
    FreeInvoiceDraft draft(const QString& kind = u"Fattura accompagnatoria"_s) const {
        FreeInvoiceDraft d;
        d.customer = u"c1"_s;  // typed in lower case
        d.kind = kind;
        d.number = FreeInvoice(*store, *settings).proposeNumber(kind);
        d.date = QDate(2026, 12, 11);
        d.paymentMethod = u"Bonifico Bancario"_s;
        d.paymentTerm = u"30-60 GG F.M."_s;
        d.bank = u"Banca Uno"_s;
        d.note1 = u"Grazie"_s;
        d.lines = exampleLines();
        d.stock = FreeInvoiceStock::Unload;
        d.writeDeadlines = true;
        return d;
    }
    QList<QVariantList> rows(const char16_t* key, const QString& select) const {
        return Probe::rows(path(key), select.arg(table(path(key))));
    }
};

TEST_F(FreeInvoiceTest, OneTransactionWritesHeaderLinesStockMovementsAndDeadlines) {
    FreeInvoice invoice(*store, *settings);
    Probe::exec(
        path(u"Archivio fatture Master"),
        u"INSERT INTO fatture26 (FATTURA, COD_CLI, TIPODOC) VALUES (41, 'C2', 'Fattura')"_s);
    const FreeInvoiceDraft d = draft();
    ASSERT_EQ(d.number, 42);
    const DocumentTotals t = invoice.totalsOf(d);
    const FreeInvoiceOutcome out = invoice.registerInvoice(d);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(out.number, 42);
    EXPECT_EQ(out.total, t.total());
    EXPECT_EQ(t.total().cents(), 18358);  // 37,20 + 8,18 + 50,00 + 5,00 + 80,00 + 3,20

    EXPECT_EQ(rows(u"Archivio fatture Master",
                   u"SELECT COD_CLI, DATA, TIPODOC, BOLLA, PIVA, IMP_TOT, IVA4, IVA9, IVA19, "
                   "IVA_TOT, TOT_FATT, PAGAM, BANCA, NOTE, CSCADPAG1, CSCADPAG2 FROM %1 "
                   "WHERE FATTURA = 42"_s),
              (QList<QVariantList>{{u"C1"_s, u"2026-12-11"_s, u"Fattura accompagnatoria"_s, 0,
                                    u"01234567890"_s, 167.2, 3.2, 5.0, 8.18, 16.38, 183.58,
                                    u"Bonifico Bancario 30-60 GG F.M."_s, u"Banca Uno"_s,
                                    u"Grazie"_s, u"2027-01-31"_s, u"2027-02-28"_s}}));
    EXPECT_EQ(rows(u"Archivio fatture Detail",
                   u"SELECT COD, DES, QUANT, PREZZO, PREZZONETT, PREZZOTOT, PERC_IVA, UNITAMIS, "
                   "COD_CLI, DATA FROM %1 WHERE FATTURA = 42 ORDER BY rowid"_s),
              (QList<QVariantList>{{u"A1"_s, u"Vite inox"_s, 3.0, 12.4, 12.4, 37.2, 22.0, u"Pz"_s,
                                    u"C1"_s, u"2026-12-11"_s},
                                   {u""_s, u"Trasporto"_s, 1.0, 50.0, 50.0, 50.0, 10.0, u"N."_s,
                                    u"C1"_s, u"2026-12-11"_s},
                                   {u""_s, u"Installazione"_s, 1.0, 80.0, 80.0, 80.0, 4.0, u"N."_s,
                                    u"C1"_s, u"2026-12-11"_s}}));
    // Only the article moves: 5 unloaded before, 3 now.
    EXPECT_EQ(unloaded(u"A1"_s), 8.0);
    EXPECT_EQ(rows(u"Archivio DDT Detail",
                   u"SELECT BOLLA, COD, QUANT, COD_CLI, CAUSALE, FATTURA, NOTE, ID FROM %1"_s),
              (QList<QVariantList>{{0, u"A1"_s, 3.0, u"C1"_s, u"Fattura accompagnatoria"_s, u"X"_s,
                                    u"Fattura accompagnatoria n. 42 del 11/12/2026"_s, 1}}));
    const auto scad = rows(u"Archivio scadenze",
                           u"SELECT DATA, AVERE, FATTURA, COD_CLI, DES FROM %1 ORDER BY DATA"_s);
    ASSERT_EQ(scad.size(), 2);
    EXPECT_EQ(scad[0][0], u"2027-01-31"_s);
    EXPECT_EQ(scad[1][0], u"2027-02-28"_s);
    EXPECT_EQ(Money::fromDouble(scad[0][1].toDouble()) + Money::fromDouble(scad[1][1].toDouble()),
              t.total());
    EXPECT_EQ(scad[0][4], u"Fattura accompagnatoria N° 42 del 11/12/2026"_s);
    EXPECT_EQ(invoice.proposeNumber(u"Fattura"_s), 43);
}

TEST_F(FreeInvoiceTest, ProformaHasItsOwnArchivesAndNumberingNoStockAndNoDeadlines) {
    FreeInvoice invoice(*store, *settings);
    ASSERT_TRUE(invoice.registerInvoice(draft(u"Fattura"_s)).ok());
    const QString fiscal = Probe::dump(path(u"Archivio fatture Master")) +
                           Probe::dump(path(u"Archivio fatture Detail"));
    const qint64 deadlines = Probe::count(path(u"Archivio scadenze"));
    const QString stock =
        Probe::dump(path(u"Archivio Magazzino")) + Probe::dump(path(u"Archivio DDT Detail"));
    const FreeInvoiceDraft d = draft(FreeInvoice::proformaKind());  // unload and deadlines asked
    EXPECT_EQ(d.number, 1);
    const FreeInvoiceOutcome out = invoice.registerInvoice(d);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_FALSE(out.deadlinesWritten);
    EXPECT_EQ(Probe::dump(path(u"Archivio fatture Master")) +
                  Probe::dump(path(u"Archivio fatture Detail")),
              fiscal);
    EXPECT_EQ(Probe::count(path(u"Archivio scadenze")), deadlines);
    EXPECT_EQ(Probe::dump(path(u"Archivio Magazzino")) + Probe::dump(path(u"Archivio DDT Detail")),
              stock);
    EXPECT_EQ(
        rows(u"Archivio fatture proforma Master", u"SELECT FATTURA, TIPODOC, TOT_FATT FROM %1"_s),
        (QList<QVariantList>{{1, u"Fattura proforma"_s, 183.58}}));
    EXPECT_EQ(Probe::count(path(u"Archivio fatture proforma Detail")), 3);
    EXPECT_EQ(invoice.proposeNumber(FreeInvoice::proformaKind()), 2);
    EXPECT_EQ(invoice.proposeNumber(u"Fattura"_s), 2);
}

TEST_F(FreeInvoiceTest, EveryRefusalAndFailureLeavesEveryArchiveAsItWas) {
    FreeInvoice invoice(*store, *settings);
    ASSERT_TRUE(invoice.registerInvoice(draft()).ok());
    struct Case {
        const char* name;
        std::function<void(FreeInvoiceDraft&)> change;
        std::function<void()> arrange;
        QString error;
    };
    const VatRate twenty = VatRate::fromHundredths(2000);
    const Case cases[] = {
        {"number taken",
         [](FreeInvoiceDraft& d) { d.number = 1; },
         {},
         NextNumber::takenMessage(1)},
        {"rate outside the configured ones",
         [twenty](FreeInvoiceDraft& d) { d.lines[1].rate = twenty; },
         {},
         VatRates::notConfiguredMessage(u"2 (Trasporto)"_s, twenty)},
        {"unknown article unloaded",
         [](FreeInvoiceDraft& d) { d.lines[0].cod = u"ZZ9"_s; },
         {},
         u"Articolo inesistente: ZZ9"_s},
        {"unknown customer",
         [](FreeInvoiceDraft& d) { d.customer = u"C9"_s; },
         {},
         u"Il cliente \"C9\" non è in anagrafica."_s},
        {"no line",
         [](FreeInvoiceDraft& d) { d.lines.clear(); },
         {},
         u"La fattura non ha righe."_s},
        {"instalments off the total",
         [](FreeInvoiceDraft& d) {
             d.dueDates = {QDate(2027, 1, 31)};
             d.instalments = {Money::fromCents(100)};
         },
         {},
         u"Le rate (€ 1,00) non corrispondono al totale della fattura (€ 183,58)."_s},
        {"stock update fails",
         {},
         [this] { failOn(u"Archivio Magazzino", u"UPDATE"_s); },
         u"disco pieno"_s},
        {"movement row fails",
         {},
         [this] { failOn(u"Archivio DDT Detail", u"INSERT"_s); },
         u"disco pieno"_s},
        {"deadline, the last write, fails",
         {},
         [this] { failOn(u"Archivio scadenze", u"INSERT"_s); },
         u"disco pieno"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeInvoiceDraft d = draft();
        if (c.change) c.change(d);
        if (c.arrange) c.arrange();
        store->releaseAll();
        const QString before = snapshot();
        const FreeInvoiceOutcome out = invoice.registerInvoice(d);
        EXPECT_FALSE(out.ok());
        EXPECT_TRUE(out.error.contains(c.error)) << out.error.toStdString();
        store->releaseAll();
        EXPECT_EQ(snapshot(), before);
        for (const char16_t* k :
             {u"Archivio Magazzino", u"Archivio DDT Detail", u"Archivio scadenze"})
            Probe::exec(path(k), u"DROP TRIGGER IF EXISTS fail_write"_s);
    }
}

TEST_F(FreeInvoiceTest, ArticlesArePricedByTheCustomersPriceList) {
    FreeInvoice invoice(*store, *settings);
    struct Case {
        const char* customer;
        double price;
    };
    for (const Case& c : {Case{"C1", 12.40}, Case{"C2", 11.00}}) {
        SCOPED_TRACE(c.customer);
        const auto who = invoice.customer(QString::fromLatin1(c.customer).toLower());
        ASSERT_TRUE(who);
        const auto a = invoice.article(u"a1"_s, who->listino);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->cod, u"A1"_s);
        EXPECT_EQ(a->price, c.price);
        EXPECT_EQ(a->rate, VatRate::fromHundredths(2200));
    }
    // An article without a rate of its own leaves the choice to the line.
    EXPECT_FALSE(invoice.article(u"B2"_s, 0)->rate.has_value());
    EXPECT_FALSE(invoice.article(u"XX"_s, 0));
    EXPECT_FALSE(invoice.customer(u"C9"_s));
}

TEST_F(FreeInvoiceTest, LinesAreCheckedWhenEntered) {
    FreeInvoice invoice(*store, *settings);
    const VatRate twenty = VatRate::fromHundredths(2000);
    struct Case {
        const char* name;
        FreeInvoiceLine line;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"configured rate", exampleLines()[0], std::nullopt},
        {"zero rate", {{}, u"Bollo"_s, {}, 1, UnitPrice(200, 2), 0, VatRate()}, std::nullopt},
        {"rate not configured",
         {{}, u"Trasporto"_s, {}, 1, UnitPrice(5000, 2), 0, twenty},
         VatRates::notConfiguredMessage(u"3 (Trasporto)"_s, twenty)},
        {"nothing to show",
         {{}, {}, {}, 1, UnitPrice(5000, 2), 0, VatRate()},
         u"La riga 3 non ha né articolo né descrizione."_s},
        {"negative quantity",
         {u"A1"_s, {}, {}, -1, UnitPrice(5000, 2), 0, VatRate()},
         u"La quantità della riga 3 (A1) non può essere negativa."_s},
        {"quantity beyond measure",
         {u"A1"_s, {}, {}, 2e9, UnitPrice(5000, 2), 0, VatRate()},
         u"La quantità o il prezzo della riga 3 (A1) è fuori misura."_s},
        {"discount over 100",
         {u"A1"_s, {}, {}, 1, UnitPrice(5000, 2), 120, VatRate()},
         u"Lo sconto della riga 3 (A1) deve essere tra 0 e 100."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(invoice.checkLine(c.line, 3), c.refusal);
    }
    // The rate named as typed: "20%".
    EXPECT_TRUE(invoice.checkLine(cases[2].line, 3)->contains(u"20%"_s));
}

TEST_F(FreeInvoiceTest, DiscountedLinesStoreTheirNetPriceAndRoundedAmount) {
    FreeInvoice invoice(*store, *settings);
    FreeInvoiceDraft d = draft(u"Fattura"_s);
    d.stock = FreeInvoiceStock::None;
    d.writeDeadlines = false;
    // 3 × 10,00 less 10 % at 22 %: net 9,00, amount 27,00, VAT 5,94.
    d.lines = {{u"A1"_s, u"Vite inox"_s, u"Pz"_s, 3, UnitPrice(1000, 2), 10,
                VatRate::fromHundredths(2200)}};
    d.discountPercent = 0;
    const FreeInvoiceOutcome out = invoice.registerInvoice(d);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(out.total.cents(), 3294);
    EXPECT_EQ(
        rows(u"Archivio fatture Detail", u"SELECT PREZZO, SCONTO, PREZZONETT, PREZZOTOT FROM %1"_s),
        (QList<QVariantList>{{10.0, 10.0, 9.0, 27.0}}));
    EXPECT_EQ(unloaded(u"A1"_s), 5.0);
    EXPECT_EQ(Probe::count(path(u"Archivio scadenze")), 0);
}

TEST_F(FreeInvoiceTest, ACreditNoteGivesGoodsBackAndNamesTheInvoiceItRefersTo) {
    FreeInvoice invoice(*store, *settings);
    FreeInvoiceDraft d = draft(u"Nota di accredito"_s);
    d.lines = {exampleLines()[0]};  // 3 × 12,40 at 22 %: 37,20 + 8,18
    d.stock = FreeInvoiceStock::GiveBack;
    d.paymentTerm = u"R.F."_s;
    d.refersTo = 41;
    d.refersToDate = QDate(2026, 11, 30);
    const FreeInvoiceOutcome out = invoice.registerInvoice(d);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(unloaded(u"A1"_s), 2.0);  // 5 unloaded before, 3 back
    EXPECT_EQ(rows(u"Archivio DDT Detail", u"SELECT COD, QUANT, CAUSALE FROM %1"_s),
              (QList<QVariantList>{{u"A1"_s, 3.0, u"Nota di accredito"_s}}));
    EXPECT_EQ(rows(u"Archivio fatture Master",
                   u"SELECT TIPODOC, TOT_FATT, FATT_RIF, DATA_RIF FROM %1 WHERE FATTURA = "_s +
                       QString::number(d.number)),
              (QList<QVariantList>{{u"Nota di accredito"_s, 45.38, 41, u"2026-11-30"_s}}));
    // Its deadline is owed to the customer.
    EXPECT_EQ(rows(u"Archivio scadenze", u"SELECT DATA, DARE, AVERE FROM %1"_s),
              (QList<QVariantList>{{u"2026-12-11"_s, 45.38, 0.0}}));
}

}  // namespace
