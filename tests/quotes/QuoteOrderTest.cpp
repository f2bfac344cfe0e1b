#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "quotes/Tfrm_ordine_da_prev.h"
#include "quotes/Tfrm_scorre_prev.h"
#include "tests/quotes/QuoteFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class QuoteOrderTest : public QuoteWindowFixture<Tfrm_ordine_da_prev> {
protected:
    void SetUp() override {
        QuoteWindowFixture::SetUp();
        registerQuote(quoteHeader(7, QDate(2026, 12, 11), u"Rossi Mario"_s),
                      {kA1, kA2, {u"A3", 2.5, 4.0, 0.0, 4.0}}, [](QuoteLine& l) {
                          l.des = u"Voce "_s + l.cod;
                          l.unitamis = u"N."_s;
                      });
        // An order already there: the new one takes MAX + 1.
        Probe::exec(orders(),
                    u"INSERT INTO ordini (ordine, cod_cli, cod_art, quant, tipo) VALUES "
                    "(4, 'C9', 'X', 1, 'C')"_s);
        window = std::make_unique<Tfrm_ordine_da_prev>(ctx);
        window->prepare(7);
    }
    QString orders() const { return settings->text(u"Path", u"Archivio Ordini"); }
    QList<QVariantList> orderLines(int number) const {
        return Probe::rows(
            orders(),
            u"SELECT ordine, cod_cli, cod_art, des, unitamis, quant, prezzo, "
            "iva, data_cons1, tipo FROM ordini WHERE ordine = %1 ORDER BY rowid"_s.arg(number));
    }
};

TEST_F(QuoteOrderTest, TheOrderTakesTheChosenLinesTheQuoteCustomerAndTheDeliveryDate) {
    EXPECT_EQ(child<QLineEdit>(u"edt_num_ord"_s)->text(), u"5"_s);
    QTableWidget* grid = child<QTableWidget>(u"grid_voci"_s);
    ASSERT_EQ(grid->rowCount(), 3);
    grid->item(1, 0)->setCheckState(Qt::Unchecked);
    click(u"btn_avanti"_s);
    typeIn(u"dt_consegna"_s, u"20/01/2027"_s);
    const QString quotesBefore =
        Probe::dump(settings->text(u"Path", u"Archivio preventivi Master")) +
        Probe::dump(settings->text(u"Path", u"Archivio preventivi Detail"));
    click(u"btn_registra"_s);
    const auto rows = orderLines(5);
    ASSERT_EQ(rows.size(), 2);
    const QVariantList expected[] = {
        {5, u"C1"_s, u"A1"_s, u"Voce A1"_s, u"N."_s, 3.0, 9.0, 22.0, u"2027-01-20"_s, u"C"_s},
        {5, u"C1"_s, u"A3"_s, u"Voce A3"_s, u"N."_s, 2.5, 4.0, 4.0, u"2027-01-20"_s, u"C"_s}};
    for (int i = 0; i < 2; ++i) {
        QVariantList r = rows[i];
        r[8] = r[8].toString().left(10);
        EXPECT_EQ(r, expected[i]) << i;
    }
    EXPECT_EQ(window->registered(), 5);
    EXPECT_FALSE(child<QPushButton>(u"btn_registra"_s)->isEnabled());
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"n° 5"_s));
    // The quote is read only.
    EXPECT_EQ(Probe::dump(settings->text(u"Path", u"Archivio preventivi Master")) +
                  Probe::dump(settings->text(u"Path", u"Archivio preventivi Detail")),
              quotesBefore);
}

TEST_F(QuoteOrderTest, AFailedLastLineLeavesTheOrderArchiveAsItWasAndSaysSo) {
    Probe::exec(orders(),
                u"CREATE TRIGGER fail_last BEFORE INSERT ON ordini WHEN NEW.cod_art = 'A3' "
                "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    const QString before = Probe::dump(orders());
    click(u"btn_avanti"_s);
    click(u"btn_registra"_s);
    EXPECT_EQ(Probe::dump(orders()), before);
    EXPECT_EQ(window->registered(), 0);
    EXPECT_TRUE(child<QPushButton>(u"btn_registra"_s)->isEnabled());
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(
        Dialogs::instance().shown().first().text.startsWith(u"L'ordine non è stato creato."_s));
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"disco pieno"_s));
}

TEST_F(QuoteOrderTest, ATakenNumberAnEmptyDeliveryDateOrAWideUnitIsRefused) {
    const QString before = Probe::dump(orders());
    click(u"btn_avanti"_s);
    QLineEdit* number = child<QLineEdit>(u"edt_num_ord"_s);
    number->clear();
    QTest::keyClicks(number, u"4"_s);
    click(u"btn_registra"_s);
    number->clear();
    QTest::keyClicks(number, u"5"_s);
    child<QLineEdit>(u"dt_consegna"_s)->clear();
    Q_EMIT child<QLineEdit>(u"dt_consegna"_s)->editingFinished();
    click(u"btn_registra"_s);
    // A unit wider than the order archive's column.
    Probe::exec(settings->text(u"Path", u"Archivio preventivi Detail"),
                u"UPDATE preventivi_dett SET UNITAMIS = 'Confez' WHERE COD = 'A2'"_s);
    window->prepare(7);
    click(u"btn_avanti"_s);
    click(u"btn_registra"_s);
    EXPECT_EQ(Probe::dump(orders()), before);
    ASSERT_EQ(Dialogs::instance().shown().size(), 3);
    EXPECT_TRUE(Dialogs::instance().shown()[0].text.contains(u"4"_s));
    EXPECT_TRUE(Dialogs::instance().shown()[1].text.contains(u"data di consegna"_s));
    EXPECT_TRUE(
        Dialogs::instance().shown()[2].text.contains(u"\"Unità di misura\" della voce A2"_s));
    EXPECT_TRUE(child<QPushButton>(u"btn_registra"_s)->isEnabled());
}

}  // namespace
