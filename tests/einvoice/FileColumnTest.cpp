#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "settings/Settings.h"
#include "store/ArchiveCatalogue.h"
#include "store/ArchiveMaintenance.h"
#include "store/Store.h"
#include "tests/store/StartupFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class FileColumn : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        base.write(u"zelvarin.ini"_s, "[System]\nControlla campi archivi=0\n");
        ASSERT_EQ(runStartup(), 0);
    }
};

}  // namespace

TEST_F(FileColumn, NewInvoiceArchivesHaveItAndTheUpgradeAddsItKeepingRows) {
    for (const char* file : {"fatture26.db", "fatture2_26.db"})
        EXPECT_TRUE(
            Probe::columns(data(QString::fromLatin1(file))).contains(u"FILE_FPA CHAR(40)"_s))
            << file;

    QString old = findArchive(u"fatture@YY@.db")->columns.toString();
    ASSERT_TRUE(old.contains(u", FILE_FPA CHAR(40)"_s));
    old.remove(u", FILE_FPA CHAR(40)"_s);
    for (const QString& file : {u"fatture26.db"_s, u"fatture2_26.db"_s}) {
        QFile::remove(data(file));
        {
            Store store(base.file(u"Dati"_s));
            store.createArchive(data(file), old);
        }
        const QString table = QFileInfo(file).completeBaseName();
        Probe::exec(
            data(file),
            u"INSERT INTO %1 (rowid, FATTURA, COD_CLI, TOT_FATT) VALUES (4, 12, 'C1', 292.02)"_s
                .arg(table));
    }
    Settings settings(base.path());
    settings.load();
    Store store(base.file(u"Dati"_s));
    const UpgradeOutcome out = upgradeColumns(store, settings, notifier);
    EXPECT_TRUE(out.failure.isEmpty()) << qPrintable(out.failure);
    for (const QString& file : {u"fatture26.db"_s, u"fatture2_26.db"_s}) {
        EXPECT_TRUE(Probe::columns(data(file)).contains(u"FILE_FPA CHAR(40)"_s))
            << qPrintable(file);
        const auto rows =
            Probe::rows(data(file), u"SELECT rowid, FATTURA, TOT_FATT, FILE_FPA FROM %1"_s.arg(
                                        QFileInfo(file).completeBaseName()));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toLongLong(), 4);
        EXPECT_EQ(rows[0][2].toDouble(), 292.02);
        EXPECT_TRUE(rows[0][3].isNull());
    }
}
