#include <QFile>

#include "store/ArchiveCatalogue.h"
#include "store/Store.h"
#include "tests/store/StartupFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kReference{u"FATT_RIF INTEGER"_s, u"DATA_RIF DATE"_s};

// The three invoice header archives of the year: fiscal 1, fiscal 2 and proforma.
const QStringList kHeaders{u"fatture26.db"_s, u"fatture2_26.db"_s, u"fatt_proforma26.db"_s};

class ReferenceColumns : public StartupFixture {};

TEST_F(ReferenceColumns, ANewBaseHasThemInEveryInvoiceHeaderArchive) {
    ASSERT_EQ(runStartup(), 0);
    for (const QString& f : kHeaders) {
        const QStringList cols = Probe::columns(data(f));
        for (const QString& c : kReference) EXPECT_TRUE(cols.contains(c)) << qPrintable(f + u' ' + c);
    }
}

TEST_F(ReferenceColumns, AnOlderArchiveGainsThemKeepingItsRows) {
    ASSERT_EQ(runStartup(), 0);
    QString old = findArchive(u"fatture@YY@.db")->columns.toString();
    for (const QString& c : kReference) old.remove(u", "_s + c);
    ASSERT_FALSE(old.contains(u"FATT_RIF"_s));
    QMap<QString, QList<QVariantList>> before;
    const QString kept = u"SELECT rowid, FATTURA, COD_CLI, DATA, TIPODOC, TOT_FATT FROM %1 ORDER BY rowid"_s;
    for (const QString& f : kHeaders) {
        ASSERT_TRUE(QFile::remove(data(f)));
        {
            Store store(base.file(u"Dati"_s));
            store.createArchive(data(f), old);
        }
        const QString table = QFileInfo(f).completeBaseName();
        Probe::exec(data(f), u"INSERT INTO %1 (rowid, FATTURA, COD_CLI, DATA, TIPODOC, TOT_FATT) "
                             u"VALUES (3, 7, 'C1', '2026-03-05', 'Fattura', 122.5), "
                             u"(8, 9, 'C2', '2026-04-01', 'Nota di accredito', 10)"_s
                                 .arg(table));
        before[f] = Probe::rows(data(f), kept.arg(table));
    }

    ASSERT_EQ(runStartup(), 0);
    for (const QString& f : kHeaders) {
        const QString table = QFileInfo(f).completeBaseName();
        const QStringList cols = Probe::columns(data(f));
        EXPECT_EQ(cols.mid(cols.size() - 2), kReference) << qPrintable(f);
        // Every row with the figures it had; the new columns empty.
        EXPECT_EQ(Probe::rows(data(f), kept.arg(table)), before[f]) << qPrintable(f);
        EXPECT_EQ(Probe::rows(data(f), u"SELECT COUNT(*) FROM %1 WHERE FATT_RIF IS NULL AND DATA_RIF IS NULL"_s.arg(table))
                      .value(0)
                      .value(0)
                      .toInt(),
                  2);
    }
}

}  // namespace
