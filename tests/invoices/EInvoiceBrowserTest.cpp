#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "app/WindowFactories.h"
#include "invoices/Tfrm_esporta_fpa.h"
#include "invoices/Tscorre_fatt.h"
#include "settings/IniFile.h"
#include "tests/app/ShellFixture.h"
#include "tests/einvoice/EInvoiceFixture.h"
#include "ui/DateEdit.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class EInvoiceBrowser : public EInvoiceFixture {
protected:
    void SetUp() override {
        EInvoiceFixture::SetUp();
        installEInvoiceExport();
        customer(u"C2"_s, u"Bianchi Srl"_s, u"12345678903"_s, {}, {});  // neither code nor PEC
        SeedInvoice first = threeRates(1);
        invoice(first);
        SeedInvoice refused = threeRates(2);
        refused.customer = u"C2"_s;
        invoice(refused);
        SeedInvoice november = threeRates(3);
        november.date = QDate(2026, 11, 20);
        invoice(november);
    }
    void TearDown() override {
        browser.reset();
        Tscorre_fatt::setEInvoiceExporter({});
        EInvoiceFixture::TearDown();
    }
    void open() {
        browser = std::make_unique<Tscorre_fatt>(ctx);
        browser->FormShow();
    }
    // The choice as the user makes it: current invoice or period, this folder, then Esporta.
    void choose(bool period, const QDate& from = {}, const QDate& to = {}) {
        browser->runEInvoiceChoice = [=, this](Tfrm_esporta_fpa& d) {
            d.show();  // laid out, so that its buttons can be clicked
            QTest::mouseClick(d.findChild<QRadioButton*>(period ? u"rb_fpa_periodo"_s : u"rb_fpa_corrente"_s),
                              Qt::LeftButton);
            if (period) {
                d.findChild<DateEdit*>(u"edt_fpa_dal"_s)->setDate(from);
                d.findChild<DateEdit*>(u"edt_fpa_al"_s)->setDate(to);
            }
            QLineEdit* folder = d.findChild<QLineEdit*>(u"edt_fpa_cartella_uscita"_s);
            folder->clear();
            QTest::keyClicks(folder, out);
            QTest::mouseClick(d.findChild<QPushButton*>(u"btn_fpa_esporta"_s), Qt::LeftButton);
            return d.result() == QDialog::Accepted;
        };
    }
    void exportClick() { QTest::mouseClick(browser->findChild<QPushButton*>(u"btn_esporta_fpa"_s), Qt::LeftButton); }
    // FILE_FPA of each invoice, by number.
    QMap<qint64, QString> stored() {
        QMap<qint64, QString> m;
        for (const QVariantList& r : Probe::rows(header(), u"SELECT fattura, COALESCE(file_fpa, '') FROM fatture26"_s))
            m.insert(r[0].toLongLong(), r[1].toString());
        return m;
    }
    // The browser's "Fattura elettronica" column, by number.
    QMap<qint64, QString> shownFiles() {
        QMap<qint64, QString> m;
        auto* grid = browser->findChild<QTableView*>(u"grid_fatture"_s);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            m.insert(grid->model()->index(r, InvoiceListModel::Numero).data().toLongLong(),
                     grid->model()->index(r, InvoiceListModel::FileFpa).data().toString());
        return m;
    }
    QStringList writtenFiles() const { return QDir(out).entryList(QDir::Files); }

    std::unique_ptr<Tscorre_fatt> browser;
};

}  // namespace

TEST_F(EInvoiceBrowser, TheCurrentInvoiceIsWrittenAndTheListShowsItsFile) {
    open();
    EXPECT_EQ(browser->listModel().headerData(InvoiceListModel::FileFpa, Qt::Horizontal).toString(),
              u"Fattura elettronica"_s);
    browser->selectRow(browser->listModel().rowOf({1, u"C1"_s}));
    choose(false);
    exportClick();
    const QMap<qint64, QString> files = stored();
    ASSERT_FALSE(files.value(1).isEmpty());
    EXPECT_EQ(files.value(2), QString());
    EXPECT_EQ(files.value(3), QString());
    EXPECT_EQ(writtenFiles(), QStringList{files.value(1)});
    EXPECT_EQ(shownFiles(), files);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shown().first().icon, MsgIcon::Information);
    EXPECT_EQ(Dialogs::instance().shown().first().text,
              u"File scritti: 1\n  Fattura n. 1 del 15/12/2026 (cliente C1): "_s + files.value(1));

    // Again: the same file is rewritten, no new one.
    Dialogs::instance().reset();
    exportClick();
    EXPECT_EQ(stored(), files);
    EXPECT_EQ(writtenFiles(), QStringList{files.value(1)});
}

