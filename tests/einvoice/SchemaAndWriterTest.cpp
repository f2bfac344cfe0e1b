#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "einvoice/EInvoiceChecks.h"
#include "einvoice/EInvoiceXml.h"
#include "tests/TestSupport.h"
#include "tests/einvoice/EInvoiceFixture.h"
#include "tests/einvoice/SchemaValidator.h"

using namespace zel;
using namespace zel::einvoice;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray sample(const QString& name) {
    QFile f(einvoiceDataPath(u"samples/"_s + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small valid document built by hand: two lines at 22 %, one exempt at N2.1.
Document handMade() {
    Document d;
    d.transmitterId = u"09876543210"_s;
    d.progressive = u"00001"_s;
    d.destination = u"ABC1234"_s;
    d.company = {u"IT"_s,     u"09876543210"_s,
                 {},          u"Ditta Esempio Srl"_s,
                 {},          {},
                 u"RF01"_s,   u"Via Garibaldi"_s,
                 u"12"_s,     u"10121"_s,
                 u"Torino"_s, u"TO"_s,
                 u"IT"_s};
    d.customer = {u"IT"_s, u"01234567890"_s, {}, u"Rossi Srl"_s, {},          {},
                  {},      u"Via Roma 1"_s,  {}, u"20121"_s,     u"Milano"_s, u"MI"_s,
                  u"IT"_s};
    d.date = QDate(2026, 12, 15);
    d.number = u"7"_s;
    Line a;
    a.number = 1;
    a.description = u"Viti"_s;
    a.hasQuantity = true;
    a.quantity = 250000000;  // 2.5
    a.price = 1012500000;    // 10.125
    a.total = Money::fromCents(2531);
    a.rate = VatRate::fromHundredths(2200);
    Line b = a;
    b.number = 2;
    b.quantity = 400000000;
    b.price = 500000000;
    b.discountHundredths = 1000;  // 10 % off 5.00
    b.total = Money::fromCents(1800);
    Line c;
    c.number = 3;
    c.description = u"Servizio esente"_s;
    c.price = 1000000000;
    c.total = Money::fromCents(1000);
    c.natura = u"N2.1"_s;
    d.lines = {a, b, c};
    d.summaries = {
        {VatRate::fromHundredths(2200), {}, Money::fromCents(4331), Money::fromCents(953), {}},
        {VatRate(), u"N2.1"_s, Money::fromCents(1000), Money(), u"Art. 7 DPR 633/72"_s}};
    d.total = Money::fromCents(4331 + 953 + 1000);
    d.payments = {
        {u"MP05"_s, QDate(2027, 1, 31), d.total, {}, u"IT60X0542811101000000123456"_s, {}, {}}};
    return d;
}

}  // namespace

TEST(EInvoiceSchema, TheOfficialSamplesValidate) {
    const QStringList files =
        QDir(einvoiceDataPath(u"samples"_s)).entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 6);
    for (const QString& f : files) EXPECT_EQ(schemaErrors(sample(f)), QString()) << f.toStdString();
}

TEST(EInvoiceSchema, AWrongDocumentKindIsRejected) {
    QByteArray xml = sample(u"IT01234567890_FPR01.xml"_s);
    ASSERT_TRUE(xml.contains("<TipoDocumento>TD01</TipoDocumento>"));
    xml.replace("<TipoDocumento>TD01</TipoDocumento>", "<TipoDocumento>TD99</TipoDocumento>");
    const QString errors = schemaErrors(xml);
    EXPECT_TRUE(errors.contains(u"TipoDocumento"_s)) << errors.toStdString();
}

TEST(EInvoiceWriter, TextIsLatinEscapedAndWhole) {
    const struct {
        QString in;
        QString latin;
        QString basic;
    } cases[] = {
        {u"Caffè L'Aquila"_s, u"Caffè L'Aquila"_s, u"Caffe L'Aquila"_s},
        {u"Łódź – 5 €"_s, u"Lódz - 5 EUR"_s, u"Lodz - 5 EUR"_s},
        {u"“Ősz” m²\nriga"_s, u"\"Osz\" m² riga"_s, u"\"Osz\" m2 riga"_s},
        {u"Ωmega ✓"_s, u"?mega ?"_s, u"?mega ?"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latinText(c.in, 0), c.latin);
        EXPECT_EQ(basicText(c.in, 0), c.basic);
    }
    EXPECT_EQ(latinText(u"abcdef"_s, 4), u"abcd"_s);
}

TEST(EInvoiceWriter, FiguresKeepTheirDecimalsUpToEight) {
    const struct {
        qint64 units;
        const char* text;
    } figures[] = {{250000000, "2.50"},
                   {1012500000, "10.125"},
                   {1, "0.00000001"},
                   {-150000000, "-1.50"},
                   {0, "0.00"}};
    for (const auto& f : figures) EXPECT_EQ(figureText(f.units), QString::fromLatin1(f.text));
    EXPECT_EQ(amountText(Money::fromCents(-1)), u"-0.01"_s);
    EXPECT_EQ(amountText(Money::fromCents(123456)), u"1234.56"_s);
    EXPECT_EQ(rateText(VatRate::fromHundredths(2200)), u"22.00"_s);
}

TEST(EInvoiceWriter, AHandMadeDocumentPassesTheChecksAndValidates) {
    const Document d = handMade();
    EXPECT_EQ(check(d), QStringList());
    const QByteArray xml = writeXml(d);
    EXPECT_EQ(schemaErrors(xml), QString());
    const XmlValues v(xml);
    EXPECT_EQ(v.root, u"FPR12"_s);
    EXPECT_EQ(v.all(u"DettaglioLinee/Quantita"_s), (QStringList{u"2.50"_s, u"4.00"_s}));
    EXPECT_EQ(v.all(u"DettaglioLinee/PrezzoUnitario"_s),
              (QStringList{u"10.125"_s, u"5.00"_s, u"10.00"_s}));
    EXPECT_EQ(v.one(u"ScontoMaggiorazione/Percentuale"_s), u"10.00"_s);
    EXPECT_EQ(v.one(u"DatiGeneraliDocumento/ImportoTotaleDocumento"_s), u"62.84"_s);
}

TEST(EInvoiceWriter, EachSumTheExchangeSystemChecksRefusesABrokenDocument) {
    const struct {
        const char* what;
        std::function<void(Document&)> breakIt;
        QString message;
    } cases[] = {
        {"line total", [](Document& d) { d.lines[0].total = Money::fromCents(2533); },
         u"La riga 1 (Viti): il totale 25.33 non è quantità × prezzo unitario (25.31)."_s},
        {"discounted line", [](Document& d) { d.lines[1].discountHundredths = 0; },
         u"La riga 2 (Viti): il totale 18.00 non è quantità × prezzo unitario (20.00)."_s},
        {"summary taxable", [](Document& d) { d.summaries[0].taxable = Money::fromCents(4300); },
         u"Riepilogo IVA 22%: l'imponibile 43.00 non è la somma delle sue righe (43.31)."_s},
        {"summary tax", [](Document& d) { d.summaries[0].tax = Money::fromCents(960); },
         u"Riepilogo IVA 22%: l'imposta 9.60 non è imponibile × aliquota (9.53)."_s},
        {"document total", [](Document& d) { d.total = Money::fromCents(6300); },
         u"Il totale del documento 63.00 non è imponibile più imposta più importi esenti (62.84)."_s},
        {"natura", [](Document& d) { d.lines[2].natura.clear(); },
         u"La riga 3 (Servizio esente) è a IVA 0%: manca la Natura"_s},
        {"company", [](Document& d) { d.company.vatNumber.clear(); },
         u"Dati della ditta per la fattura elettronica incompleti: manca partita IVA"_s},
        {"company province", [](Document& d) { d.company.province = u"Torino"_s; },
         u"Dati della ditta per la fattura elettronica incompleti: manca provincia (due lettere)"_s},
        {"destination", [](Document& d) { d.destination = u"abc"_s; },
         u"Il codice destinatario SDI \"abc\" del cliente Rossi Srl non è valido"_s},
    };
    for (const auto& c : cases) {
        Document d = handMade();
        c.breakIt(d);
        const QString reasons = check(d).join(u'\n');
        EXPECT_TRUE(reasons.contains(c.message)) << c.what << ": " << reasons.toStdString();
    }
}
