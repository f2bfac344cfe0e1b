#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "quotes/QuoteArchive.h"
#include "quotes/Tfrm_scorre_prev.h"
#include "tests/quotes/QuoteFixture.h"
#include "ui/DateEdit.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class QuoteBrowserTest : public QuoteWindowFixture<Tfrm_scorre_prev> {
protected:
    void SetUp() override {
        QuoteWindowFixture::SetUp();
        registerQuote(quoteHeader(1, QDate(2026, 12, 11), u"Rossi Mario"_s), {kA1, kA2},
                      [](QuoteLine& l) { l.des = l.cod == u"A1" ? u"Vite"_s : u"Pompa"_s; });
        window = std::make_unique<Tfrm_scorre_prev>(ctx);
        window->prepare();
    }
    QString header() const { return settings->text(u"Path", u"Archivio preventivi Master"); }
    QString lines() const { return settings->text(u"Path", u"Archivio preventivi Detail"); }
    QString label(const QString& name) const { return child<QLabel>(name)->text(); }
    QVariantList stored(int number) const {
        const auto r = Probe::rows(header(), u"SELECT IMP_TOT, IVA9, IVA19, IVA_TOT, TOT_FATT "
                                             "FROM preventivi WHERE FATTURA = %1"_s.arg(number));
        return r.isEmpty() ? QVariantList() : r.first();
    }
};

TEST_F(QuoteBrowserTest, QuantityChangeAndRecomputeGiveTheSameFiguresTwice) {
    ASSERT_EQ(window->current(), 1);
    QTableWidget* grid = child<QTableWidget>(u"grid_dettagli"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    grid->item(0, 2)->setText(u"4"_s);
    for (int press = 0; press < 2; ++press) {
        click(u"btn_aggiorna"_s);
        EXPECT_EQ(label(u"lbl_imponibile"_s), u"136,00"_s);
        EXPECT_EQ(label(u"lbl_iva3"_s), u"7,92"_s);
        EXPECT_EQ(label(u"lbl_totale"_s), u"153,92"_s);
        EXPECT_EQ(stored(1), (QVariantList{136.0, 10.0, 7.92, 17.92, 153.92}));
    }
}

TEST_F(QuoteBrowserTest, PrintShowsTheCurrentQuoteOnTheChosenModelAndWarnsOfAMissingCustomer) {
    qint64 printed = 0;
    std::optional<Trpt_preventivo::Model> layout;
    window->showPrint = [&](const QuotePrintData& d, const QuotePrintOptions&,
                            Trpt_preventivo::Model m) {
        printed = d.header.value(u"FATTURA"_s).toLongLong();
        layout = m;
    };
    child<QComboBox>(u"cmb_modello"_s)->setCurrentIndex(1);
    click(u"btn_stampa"_s);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(layout, Trpt_preventivo::Model::Simple);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shown().first().title, u"Codice cliente non trovato"_s);
}

TEST_F(QuoteBrowserTest, CreaFatturaAndCreaOrdineOpenOnTheCurrentQuote) {
    QString customer;
    qint64 quote = 0;
    window->openInvoiceFromQuote = [&](const QString& c, qint64 q) {
        customer = c;
        quote = q;
    };
    click(u"btn_crea_fattura"_s);
    EXPECT_EQ(customer, u"C1"_s);
    EXPECT_EQ(quote, 1);
    qint64 ordered = 0;
    window->openOrderFromQuote = [&](qint64 q) { ordered = q; };
    click(u"btn_crea_ordine"_s);
    EXPECT_EQ(ordered, 1);
}

TEST_F(QuoteBrowserTest, DeletingALineAsksFirstAndUpdatesTheHeaderAtOnce) {
    QTableWidget* grid = child<QTableWidget>(u"grid_dettagli"_s);
    grid->setCurrentCell(1, 0);
    Dialogs::instance().queueAnswer(DlgButton::No);
    click(u"btn_cancella_riga"_s);
    EXPECT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shown().first().text,
              u"Conferma la cancellazione irreversibile dell'elemento Pompa?"_s);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_cancella_riga"_s);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(label(u"lbl_totale"_s), u"32,94"_s);
    EXPECT_EQ(stored(1), (QVariantList{27.0, 0.0, 5.94, 5.94, 32.94}));
}

