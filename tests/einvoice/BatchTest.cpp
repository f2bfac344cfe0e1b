#include <gtest/gtest.h>

#include "tests/TestSupport.h"
#include "tests/einvoice/EInvoiceFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class EInvoiceBatch : public EInvoiceFixture {
protected:
    CommandOutcome run(const QStringList& extra = {}) {
        return runZelvarin(QStringList{u"--base"_s, base.path(), u"--fatturapa"_s, u"--dal"_s,
                                       u"2026-12-01"_s, u"--al"_s, u"2026-12-31"_s, u"--out"_s,
                                       out} +
                           extra);
    }
};

}  // namespace

TEST_F(EInvoiceBatch, WritesTheGoodInvoicesNamesTheRefusedOnesAndExitsTwo) {
    customer(u"C2"_s, u"Bianchi Srl"_s, u"05555555555"_s, {}, u"XYZ9876"_s);
    setCustomer(u"C2"_s, u"CAP"_s, QString());
    invoice(threeRates(1));
    SeedInvoice second = threeRates(2);
    second.customer = u"C2"_s;
    invoice(second);
    ASSERT_TRUE(settings->save());

    const CommandOutcome first = run();
    EXPECT_EQ(first.code, 2) << first.err.toStdString();
    for (const QString& part :
         {u"File scritti: 1"_s,
          u"Fattura n. 1 del 15/12/2026 (cliente C1): IT09876543210_00001.xml"_s,
          u"Fatture rifiutate: 1"_s, u"Fattura n. 2 del 15/12/2026 (cliente C2):"_s,
          u"Il cliente Bianchi Srl non ha il CAP."_s})
        EXPECT_TRUE(first.err.contains(part)) << part.toStdString() << "\n"
                                              << first.err.toStdString();
    EXPECT_EQ(schemaErrorsOfFile(out + u"/IT09876543210_00001.xml"_s), QString());
    EXPECT_EQ(Probe::rows(header(), u"SELECT fattura, file_fpa FROM fatture26 ORDER BY fattura"_s),
              (QList<QVariantList>{{1, u"IT09876543210_00001.xml"_s}, {2, QVariant()}}));

    setCustomer(u"C2"_s, u"CAP"_s, u"37100"_s);
    const CommandOutcome second2 = run();
    EXPECT_EQ(second2.code, 0) << second2.err.toStdString();
    EXPECT_TRUE(second2.err.contains(u"File scritti: 2"_s)) << second2.err.toStdString();
    EXPECT_FALSE(second2.err.contains(u"rifiutate"_s));
    EXPECT_EQ(
        Probe::rows(header(), u"SELECT file_fpa FROM fatture26 ORDER BY fattura"_s),
        (QList<QVariantList>{{u"IT09876543210_00001.xml"_s}, {u"IT09876543210_00002.xml"_s}}));
    EXPECT_EQ(schemaErrorsOfFile(out + u"/IT09876543210_00002.xml"_s), QString());
}

TEST_F(EInvoiceBatch, ABadCommandLineIsRefusedWithTheUsage) {
    const QList<QStringList> bad{
        {u"--fatturapa"_s, u"--dal"_s, u"2026-12-31"_s, u"--al"_s, u"2026-12-01"_s},
        {u"--fatturapa"_s, u"--dal"_s, u"2026-12-01"_s},
        {u"--fatturapa"_s, u"--dal"_s, u"2026-12-01"_s, u"--al"_s, u"2026-12-31"_s, u"--pdf"_s,
         u"x.pdf"_s},
        {u"--out"_s, u"x"_s},
    };
    for (const QStringList& args : bad) {
        const CommandOutcome o = runZelvarin(QStringList{u"--base"_s, base.path()} + args);
        EXPECT_EQ(o.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(
            o.err.contains(u"--fatturapa --dal AAAA-MM-GG --al AAAA-MM-GG [--out CARTELLA]"_s))
            << o.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(EInvoiceBatch, AFailedWriteOfTheFileNamesLeavesEverythingAsItWasAndExitsThree) {
    invoice(threeRates(1));
    invoice(threeRates(2));
    ASSERT_TRUE(settings->save());
    Probe::exec(
        header(),
        u"CREATE TRIGGER no_file AFTER UPDATE OF file_fpa ON fatture26 WHEN NEW.fattura = 2 "
        u"BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    const QString before = Probe::dump(header());
    const QByteArray ini = base.read(u"zelvarin.ini"_s);
    const CommandOutcome o = run();
    EXPECT_EQ(o.code, 3) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(u"Esportazione annullata, nessun file scritto:"_s))
        << o.err.toStdString();
    EXPECT_EQ(Probe::dump(header()), before);
    EXPECT_EQ(base.read(u"zelvarin.ini"_s), ini);
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
