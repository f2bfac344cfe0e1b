#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "documents/DueDates.h"
#include "einvoice/EInvoiceExport.h"
#include "einvoice/EInvoiceXml.h"
#include "invoices/FreeInvoice.h"
#include "invoices/InvoiceRegistration.h"
#include "tests/einvoice/EInvoiceFixture.h"
#include "tests/invoices/InvoiceTestData.h"

using namespace zel;
using namespace zel::einvoice;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class EInvoiceExportTest : public EInvoiceFixture {
protected:
    QString naturePath() const { return settings->text(u"Path", u"Archivio nature IVA"); }
    void nature(const QString& title, const QString& natura, const QString& reference) {
        store->exec(u"INSERT INTO %1 (titolo, natura, riferimento) VALUES (?, ?, ?)"_s.arg(
                        store->table(naturePath())),
                    {title, natura, reference});
    }
    // Written, valid, and its values.
    XmlValues writtenValid(const ExportOutcome& o) {
        EXPECT_EQ(o.written.size(), 1) << EInvoiceExport::summaryText(o).toStdString();
        EXPECT_TRUE(o.refused.isEmpty()) << EInvoiceExport::summaryText(o).toStdString();
        const QByteArray xml = file(o);
        EXPECT_EQ(schemaErrors(xml), QString()) << xml.toStdString();
        XmlValues v(xml);
        EXPECT_TRUE(v.ok);
        return v;
    }
    static qint64 cents(const QString& amount) {
        return Money::parse(QString(amount).replace(u'.', u',')).value_or(Money()).cents();
    }
    // Σ ImponibileImporto + Imposta of the summaries.
    static qint64 summariesSum(const XmlValues& v) {
        qint64 sum = 0;
        for (const QString& s :
             v.all(u"DatiRiepilogo/ImponibileImporto"_s) + v.all(u"DatiRiepilogo/Imposta"_s))
            sum += cents(s);
        return sum;
    }
    QStringList filesOut() const {
        return QDir(out).entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    }
};

}  // namespace

