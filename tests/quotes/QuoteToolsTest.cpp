#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "quotes/Tfrm_preventivi_tools.h"
#include "tests/quotes/QuoteFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class QuoteToolsTest : public QuoteWindowFixture<Tfrm_preventivi_tools> {
protected:
    void SetUp() override {
        QuoteWindowFixture::SetUp();
        registerQuote(quoteHeader(1, QDate(2026, 12, 1)), {kA1, kA2, kA3});
        // An invoice already there: the one from the quote is the next.
        Probe::exec(master(), u"INSERT INTO %1 (FATTURA, COD_CLI, DATA) VALUES (4, 'X', "
                              "'2026-12-01')"_s.arg(QFileInfo(master()).baseName()));
        window = std::make_unique<Tfrm_preventivi_tools>(ctx);
        window->prepare(u"C1"_s, 1);
    }
    QString master() const { return settings->text(u"Path", u"Archivio fatture Master"); }
    // Only enabled buttons are pressed here: a disabled one would hide a missed step.
    void click(const QString& name) const {
        ASSERT_TRUE(child<QPushButton>(name)->isEnabled()) << name.toStdString();
        QuoteWindowFixture::click(name);
    }
};

TEST_F(QuoteToolsTest, TheQuoteBecomesInvoiceNPlusOneAndTheNumberIsNotTakenTwice) {
    EXPECT_EQ(child<QLineEdit>(u"edt_num_fatt"_s)->text(), u"5"_s);
    click(u"btn_conferma"_s);
    click(u"freccia_all1"_s);
    click(u"btn_conferma1"_s);
    for (int press = 0; press < 2; ++press) {
        click(u"btn_calcola"_s);
        EXPECT_EQ(child<QLabel>(u"lbl_imponibile"_s)->text(), u"132,00"_s);
        EXPECT_EQ(child<QLabel>(u"lbl_iva1"_s)->text(), u"0,20"_s);
        EXPECT_EQ(child<QLabel>(u"lbl_iva2"_s)->text(), u"10,00"_s);
        EXPECT_EQ(child<QLabel>(u"lbl_iva3"_s)->text(), u"5,94"_s);
        EXPECT_EQ(child<QLabel>(u"lbl_totale"_s)->text(), u"148,14"_s);
    }
    click(u"btn_avanti2"_s);
    click(u"btn_avanti3"_s);
    const auto h = Probe::rows(master(), u"SELECT COD_CLI, IMP_TOT, IVA4, IVA9, IVA19, TOT_FATT "
                                         "FROM %1 WHERE FATTURA = 5"_s.arg(QFileInfo(master()).baseName()));
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0], (QVariantList{u"C1"_s, 132.0, 0.2, 10.0, 5.94, 148.14}));
    EXPECT_EQ(Dialogs::instance().shown().last().text, u"La fattura è stata creata!"_s);
    EXPECT_FALSE(child<QPushButton>(u"btn_avanti3"_s)->isEnabled());

    click(u"btn_nuova_fatt"_s);
    window->prepare(u"C1"_s, 1);
    click(u"btn_conferma"_s);
    click(u"freccia_all1"_s);
    click(u"btn_conferma1"_s);
    click(u"btn_calcola"_s);
    click(u"btn_avanti2"_s);
    child<QLineEdit>(u"edt_num_fatt"_s)->setText(u"5"_s);
    const qint64 before = Probe::count(master());
    click(u"btn_avanti3"_s);
    EXPECT_EQ(Probe::count(master()), before);
    EXPECT_TRUE(child<QPushButton>(u"btn_avanti3"_s)->isEnabled());
    EXPECT_TRUE(Dialogs::instance().shown().last().text.contains(u"non è stata registrata"_s));
}

TEST_F(QuoteToolsTest, InserisciInScadenzarioWritesTheDeadlinesOnce) {
    click(u"btn_conferma"_s);
    click(u"freccia_all1"_s);
    click(u"btn_conferma1"_s);
    child<QComboBox>(u"cmb_scadenza"_s)->setCurrentText(u"30-60 GG F.M."_s);
    click(u"btn_calcola"_s);
    click(u"btn_avanti2"_s);
    click(u"btn_avanti3"_s);
    const QString deadlines = settings->text(u"Path", u"Archivio scadenze");
    const qint64 before = Probe::count(deadlines);
    click(u"btn_scadenzario"_s);
    EXPECT_EQ(Probe::count(deadlines), before + 2);
    click(u"btn_scadenzario"_s);
    EXPECT_EQ(Probe::count(deadlines), before + 2);
}

TEST_F(QuoteToolsTest, NoChosenLineIsRefused) {
    click(u"btn_conferma"_s);
    click(u"btn_conferma1"_s);
    click(u"btn_calcola"_s);
    click(u"btn_avanti2"_s);
    const qint64 before = Probe::count(master());
    click(u"btn_avanti3"_s);
    EXPECT_EQ(Probe::count(master()), before);
    EXPECT_TRUE(Dialogs::instance().shown().last().text.contains(u"Nessuna voce"_s));
}

}  // namespace