TEST_F(QuoteBrowserTest, AFailedLineWriteLeavesQuoteAndLinesAndSaysSo) {
    Probe::exec(header(), u"CREATE TRIGGER fail_update BEFORE UPDATE ON preventivi BEGIN SELECT "
                          "RAISE(ABORT, 'disco pieno'); END"_s);
    const QString before = Probe::dump(header()) + Probe::dump(lines());
    QTableWidget* grid = child<QTableWidget>(u"grid_dettagli"_s);
    grid->item(0, 2)->setText(u"4"_s);
    EXPECT_EQ(Probe::dump(header()) + Probe::dump(lines()), before);
    EXPECT_EQ(grid->item(0, 2)->text(), u"3,00"_s);
    ASSERT_FALSE(Dialogs::instance().shown().isEmpty());
    EXPECT_TRUE(Dialogs::instance().shown().last().text.contains(u"disco pieno"_s));
}

TEST_F(QuoteBrowserTest, ARateOutsideTheConfiguredOnesIsRefused) {
    QTableWidget* grid = child<QTableWidget>(u"grid_dettagli"_s);
    grid->item(0, 5)->setText(u"7"_s);
    EXPECT_EQ(stored(1)[4], 142.94);
    EXPECT_EQ(grid->item(0, 5)->text(), u"22"_s);
}

TEST_F(QuoteBrowserTest, DuplicateShowsTheCopyAndDeleteRemovesIt) {
    click(u"btn_duplica"_s);  // Cancel, the question's default
    EXPECT_EQ(window->current(), 1);
    EXPECT_TRUE(stored(2).isEmpty());
    Dialogs::instance().queueAnswer(DlgButton::Ok);
    click(u"btn_duplica"_s);
    EXPECT_EQ(window->current(), 2);
    EXPECT_TRUE(Dialogs::instance().shown().last().text.startsWith(u"Duplicazione avvenuta con successo!"_s));
    EXPECT_EQ(child<QTableWidget>(u"grid_dettagli"_s)->rowCount(), 2);
    EXPECT_EQ(label(u"lbl_totale"_s), u"142,94"_s);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_cancella_preventivo"_s);
    EXPECT_EQ(Dialogs::instance().shown().last().text, u"Sei sicuro di cancellare il preventivo n° 2 ?"_s);
    EXPECT_EQ(window->current(), 1);
    EXPECT_TRUE(stored(2).isEmpty());
    QTest::keyClicks(child<QLineEdit>(u"edt_cerca_num"_s), u"1"_s);
    click(u"btn_cerca_num"_s);
    EXPECT_EQ(window->current(), 1);
}

// More quotes beside quote 1 (C1 Rossi Mario, 11/12/2026), written as other programs left them.
class QuoteBrowserSelectionTest : public QuoteBrowserTest {
protected:
    void SetUp() override {
        QuoteBrowserTest::SetUp();
        Probe::exec(header(), u"INSERT INTO preventivi (FATTURA, DATA, COD_CLI, NOME_CLI, OGGETTO, PAGAM, "
                              "PIVA, TIPODOC, IMP_TOT, TOT_FATT) VALUES "
                              "(3, '2026-11-02', 'C2', 'Bianchi Srl', 'Sconto 5% cucina', 'Bonifico', "
                              "'01234567890', 'Preventivo', 200.10, 244.12), "
                              "(4, '2026-12-01', 'C1', 'Rossi Mario', 'Bagno', 'Contanti', '', "
                              "'Preventivo', 50.05, 61.06), "
                              "(6, '2027-01-15', 'C3', 'Verdi', 'Sconto 50 cucina', 'Bonifico', "
                              "'09876543210', 'Offerta', 10, 12.2)"_s);
        window->prepare();
    }
    QList<qint64> listed() const {
        QList<qint64> out;
        for (int r = 0; r < window->list().rowCount(); ++r) out.append(window->list().numberAt(r));
        return out;
    }
};