TEST_F(EInvoiceExportTest, AnInvoiceAtThreeRatesWithDiscountAndExpensesSumsLikeItsPrint) {
    SeedInvoice s = threeRates();
    s.discount = 10;
    s.expenses = 1000;
    s.dues = {QDate(2026, 12, 15)};
    invoice(s);
    const XmlValues v = writtenValid(exportOne(1));
    EXPECT_EQ(v.root, u"FPR12"_s);
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/TipoDocumento"_s), u"TD01"_s);
    EXPECT_EQ(v.one(u"DatiTrasmissione/CodiceDestinatario"_s), u"ABC1234"_s);
    EXPECT_EQ(v.all(u"DettaglioLinee/Descrizione"_s),
              (QStringList{u"Viti inox"_s, u"Dadi"_s, u"Libro tecnico"_s, u"Rondelle"_s,
                           u"Spese imponibili"_s, u"Sconto finale 10,00%"_s,
                           u"Sconto finale 10,00%"_s, u"Sconto finale 10,00%"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/PrezzoTotale"_s),
              (QStringList{u"30.00"_s, u"11.00"_s, u"8.00"_s, u"9.00"_s, u"10.00"_s, u"-0.80"_s,
                           u"-1.10"_s, u"-4.90"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/AliquotaIVA"_s),
              (QStringList{u"22.00"_s, u"10.00"_s, u"4.00"_s, u"22.00"_s, u"22.00"_s, u"4.00"_s,
                           u"10.00"_s, u"22.00"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/Quantita"_s),
              (QStringList{u"3.00"_s, u"500.00"_s, u"1.00"_s, u"4.00"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/PrezzoUnitario"_s).value(1), u"0.022"_s);
    // The list price and its discount on the discounted line.
    EXPECT_EQ(v.all(u"DettaglioLinee/PrezzoUnitario"_s).value(3), u"2.50"_s);
    EXPECT_EQ(v.one(u"ScontoMaggiorazione/Percentuale"_s), u"10.00"_s);
    EXPECT_EQ(v.all(u"DatiRiepilogo/AliquotaIVA"_s),
              (QStringList{u"22.00"_s, u"10.00"_s, u"4.00"_s}));
    EXPECT_EQ(v.all(u"DatiRiepilogo/ImponibileImporto"_s),
              (QStringList{u"44.10"_s, u"9.90"_s, u"7.20"_s}));
    EXPECT_EQ(v.all(u"DatiRiepilogo/Imposta"_s), (QStringList{u"9.70"_s, u"0.99"_s, u"0.29"_s}));
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/ImportoTotaleDocumento"_s), u"72.18"_s);
    EXPECT_EQ(summariesSum(v), 7218);
    EXPECT_EQ(v.one(u"DatiPagamento/CondizioniPagamento"_s), u"TP02"_s);
    EXPECT_EQ(v.one(u"DettaglioPagamento/ModalitaPagamento"_s), u"MP05"_s);
    EXPECT_EQ(v.one(u"DettaglioPagamento/IBAN"_s), u"IT60X0542811101000000123456"_s);
    EXPECT_EQ(v.one(u"DettaglioPagamento/ImportoPagamento"_s), u"72.18"_s);
    EXPECT_EQ(v.all(u"Sede/NumeroCivico"_s), QStringList{u"12/B"_s});
}

TEST_F(EInvoiceExportTest, TheSummaryInvoiceFromTwoDdtGivesItsPrintedFiguresAndDdtReferences) {
    InvoiceSeed seed(base.file(u"Dati"_s));
    seed.twoDdtOfC1();
    customer(u"C1"_s, u"Rossi Mario"_s, u"01234567890"_s, {}, u"ABC1234"_s);
    ExampleInvoice invoice;
    invoice.bank = u"Banca Uno"_s;
    invoice.deadlines = false;
    ASSERT_NO_FATAL_FAILURE(registerExampleInvoice(*store, *settings, invoice));

    const XmlValues v = writtenValid(exportOne(1));
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/TipoDocumento"_s), u"TD24"_s);
    EXPECT_EQ(v.all(u"DatiDDT/NumeroDDT"_s), (QStringList{u"7"_s, u"9"_s}));
    EXPECT_EQ(v.all(u"DatiDDT/DataDDT"_s), (QStringList{u"2026-03-05"_s, u"2026-03-12"_s}));
    EXPECT_EQ(v.all(u"DatiDDT/RiferimentoNumeroLinea"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/Quantita"_s),
              (QStringList{u"10.00"_s, u"4.00"_s, u"3.00"_s, u"2.50"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/NumeroLinea"_s).size(),
              6);  // 4 goods, expenses, exempt expenses
    EXPECT_EQ(v.all(u"DatiRiepilogo/AliquotaIVA"_s),
              (QStringList{u"22.00"_s, u"10.00"_s, u"4.00"_s, u"0.00"_s}));
    EXPECT_EQ(v.all(u"DatiRiepilogo/ImponibileImporto"_s),
              (QStringList{u"204.97"_s, u"29.00"_s, u"7.75"_s, u"2.00"_s}));
    EXPECT_EQ(v.all(u"DatiRiepilogo/Imposta"_s),
              (QStringList{u"45.09"_s, u"2.90"_s, u"0.31"_s, u"0.00"_s}));
    EXPECT_EQ(v.one(u"DatiRiepilogo/Natura"_s), u"N1"_s);
    EXPECT_EQ(v.one(u"DatiRiepilogo/RiferimentoNormativo"_s), u"Escluse ex art. 15 DPR 633/72"_s);
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/ImportoTotaleDocumento"_s), u"292.02"_s);
    EXPECT_EQ(summariesSum(v), 29202);
    EXPECT_EQ(v.one(u"DatiPagamento/CondizioniPagamento"_s), u"TP01"_s);
    EXPECT_EQ(v.all(u"DettaglioPagamento/ModalitaPagamento"_s), QStringList(4, u"MP12"_s));
    EXPECT_EQ(v.all(u"DettaglioPagamento/ImportoPagamento"_s),
              (QStringList{u"73.00"_s, u"73.00"_s, u"73.00"_s, u"73.02"_s}));
    EXPECT_EQ(v.all(u"DettaglioPagamento/DataScadenzaPagamento"_s).value(0), u"2027-01-31"_s);
    EXPECT_EQ(v.one(u"DettaglioPagamento/ABI"_s), u"03069"_s);
    EXPECT_EQ(v.one(u"DettaglioPagamento/CAB"_s), u"01000"_s);
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/DatiBollo"_s), QString());  // 2.00 exempt: no stamp
}

TEST_F(EInvoiceExportTest, ACreditNoteNamesTheInvoiceItCorrects) {
    SeedInvoice s = threeRates(5);
    s.kind = u"Nota di accredito"_s;
    s.linkedNumber = 1;
    s.linkedDate = QDate(2026, 11, 30);
    invoice(s);
    const XmlValues v = writtenValid(exportOne(5));
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/TipoDocumento"_s), u"TD04"_s);
    EXPECT_EQ(v.one(u"DatiFattureCollegate/IdDocumento"_s), u"1"_s);
    EXPECT_EQ(v.one(u"DatiFattureCollegate/Data"_s), u"2026-11-30"_s);
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/ImportoTotaleDocumento"_s), u"68.00"_s);  // positive

    SeedInvoice debit = threeRates(6);
    debit.kind = u"Nota di addebito"_s;
    invoice(debit);
    const ExportOutcome o = exportOne(6);
    ASSERT_EQ(o.refused.size(), 1);
    EXPECT_EQ(o.refused[0].reason, u"La nota non indica la fattura a cui si riferisce."_s);
}

TEST_F(EInvoiceExportTest, AnExemptInvoiceCarriesNaturaReferenceAndStampAboveTheThreshold) {
    nature(u"Art. 8 c.1"_s, u"N3.1"_s, u"Non imponibile art. 8 c.1 DPR 633/72"_s);
    const struct {
        double price;
        bool stamp;
        const char* total;
    } cases[] = {{100.00, true, "102.00"}, {75.47, false, "77.47"}};
    qint64 number = 1;
    for (const auto& c : cases) {
        SeedInvoice s;
        s.number = number;
        s.lines = {{u"Macchina per export"_s, 1, c.price, 0, 22}};
        s.title = u"Art. 8 c.1"_s;
        s.exemptExpenses = 200;
        invoice(s);
        const XmlValues v = writtenValid(exportOne(number++));
        EXPECT_EQ(v.all(u"DettaglioLinee/AliquotaIVA"_s), (QStringList{u"0.00"_s, u"0.00"_s}));
        EXPECT_EQ(v.all(u"DettaglioLinee/Natura"_s), (QStringList{u"N3.1"_s, u"N1"_s}));
        EXPECT_EQ(v.all(u"DatiRiepilogo/Natura"_s), (QStringList{u"N1"_s, u"N3.1"_s}));
        EXPECT_EQ(v.all(u"DatiRiepilogo/RiferimentoNormativo"_s),
                  (QStringList{u"Escluse ex art. 15 DPR 633/72"_s,
                               u"Non imponibile art. 8 c.1 DPR 633/72"_s}));
        EXPECT_EQ(v.all(u"DatiRiepilogo/Imposta"_s), (QStringList{u"0.00"_s, u"0.00"_s}));
        EXPECT_EQ(v.one(u"DatiGeneraliDocumento/ImportoTotaleDocumento"_s),
                  QString::fromLatin1(c.total));
        EXPECT_EQ(v.one(u"DatiBollo/ImportoBollo"_s), c.stamp ? u"2.00"_s : QString()) << c.price;
    }
}

TEST_F(EInvoiceExportTest, CustomersGetTheirDestinationAndIdentity) {
    const struct {
        const char* what;
        QString piva, cf, sdi, pec, nation;
        QString format, destination, pecOut, customerVat, customerCountry;
        int fiscalCodes;
    } cases[] = {
        {"private", {}, u"RSSMRA80A01H501U"_s, {}, {}, {}, u"FPR12"_s, u"0000000"_s, {}, {}, {}, 2},
        {"pec only",
         u"01234567890"_s,
         {},
         {},
         u"rossi@pec.example.it"_s,
         {},
         u"FPR12"_s,
         u"0000000"_s,
         u"rossi@pec.example.it"_s,
         u"01234567890"_s,
         u"IT"_s,
         1},
        {"public administration",
         u"80012345678"_s,
         {},
         u"UFABCD"_s,
         {},
         {},
         u"FPA12"_s,
         u"UFABCD"_s,
         {},
         u"80012345678"_s,
         u"IT"_s,
         1},
        {"abroad",
         u"FR12345678901"_s,
         {},
         {},
         {},
         u"FR"_s,
         u"FPR12"_s,
         u"XXXXXXX"_s,
         {},
         u"12345678901"_s,
         u"FR"_s,
         1},
    };
    qint64 number = 1;
    for (const auto& c : cases) {
        customer(u"C1"_s, u"Cliente di prova"_s, c.piva, c.cf, c.sdi, c.pec, c.nation);
        invoice(threeRates(number));
        const XmlValues v = writtenValid(exportOne(number++));
        EXPECT_EQ(v.root, c.format) << c.what;
        EXPECT_EQ(v.one(u"DatiTrasmissione/CodiceDestinatario"_s), c.destination) << c.what;
        EXPECT_EQ(v.one(u"DatiTrasmissione/PECDestinatario"_s), c.pecOut) << c.what;
        // The company's VAT number first, the customer's after it when there is one.
        EXPECT_EQ(v.all(u"IdFiscaleIVA/IdCodice"_s).value(1), c.customerVat) << c.what;
        EXPECT_EQ(v.all(u"IdFiscaleIVA/IdPaese"_s).value(1), c.customerCountry) << c.what;
        EXPECT_EQ(v.all(u"DatiAnagrafici/CodiceFiscale"_s).size(), c.fiscalCodes) << c.what;
    }
}

TEST_F(EInvoiceExportTest, NamesAndLongDescriptionsAreEscapedTransliteratedAndWhole) {
    const QString name = u"Rossi & <Figli> dell'Arco"_s;
    customer(u"C1"_s, name, u"01234567890"_s, {}, u"ABC1234"_s);
    QString description = u"Łódź – tubo €"_s;
    while (description.size() < 1200) description += u"descrizione lunga "_s;
    description.truncate(1200);
    SeedInvoice s;
    s.lines = {{description, 2, 3.25, 0, 22}, {u"Consegna al piano"_s, 0, 0, 0, 0}};
    invoice(s);
    const ExportOutcome o = exportOne(1);
    const XmlValues v = writtenValid(o);
    EXPECT_TRUE(file(o).contains("Rossi &amp; &lt;Figli"));
    EXPECT_EQ(v.all(u"Anagrafica/Denominazione"_s).value(1), name);
    const QString expected = latinText(description, 0);
    EXPECT_TRUE(expected.startsWith(u"Lódz - tubo EURdescrizione lunga"_s))
        << expected.toStdString();
    // A text line without figures goes with the goods' rate, at zero.
    EXPECT_EQ(v.all(u"DettaglioLinee/Descrizione"_s).value(1), u"Consegna al piano"_s);
    EXPECT_EQ(v.all(u"DettaglioLinee/PrezzoTotale"_s), (QStringList{u"6.50"_s, u"0.00"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/AliquotaIVA"_s), (QStringList{u"22.00"_s, u"22.00"_s}));
    const QString first = v.one(u"DettaglioLinee/Descrizione"_s);
    EXPECT_EQ(first.size(), 1000);
    EXPECT_EQ(v.all(u"AltriDatiGestionali/TipoDato"_s), QStringList(4, u"SEGUE"_s));
    // Nothing lost: the description and its continuations are the text (blanks at the cuts aside).
    QString whole = first;
    for (const QString& part : v.all(u"AltriDatiGestionali/RiferimentoTesto"_s)) whole += part;
    EXPECT_EQ(whole.remove(u' '), QString(expected).remove(u' '));
}

TEST_F(EInvoiceExportTest, EachCheckRefusesTheInvoiceWithItsReasonAndWritesNothing) {
    const struct {
        const char* what;
        std::function<void()> spoil;
        QString reason;
    } cases[] = {
        {"company", [this] { settings->setValue(u"FatturaPA", u"Denominazione", QString()); },
         u"Dati della ditta per la fattura elettronica incompleti: manca denominazione (o nome e cognome)"_s},
        {"fiscal code", [this] { setCustomer(u"C1"_s, u"CF"_s, u"RSS-123"_s); },
         u"Il codice fiscale del cliente Rossi Mario Srl non è valido: RSS-123."_s},
        {"identity", [this] { setCustomer(u"C1"_s, u"PIVA"_s, QString()); },
         u"Il cliente Rossi Mario Srl non ha né partita IVA né codice fiscale."_s},
        {"address", [this] { setCustomer(u"C1"_s, u"VIA"_s, QString()); },
         u"Il cliente Rossi Mario Srl non ha l'indirizzo."_s},
        {"cap", [this] { setCustomer(u"C1"_s, u"CAP"_s, QString()); },
         u"Il cliente Rossi Mario Srl non ha il CAP."_s},
        {"bad code", [this] { setCustomer(u"C1"_s, u"COD_SDI"_s, u"AB-12"_s); },
         u"Il codice destinatario SDI \"AB-12\" del cliente Rossi Mario Srl non è valido: servono "
         u"7 lettere o "
         u"cifre (6 per la pubblica amministrazione)."_s},
        {"no code", [this] { setCustomer(u"C1"_s, u"COD_SDI"_s, QString()); },
         u"Il cliente Rossi Mario Srl non ha né il codice destinatario SDI né la PEC."_s},
        {"natura",
         [this] {
             store->exec(
                 u"UPDATE %1 SET perc_iva = 0 WHERE des = 'Dadi'"_s.arg(store->table(lines())));
         },
         u"La riga 2 (Dadi) è a IVA 0%: manca la Natura"_s},
        {"title",
         [this] {
             store->exec(u"UPDATE %1 SET titoloesen = 'Art. 99'"_s.arg(store->table(header())));
         },
         u"Il titolo di esenzione \"Art. 99\" non ha una Natura nell'archivio nature IVA."_s},
        {"total",
         [this] { store->exec(u"UPDATE %1 SET tot_fatt = 68.5"_s.arg(store->table(header()))); },
         u"Il totale del documento 68.50 non è imponibile più imposta più importi esenti (68.00)."_s},
    };
    for (const auto& c : cases) {
        customer(u"C1"_s, u"Rossi Mario Srl"_s, u"01234567890"_s, {}, u"ABC1234"_s);
        company();
        store->exec(u"DELETE FROM %1"_s.arg(store->table(header())));
        store->exec(u"DELETE FROM %1"_s.arg(store->table(lines())));
        invoice(threeRates());
        c.spoil();
        const ExportOutcome o = exportOne(1);
        ASSERT_EQ(o.refused.size(), 1) << c.what;
        EXPECT_TRUE(o.written.isEmpty()) << c.what;
        EXPECT_TRUE(o.refused[0].reason.contains(c.reason))
            << c.what << ": " << o.refused[0].reason.toStdString();
        EXPECT_TRUE(EInvoiceExport::summaryText(o).contains(c.reason)) << c.what;
        EXPECT_TRUE(filesOut().isEmpty()) << c.what;
        EXPECT_TRUE(
            Probe::rows(header(), u"SELECT file_fpa FROM fatture26"_s).value(0).value(0).isNull())
            << c.what;
    }
}

TEST_F(EInvoiceExportTest, FilesAreNumberedRememberedAndRewrittenNeverOverwritingOthers) {
    settings->setValue(u"FatturaPA", u"Progressivo", 9);
    for (qint64 n = 1; n <= 3; ++n) invoice(threeRates(n));
    QDir().mkpath(out);
    // Someone else's file with the name the second invoice would take.
    base.write(u"uscita/IT09876543210_0000A.xml"_s, "altro");
    EInvoiceExport e(*store, *settings);
    const ExportOutcome first = e.exportRange(QDate(2026, 12, 1), QDate(2026, 12, 31), out);
    ASSERT_TRUE(first.complete()) << EInvoiceExport::summaryText(first).toStdString();
    QStringList names;
    for (const WrittenFile& w : first.written) names << w.fileName;
    EXPECT_EQ(names, (QStringList{u"IT09876543210_00009.xml"_s, u"IT09876543210_0000B.xml"_s,
                                  u"IT09876543210_0000C.xml"_s}));
    EXPECT_EQ(base.read(u"uscita/IT09876543210_0000A.xml"_s), QByteArray("altro"));
    EXPECT_EQ(XmlValues(file(first, 1)).one(u"DatiTrasmissione/ProgressivoInvio"_s), u"0000B"_s);
    const auto remembered =
        Probe::rows(header(), u"SELECT fattura, file_fpa FROM fatture26 ORDER BY fattura"_s);
    ASSERT_EQ(remembered.size(), 3);
    EXPECT_EQ(remembered[1][1].toString(), u"IT09876543210_0000B.xml"_s);
    Settings reread(base.path());
    reread.load();
    EXPECT_EQ(reread.integer(u"FatturaPA", u"Progressivo"), 13);  // 10 was taken
    EXPECT_TRUE(EInvoiceExport::summaryText(first).contains(
        u"Fattura n. 2 del 15/12/2026 (cliente C1): IT09876543210_0000B.xml"_s));

    // Again: the same names, the same files, the progressive where it was.
    store->exec(u"UPDATE %1 SET des = 'Viti zincate' WHERE fattura = 2 AND des = 'Viti inox'"_s.arg(
        store->table(lines())));
    const ExportOutcome again = e.exportInvoice(archives(), {2, u"C1"_s}, out);
    ASSERT_EQ(again.written.size(), 1);
    EXPECT_EQ(again.written[0].fileName, u"IT09876543210_0000B.xml"_s);
    EXPECT_EQ(XmlValues(file(again)).one(u"DettaglioLinee/Descrizione"_s), u"Viti zincate"_s);
    EXPECT_EQ(filesOut().size(), 4);
    reread.load();
    EXPECT_EQ(reread.integer(u"FatturaPA", u"Progressivo"), 13);
}

TEST_F(EInvoiceExportTest, ProformaInvoicesAreNeverExported) {
    const QString proforma = settings->text(u"Path", u"Archivio fatture proforma Master");
    ASSERT_TRUE(Store::exists(proforma));
    store->exec(
        u"INSERT INTO %1 (FATTURA, COD_CLI, DATA, TIPODOC, TOT_FATT) VALUES (1, 'C1', ?, 'Fattura proforma', 10)"_s
            .arg(store->table(proforma)),
        {QDate(2026, 12, 15)});
    InvoiceArchives a = archives();
    a.header = proforma;
    a.lines = settings->text(u"Path", u"Archivio fatture proforma Detail");
    EInvoiceExport e(*store, *settings);
    const ExportOutcome o = e.exportInvoice(a, {1, u"C1"_s}, out);
    ASSERT_EQ(o.refused.size(), 1);
    EXPECT_EQ(o.refused[0].reason,
              u"Una fattura proforma non si esporta come fattura elettronica."_s);
    EXPECT_TRUE(filesOut().isEmpty());
}

TEST_F(EInvoiceExportTest, AFailedLastWriteLeavesArchivesFilesAndProgressiveAsTheyWere) {
    for (qint64 n = 1; n <= 2; ++n) invoice(threeRates(n));
    Probe::exec(
        header(),
        u"CREATE TRIGGER no_file AFTER UPDATE OF file_fpa ON fatture26 WHEN NEW.fattura = 2 "
        u"BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    settings->save();
    const QString before = Probe::dump(header()) + Probe::dump(lines());
    EInvoiceExport e(*store, *settings);
    const ExportOutcome o = e.exportRange(QDate(2026, 12, 1), QDate(2026, 12, 31), out);
    EXPECT_TRUE(o.written.isEmpty());
    EXPECT_TRUE(o.failure.startsWith(u"Esportazione annullata, nessun file scritto:"_s))
        << o.failure.toStdString();
    EXPECT_TRUE(o.failure.contains(u"disco pieno"_s));
    EXPECT_TRUE(EInvoiceExport::summaryText(o).contains(o.failure));
    EXPECT_EQ(Probe::dump(header()) + Probe::dump(lines()), before);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());  // no temporary left
    Settings reread(base.path());
    reread.load();
    EXPECT_EQ(reread.integer(u"FatturaPA", u"Progressivo"), 1);
}

TEST_F(EInvoiceExportTest, FreeInvoicesAndCreditNotesAsRegisteredGiveTheirFiguresAndValidate) {
    FreeInvoice fi(*store, *settings);
    FreeInvoiceDraft d;
    d.customer = u"C1"_s;
    d.number = 1;
    d.date = QDate(2026, 12, 15);
    d.paymentMethod = u"Bonifico Bancario"_s;
    d.paymentTerm = u"30-60 GG F.M."_s;
    d.generalProcessing = Money::fromCents(300);
    d.exemptExpenses = Money::fromCents(150);
    d.discountPercent = 5;
    d.lines = {
        {u"A1"_s, u"Vite"_s, u"Pz"_s, 7, UnitPrice(1999, 2), 10, VatRate::fromHundredths(2200)},
        {{}, u"Montaggio"_s, u"h"_s, 1.5, UnitPrice(32500, 3), 0, VatRate::fromHundredths(1000)},
        {{}, u"Manuale"_s, {}, 1, UnitPrice(1200, 2), 0, VatRate::fromHundredths(400)}};
    const FreeInvoiceOutcome made = fi.registerInvoice(d);
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    const DocumentTotals t = fi.totalsOf(d);

    const XmlValues v = writtenValid(exportOne(1));
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/TipoDocumento"_s), u"TD01"_s);
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/ImportoTotaleDocumento"_s), amountText(made.total));
    EXPECT_EQ(summariesSum(v), made.total.cents());
    QStringList taxes;
    for (const qint64 rate : {2200, 1000, 400})
        taxes << amountText(t.vatOf(VatRate::fromHundredths(rate)));
    taxes << u"0.00"_s;
    EXPECT_EQ(v.all(u"DatiRiepilogo/Imposta"_s), taxes);
    EXPECT_EQ(v.all(u"DettaglioPagamento/ImportoPagamento"_s).size(), 2);
    EXPECT_EQ(v.all(u"DettaglioLinee/PrezzoUnitario"_s).value(1), u"32.50"_s);

    FreeInvoiceDraft note = d;
    note.kind = u"Nota di accredito"_s;
    note.number = 2;
    note.refersTo = 1;
    note.refersToDate = d.date;
    note.lines = {d.lines[0]};
    note.generalProcessing = Money();
    note.exemptExpenses = Money();
    const FreeInvoiceOutcome credit = fi.registerInvoice(note);
    ASSERT_TRUE(credit.ok()) << credit.error.toStdString();
    const XmlValues c = writtenValid(exportOne(2));
    EXPECT_EQ(c.one(u"DatiGeneraliDocumento/TipoDocumento"_s), u"TD04"_s);
    EXPECT_EQ(c.one(u"DatiFattureCollegate/IdDocumento"_s), u"1"_s);
    EXPECT_EQ(c.one(u"DatiGeneraliDocumento/ImportoTotaleDocumento"_s), amountText(credit.total));
    EXPECT_EQ(summariesSum(c), credit.total.cents());
}
