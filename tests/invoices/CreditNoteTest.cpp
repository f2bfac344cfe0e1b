#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include "invoices/CreditNoteDialog.h"
#include "registry/Tfrm_clienti1.h"
#include "tests/invoices/CreditNoteFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rows of the dialog: the invoice's lines without their DDT headings.
constexpr int kA1 = 0, kA2 = 1;

class CreditNoteWindow : public CreditNoteFixture {
protected:
    void SetUp() override {
        CreditNoteFixture::SetUp();
        for (const auto& [cod, qsc] : {std::pair{"A1", 10}, {"A2", 4}, {"A3", 3}, {"A4", 2.5}})
            Probe::exec(seed->warehouse(),
                        u"INSERT INTO magazzino (COD, DES, QCA, QSC) VALUES ('%1', 'Articolo %1', 20, %2)"_s
                            .arg(QString::fromLatin1(cod))
                            .arg(qsc));
    }
    // What the user does in the dialog; the dialog's outcome is returned to the browser.
    using Typing = std::function<void(CreditNoteDialog&, QTableWidget&)>;
    void creditInvoice1(const Typing& typing) {
        window->runCreditNote = [typing](CreditNoteDialog& d) {
            d.show();
            auto* grid = d.findChild<QTableWidget*>(u"grid_righe_nota"_s);
            EXPECT_NE(grid, nullptr);
            if (grid) typing(d, *grid);
            QTest::mouseClick(d.findChild<QPushButton*>(u"btn_conferma"_s), Qt::LeftButton);
            return d.result() == QDialog::Accepted;
        };
        selectNumber(1);
        click(u"btn_nota_credito"_s);
    }
    static void only(CreditNoteDialog& d, QTableWidget& grid, int row, const QString& quant,
                     const QString& price = {}) {
        QTest::mouseClick(d.findChild<QPushButton*>(u"btn_nessuna"_s), Qt::LeftButton);
        grid.item(row, CreditNoteDialog::Scelta)->setCheckState(Qt::Checked);
        grid.item(row, CreditNoteDialog::Quantita)->setText(quant);
        if (!price.isEmpty()) grid.item(row, CreditNoteDialog::Prezzo)->setText(price);
    }
    static void tick(CreditNoteDialog& d, const QString& name) {
        auto* box = d.findChild<QCheckBox*>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    QString everything() {
        return fiscalSnapshot() + Probe::dump(seed->warehouse()) + Probe::dump(seed->ddtLines()) +
               Probe::dump(seed->deadlines());
    }
    QVariantList noteHeader(qint64 n) {
        return Probe::rows(seed->header(),
                           u"SELECT tipodoc, cod_cli, data, note, fatt_rif, data_rif, imp_tot, iva_tot, "
                           u"tot_fatt FROM fatture26 WHERE fattura = %1"_s.arg(n))
            .value(0);
    }
};

TEST_F(CreditNoteWindow, OneLineGetsTheNextNumberGivesTheGoodsBackPrintsAndLowersTheTotals) {
    open();
    creditInvoice1([](CreditNoteDialog& d, QTableWidget& grid) {
        EXPECT_EQ(grid.rowCount(), 4);
        EXPECT_EQ(grid.item(kA2, CreditNoteDialog::Quantita)->text(), u"4"_s);
        EXPECT_EQ(grid.item(kA2, CreditNoteDialog::Prezzo)->text(), u"7,25"_s);
        only(d, grid, kA2, u"2"_s);
        EXPECT_EQ(grid.item(kA2, CreditNoteDialog::Imponibile)->text(), u"14,50"_s);
        tick(d, u"chk_reso_magazzino"_s);
    });
    ASSERT_TRUE(shown(u"Registrata la nota di accredito n. 3 di € 15,95 (Rif. fattura n. 1 del 05/12/2026)."_s))
        << allShown().toStdString();

    EXPECT_EQ(noteHeader(3), (QVariantList{u"Nota di accredito"_s, u"C1"_s, u"2026-12-11"_s,
                                           u"Rif. fattura n. 1 del 05/12/2026"_s, 1, u"2026-12-05"_s,
                                           14.5, 1.45, 15.95}));
    const auto lines = Probe::rows(
        seed->lines(), u"SELECT cod, quant, prezzo, perc_iva FROM dett_fatture26 WHERE fattura = 3"_s);
    EXPECT_EQ(lines, (QList<QVariantList>{{u"A2"_s, 2.0, 7.25, 10.0}}));
    // The goods are back: two fewer unloaded, with the movement row of the note.
    EXPECT_DOUBLE_EQ(Probe::rows(seed->warehouse(), u"SELECT qsc FROM magazzino WHERE cod = 'A2'"_s)[0][0].toDouble(),
                     2.0);
    const auto moves = Probe::rows(seed->ddtLines(),
                                   u"SELECT cod, quant, causale, cod_cli FROM dett_ddt26 WHERE causale = 'Nota di accredito'"_s);
    EXPECT_EQ(moves, (QList<QVariantList>{{u"A2"_s, 2.0, u"Nota di accredito"_s, u"C1"_s}}));
    EXPECT_EQ(Probe::rows(seed->deadlines(), u"SELECT COUNT(*) FROM scad WHERE fattura = 3"_s)[0][0].toInt(), 0);

    // Listed with its minus sign, current, and subtracted from the customer's totals.
    EXPECT_EQ(window->currentKey()->number, 3);
    w<QLineEdit>(u"edt_filtro_cliente"_s)->setText(u"C1"_s);
    click(u"btn_set_filtro"_s);
    EXPECT_EQ(listed(InvoiceListModel::Numero), (QStringList{u"3"_s, u"1"_s}));
    EXPECT_EQ(listed(InvoiceListModel::Totale), (QStringList{u"-15,95"_s, u"292,02"_s}));
    EXPECT_EQ(listed(InvoiceListModel::Imponibile), (QStringList{u"-14,50"_s, u"241,72"_s}));
    EXPECT_EQ(w<QLabel>(u"lbl_totali"_s)->text(), u"Imponibile € 227,22   IVA € 46,85   Totale € 276,07"_s);

    selectNumber(3);
    click(u"btn_stampa"_s);
    EXPECT_TRUE(previewed.contains(u"Nota di accredito"_s)) << previewed.toStdString();
    EXPECT_TRUE(previewed.contains(u"Rif. fattura n. 1 del 05/12/2026"_s));
    EXPECT_TRUE(previewed.contains(u"Totale documento | 15,95"_s)) << previewed.toStdString();
}

struct Refusal {
    const char* name;
    int row;
    const char16_t* quant;
    const char16_t* price;
    bool noneChosen;
    const char16_t* message;
};

class CreditNoteRefusals : public CreditNoteWindow, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CreditNoteRefusals, AreToldLineByLineAndWriteNothing) {
    const Refusal& c = GetParam();
    open();
    const QString before = everything();
    creditInvoice1([&c](CreditNoteDialog& d, QTableWidget& grid) {
        only(d, grid, c.row, QString::fromUtf16(c.quant), QString::fromUtf16(c.price));
        if (c.noneChosen) QTest::mouseClick(d.findChild<QPushButton*>(u"btn_nessuna"_s), Qt::LeftButton);
    });
    EXPECT_TRUE(shown(QString::fromUtf16(c.message))) << allShown().toStdString();
    EXPECT_FALSE(shown(u"Registrata la nota"_s));
    EXPECT_EQ(everything(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreditNoteRefusals,
    ::testing::Values(
        Refusal{"QuantityAbove", kA2, u"4,5", u"", false,
                u"riga 2 (A2 Articolo A2): la quantità 4,5 supera quella ancora da accreditare (4 su 4 fatturati)."},
        Refusal{"PriceAbove", kA1, u"1", u"13,51", false,
                u"riga 1 (A1 Articolo A1): il prezzo 13,51 supera quello fatturato (13,50)."},
        Refusal{"ZeroQuantity", kA1, u"0", u"", false,
                u"riga 1 (A1 Articolo A1): la quantità da accreditare deve essere maggiore di zero."},
        Refusal{"NotANumber", kA2, u"due", u"", false, u"riga 2 (A2 Articolo A2): la quantità da accreditare"},
        Refusal{"NoneChosen", kA1, u"1", u"", true,
                u"Nessuna riga scelta: la nota di accredito non è stata registrata."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreditNoteWindow, ASecondNoteCreditsOnlyWhatTheFirstLeft) {
    open();
    creditInvoice1([](CreditNoteDialog& d, QTableWidget& grid) { only(d, grid, kA2, u"3"_s, u"7"_s); });
    ASSERT_TRUE(shown(u"Registrata la nota di accredito n. 3"_s)) << allShown().toStdString();
    const QString before = everything();
    Dialogs::instance().reset();
    creditInvoice1([](CreditNoteDialog& d, QTableWidget& grid) {
        EXPECT_EQ(grid.item(kA2, CreditNoteDialog::Quantita)->text(), u"1"_s);
        EXPECT_EQ(grid.item(kA1, CreditNoteDialog::Quantita)->text(), u"10"_s);
        only(d, grid, kA2, u"2"_s);
    });
    EXPECT_TRUE(shown(u"la quantità 2 supera quella ancora da accreditare (1 su 4 fatturati)"_s))
        << allShown().toStdString();
    EXPECT_EQ(everything(), before);
}

TEST_F(CreditNoteWindow, ANoteIsNotCreditedAgain) {
    open();
    creditInvoice1([](CreditNoteDialog& d, QTableWidget& grid) { only(d, grid, kA1, u"1"_s); });
    ASSERT_TRUE(shown(u"Registrata la nota di accredito n. 3"_s));
    Dialogs::instance().reset();
    bool opened = false;
    window->runCreditNote = [&opened](CreditNoteDialog&) { return opened = true; };
    selectNumber(3);
    click(u"btn_nota_credito"_s);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(shown(u"Il documento scelto è già una nota di accredito."_s));
}

TEST_F(CreditNoteWindow, AFailedLastWriteLeavesEveryArchiveAsItWas) {
    open();
    Probe::exec(seed->deadlines(),
                u"CREATE TRIGGER guasto BEFORE INSERT ON scad BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    const QString before = everything();
    creditInvoice1([](CreditNoteDialog& d, QTableWidget& grid) {
        only(d, grid, kA2, u"2"_s);
        tick(d, u"chk_reso_magazzino"_s);
        tick(d, u"chk_scadenzario"_s);
    });
    EXPECT_TRUE(shown(u"La nota di accredito non è stata registrata: gli archivi sono rimasti come prima."_s))
        << allShown().toStdString();
    EXPECT_TRUE(shown(u"disco pieno"_s));
    EXPECT_EQ(everything(), before);
}

TEST_F(CreditNoteWindow, ItsDeadlinesAreAmountsToGiveBack) {
    open();
    creditInvoice1([](CreditNoteDialog& d, QTableWidget& grid) {
        only(d, grid, kA2, u"2"_s);
        tick(d, u"chk_scadenzario"_s);
    });
    ASSERT_TRUE(shown(u"Registrata la nota di accredito n. 3"_s)) << allShown().toStdString();
    const auto rows = Probe::rows(
        seed->deadlines(),
        u"SELECT COALESCE(dare, 0), COALESCE(avere, 0), cod_cli FROM scad WHERE fattura = 3 ORDER BY data"_s);
    ASSERT_EQ(rows.size(), 4);  // the invoice's term, from the note's date
    Money given;
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(r[1].toDouble(), 0.0);
        given += Money::fromDouble(r[0].toDouble());
    }
    EXPECT_EQ(given, Money::fromCents(1595));
    // Without the give-back the stock stays as it was.
    EXPECT_DOUBLE_EQ(Probe::rows(seed->warehouse(), u"SELECT qsc FROM magazzino WHERE cod = 'A2'"_s)[0][0].toDouble(),
                     4.0);
    EXPECT_EQ(Probe::count(seed->ddtLines()), 5);  // the DDT lines of the examples only
}

TEST_F(CreditNoteWindow, ThePartnerCardQuickViewSubtractsCreditNotes) {
    Probe::exec(seed->header(),
                u"INSERT INTO fatture26 (fattura, cod_cli, data, tipodoc, imp_glob, iva4, iva9, iva19, tot_fatt) "
                u"VALUES (3, 'C1', '2026-12-11', 'Nota di accredito', 14.5, 0, 1.45, 0, 15.95)"_s);
    Tfrm_clienti1 card(ctx);
    card.FormShow();
    auto* code = card.findChild<QLineEdit*>(u"edt_cod_cli"_s);
    auto press = [&card](const QString& name) {
        QTest::mouseClick(card.findChild<QPushButton*>(name), Qt::LeftButton);
    };
    for (int i = 0; i < 3 && code->text() != u"C1"_s; ++i) press(u"btn_successivo"_s);
    ASSERT_EQ(code->text(), u"C1"_s);
    press(u"btn_qv_fatture"_s);
    auto* grid = card.findChild<QTableWidget*>(u"grid_quick_view"_s);
    ASSERT_EQ(grid->rowCount(), 3);  // invoice 1, the note and the sums
    auto cell = [grid](int r, int c) { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); };
    EXPECT_EQ(cell(1, 2), u"Nota di accredito"_s);
    EXPECT_EQ(cell(1, 4), u"-1,45"_s);    // IVA 10
    EXPECT_EQ(cell(1, 7), u"-15,95"_s);   // total
    EXPECT_EQ(cell(2, 0), u"Totale"_s);
    EXPECT_EQ(cell(2, 7), u"276,07"_s);
    EXPECT_EQ(cell(0, 7), u"292,02"_s);
}

}  // namespace