TEST_F(EInvoiceBrowser, APeriodWritesItsInvoicesAndNamesTheRefusedOnes) {
    open();
    choose(true, QDate(2026, 12, 1), QDate(2026, 12, 31));
    exportClick();
    const QMap<qint64, QString> files = stored();
    ASSERT_FALSE(files.value(1).isEmpty());
    EXPECT_EQ(files.value(2), QString()) << "refused";
    EXPECT_EQ(files.value(3), QString()) << "outside the period";
    EXPECT_EQ(writtenFiles(), QStringList{files.value(1)});
    EXPECT_EQ(shownFiles(), files);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shown().first().icon, MsgIcon::Warning);
    const QString said = Dialogs::instance().shown().first().text;
    EXPECT_TRUE(said.startsWith(u"File scritti: 1\n  Fattura n. 1 del 15/12/2026 (cliente C1): "_s + files.value(1) +
                                u"\nFatture rifiutate: 1\n  Fattura n. 2 del 15/12/2026 (cliente C2):\n    "_s))
        << qPrintable(said);
}

TEST_F(EInvoiceBrowser, AWrongPeriodIsRefusedBeforeAnythingIsWritten) {
    open();
    const QString before = Probe::dump(header());
    choose(true, QDate(2026, 12, 31), QDate(2026, 12, 1));
    exportClick();
    EXPECT_EQ(Dialogs::instance().shownTexts(), QStringList{u"La data iniziale è successiva a quella finale."_s});
    EXPECT_EQ(Probe::dump(header()), before);
    EXPECT_TRUE(writtenFiles().isEmpty());
}

TEST_F(EInvoiceBrowser, AnExportWhoseLastWriteFailsLeavesArchiveAndFolderAndSaysSo) {
    Probe::exec(header(), u"CREATE TRIGGER stop_fpa BEFORE UPDATE OF file_fpa ON fatture26 "
                          "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    open();
    const QString before = Probe::dump(header());
    choose(true, QDate(2026, 11, 1), QDate(2026, 12, 31));
    exportClick();
    EXPECT_EQ(Probe::dump(header()), before);
    EXPECT_TRUE(writtenFiles().isEmpty()) << qPrintable(writtenFiles().join(u' '));
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shown().first().icon, MsgIcon::Warning);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"disco pieno"_s))
        << qPrintable(Dialogs::instance().shown().first().text);
    EXPECT_EQ(ctx.settings->integer(u"FatturaPA", u"Progressivo"), 1) << "no number used up";
}

namespace {
class EInvoiceBrowserShell : public ShellFixture {};
}  // namespace

TEST_F(EInvoiceBrowserShell, TheMenusBrowserExportsThroughTheProgram) {
    prepareArchives();
    const QString data = base.file(u"Dati"_s);
    Probe::exec(data + u"/anagrafica.db"_s,
                u"INSERT INTO anagrafica (COD_CLI, NOME, PIVA, CLIENTE) VALUES ('C1', 'Rossi Mario', '12345678903', 1)"_s);
    Probe::exec(data + u"/fatture26.db"_s,
                u"INSERT INTO fatture26 (fattura, cod_cli, data, tipodoc, imp_tot, iva_tot, tot_fatt) "
                u"VALUES (4, 'C1', '2026-12-01', 'Fattura', 100, 22, 122)"_s);
    start();
    QStringList said;
    onModal<QDialog>([&](QDialog& browser) {
        EXPECT_EQ(browser.objectName(), u"Tscorre_fatt"_s);
        QTimer::singleShot(0, &browser, [&] {
            QTest::mouseClick(browser.findChild<QPushButton*>(u"btn_esporta_fpa"_s), Qt::LeftButton);
            said = Dialogs::instance().shownTexts();
            browser.reject();
        });
    });
    onModal<QDialog>([](QDialog& choice) {
        EXPECT_EQ(choice.objectName(), u"Tfrm_esporta_fpa"_s);
        EXPECT_TRUE(choice.findChild<QRadioButton*>(u"rb_fpa_corrente"_s)->isChecked());
        QTest::mouseClick(choice.findChild<QPushButton*>(u"btn_fpa_esporta"_s), Qt::LeftButton);
    });
    trigger(u"mnu_scorre_fatture1"_s);
    EXPECT_TRUE(waitFor([this] { return modalsServed(); }));
    EXPECT_TRUE(waitFor([&] { return !said.isEmpty(); }));
    // The last message is the export's (the start may have said something of its own).
    ASSERT_FALSE(said.isEmpty());
    // Neither company data nor the customer's destination: refused, named, nothing written.
    EXPECT_TRUE(said.last().startsWith(u"Fatture rifiutate: 1\n  Fattura n. 4 del 01/12/2026 (cliente C1):\n"_s))
        << qPrintable(said.last());
    EXPECT_TRUE(QDir(base.file(u"FatturaPA"_s)).isEmpty(QDir::Files)) << "nothing written";
}