TEST_F(QuoteBrowserSelectionTest, EachFilterFieldNarrowsTheSelectionAndResetShowsAll) {
    struct Case {
        const char16_t* field;
        const char16_t* text;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {u"edt_f_cod_cli", u"c1", {1, 4}},
        {u"edt_f_nome_cli", u"bianchi", {3}},
        {u"edt_f_oggetto", u"5%", {3}},  // the percent sign is matched as typed
        {u"edt_f_pagam", u"BONIF", {3, 6}},
        {u"edt_f_piva", u"0123", {3}},
        {u"edt_f_tipodoc", u"offer", {6}},
        {u"edt_f_banca", u"nessuna", {}},
    };
    for (const Case& c : cases) {
        click(u"btn_reset_filtri"_s);
        typeIn(QString::fromUtf16(c.field), QString::fromUtf16(c.text));
        click(u"btn_filtra"_s);
        EXPECT_EQ(listed(), c.expected) << QString::fromUtf16(c.field).toStdString();
        EXPECT_EQ(child<QLabel>(u"lbl_conta"_s)->text(),
                  u"Preventivi in elenco: %1"_s.arg(c.expected.size()));
    }
    click(u"btn_reset_filtri"_s);
    child<QCheckBox>(u"chk_dal"_s)->click();
    typeIn(u"dt_dal"_s, u"01/12/2026"_s);
    child<QCheckBox>(u"chk_al"_s)->click();
    typeIn(u"dt_al"_s, u"31/12/2026"_s);
    click(u"btn_filtra"_s);
    EXPECT_EQ(listed(), (QList<qint64>{1, 4}));
    click(u"btn_reset_filtri"_s);
    EXPECT_EQ(listed(), (QList<qint64>{1, 3, 4, 6}));
}

TEST_F(QuoteBrowserSelectionTest, TheCustomerFilterShowsItsQuotesAndTheirTaxableSumThenAllAgain) {
    QPushButton* toggle = child<QPushButton>(u"btn_filtra_cli"_s);
    window->moveTo(window->list().rowOfNumber(4));
    click(u"btn_filtra_cli"_s);
    EXPECT_EQ(listed(), (QList<qint64>{1, 4}));
    EXPECT_EQ(window->current(), 4);
    EXPECT_EQ(label(u"lbl_totale_cliente"_s), u"177,05"_s);  // 127,00 + 50,05
    EXPECT_EQ(toggle->text(), u"Elimina\n\rfiltro"_s);
    click(u"btn_filtra_cli"_s);
    EXPECT_EQ(listed(), (QList<qint64>{1, 3, 4, 6}));
    EXPECT_EQ(toggle->text(), u"Filtra\n\rqs cliente"_s);
    EXPECT_TRUE(label(u"lbl_totale_cliente"_s).isEmpty());
}

TEST_F(QuoteBrowserSelectionTest, SearchByNumberFindsTheQuoteOrWarnsAtTheNthOne) {
    struct Case {
        const char16_t* typed;
        qint64 landing;
        bool warned;
    };
    for (const Case& c : {Case{u"4", 4, false}, Case{u"2", 3, true}, Case{u"5", 6, true}, Case{u"1", 1, false}}) {
        Dialogs::instance().reset();
        typeIn(u"edt_cerca_num"_s, QString::fromUtf16(c.typed));
        click(u"btn_cerca_num"_s);
        EXPECT_EQ(window->current(), c.landing) << QString::fromUtf16(c.typed).toStdString();
        EXPECT_EQ(Dialogs::instance().shown().size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(Dialogs::instance().shown().first().text,
                      u"Attenzione: numeri di preventivo non coincidenti.\r\nControllare la presenza di "
                      "schede doppie o mancanti"_s);
        }
    }
}

TEST_F(QuoteBrowserSelectionTest, ButtonsAndKeysMoveOverQuotesAndLines) {
    EXPECT_EQ(window->current(), 6);  // the last one on opening
    const std::pair<std::function<void()>, qint64> moves[] = {
        {[&] { click(u"btn_inizio"_s); }, 1},
        {[&] { click(u"btn_successivo"_s); }, 3},
        {[&] { QTest::keyClick(child<QTableView>(u"grid_preventivi"_s), Qt::Key_Right, Qt::ControlModifier); }, 4},
        {[&] { QTest::keyClick(child<QTableWidget>(u"grid_dettagli"_s), Qt::Key_End, Qt::ControlModifier); }, 6},
        {[&] { QTest::keyClick(window.get(), Qt::Key_Left, Qt::ControlModifier); }, 4},
        {[&] { click(u"btn_precedente"_s); }, 3},
        {[&] { QTest::keyClick(window.get(), Qt::Key_Home, Qt::ControlModifier); }, 1},
        {[&] { click(u"btn_fine"_s); }, 6},
    };
    for (const auto& [move, expected] : moves) {
        move();
        EXPECT_EQ(window->current(), expected);
    }
    click(u"btn_inizio"_s);
    QTableWidget* grid = child<QTableWidget>(u"grid_dettagli"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 0);
    click(u"btn_voce_succ"_s);
    click(u"btn_voce_succ"_s);
    EXPECT_EQ(grid->currentRow(), 1);
    click(u"btn_voce_prec"_s);
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST_F(QuoteBrowserTest, AddingALineWritesItAndTheHeaderFiguresAsOne) {
    Probe::exec(settings->text(u"Path", u"Archivio Magazzino"),
                u"INSERT INTO magazzino (ID, COD, DES, PREZZO_VEN, IVA) VALUES (1, 'A3', 'Dado', 5, '4')"_s);
    EXPECT_FALSE(child<QPushButton>(u"btn_conferma_voce"_s)->isEnabled());
    click(u"btn_aggiungi_voce"_s);
    typeIn(u"edt_cod_voce"_s, u"a3"_s);
    Q_EMIT child<QLineEdit>(u"edt_cod_voce"_s)->editingFinished();
    EXPECT_EQ(child<QLineEdit>(u"edt_des_voce"_s)->text(), u"Dado"_s);
    typeIn(u"edt_quant_voce"_s, u"2"_s);
    // A failing header write keeps lines and header as they were.
    Probe::exec(header(), u"CREATE TRIGGER fail_update BEFORE UPDATE ON preventivi BEGIN SELECT "
                          "RAISE(ABORT, 'disco pieno'); END"_s);
    const QString before = Probe::dump(header()) + Probe::dump(lines());
    click(u"btn_conferma_voce"_s);
    EXPECT_EQ(Probe::dump(header()) + Probe::dump(lines()), before);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"disco pieno"_s));
    EXPECT_TRUE(child<QPushButton>(u"btn_conferma_voce"_s)->isEnabled());
    Probe::exec(header(), u"DROP TRIGGER fail_update"_s);
    click(u"btn_conferma_voce"_s);
    QTableWidget* grid = child<QTableWidget>(u"grid_dettagli"_s);
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 0)->text(), u"a3"_s);
    EXPECT_EQ(grid->item(2, 6)->text(), u"10,00"_s);
    // 127,00 + 10,00; VAT 0,40 + 10,00 + 5,94.
    EXPECT_EQ(stored(1), (QVariantList{137.0, 10.0, 5.94, 16.34, 153.34}));
    EXPECT_EQ(label(u"lbl_totale"_s), u"153,34"_s);
    EXPECT_EQ(Probe::rows(lines(), u"SELECT COD_CLI, ID FROM preventivi_dett WHERE FATTURA = 1 ORDER BY rowid"_s)
                  .last(),
              (QVariantList{u"C1"_s, 3}));
}

TEST_F(QuoteBrowserTest, PrintPassesCopiesAndTheBlackAndWhiteThemeAndKeepsThePosition) {
    Dialogs::instance().queueAnswer(DlgButton::Ok);
    click(u"btn_duplica"_s);
    click(u"btn_inizio"_s);
    QuotePrintOptions given;
    window->showPrint = [&](const QuotePrintData&, const QuotePrintOptions& o, Trpt_preventivo::Model) {
        given = o;
        window->moveTo(1);
    };
    child<QSpinBox>(u"n_copie"_s)->setValue(3);
    child<QCheckBox>(u"chk_bianco_nero"_s)->click();
    click(u"btn_stampa"_s);
    EXPECT_EQ(given.copies, 3);
    EXPECT_EQ(given.theme, QuotePrintOptions::Theme::BlackWhite);
    EXPECT_EQ(window->current(), 1);
}

TEST_F(QuoteBrowserTest, OverManyQuotesOnlyAWindowOfRowsIsRead) {
    Probe::exec(header(), u"WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO preventivi (FATTURA, DATA, COD_CLI, NOME_CLI, TOT_FATT) "
                          "SELECT i, '2026-12-11', 'C1', 'Rossi Mario', i FROM n"_s);
    window->prepare();
    EXPECT_EQ(window->list().rowCount(), 3000);
    EXPECT_EQ(window->current(), 3000);
    EXPECT_LE(window->list().windowsRead(), 2);
    EXPECT_EQ(window->list().entry(1499).total.format(), u"1.500,00"_s);
}

TEST_F(QuoteBrowserTest, EnterRecomputesTheHeaderFromItsLinesAndEscapeCloses) {
    // A line changed by another program: the header no longer matches it.
    Probe::exec(lines(), u"UPDATE preventivi_dett SET QUANT = 4, PREZZOTOT = 36 WHERE FATTURA = 1 AND COD = 'A1'"_s);
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(stored(1), (QVariantList{136.0, 10.0, 7.92, 17.92, 153.92}));
    EXPECT_EQ(label(u"lbl_totale"_s), u"153,92"_s);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(QuoteBrowserTest, TheHeaderFieldsAreWrittenWithTheDateOnEveryLineOrNotAtAll) {
    EXPECT_EQ(child<DateEdit>(u"dt_data_prev"_s)->date(), QDate(2026, 12, 11));
    typeIn(u"edt_oggetto"_s, u"Impianto nuovo"_s);
    typeIn(u"dt_data_prev"_s, u"15/12/2026"_s);
    child<QCheckBox>(u"chk_scad1"_s)->click();
    typeIn(u"dt_scad1"_s, u"31/01/2027"_s);
    // A failing write keeps the archives and what was typed.
    Probe::exec(lines(), u"CREATE TRIGGER fail_update BEFORE UPDATE ON preventivi_dett BEGIN SELECT "
                         "RAISE(ABORT, 'disco pieno'); END"_s);
    const QString before = Probe::dump(header()) + Probe::dump(lines());
    click(u"btn_aggiorna"_s);
    EXPECT_EQ(Probe::dump(header()) + Probe::dump(lines()), before);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"disco pieno"_s));
    EXPECT_EQ(child<QLineEdit>(u"edt_oggetto"_s)->text(), u"Impianto nuovo"_s);
    Probe::exec(lines(), u"DROP TRIGGER fail_update"_s);
    click(u"btn_aggiorna"_s);
    const auto h = Probe::rows(header(), u"SELECT OGGETTO, DATA, CSCADPAG2, FLAGPAG2, TOT_FATT FROM preventivi "
                                         "WHERE FATTURA = 1"_s);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][0], u"Impianto nuovo"_s);
    EXPECT_EQ(h[0][1].toString().left(10), u"2026-12-15"_s);
    EXPECT_EQ(h[0][2].toString().left(10), u"2027-01-31"_s);
    EXPECT_EQ(h[0][3], 1);
    EXPECT_EQ(h[0][4], 142.94);
    const auto dates = Probe::rows(lines(), u"SELECT DISTINCT substr(DATA, 1, 10) FROM preventivi_dett WHERE FATTURA = 1"_s);
    EXPECT_EQ(dates, (QList<QVariantList>{{u"2026-12-15"_s}}));
}

}  // namespace
