#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "documents/NextNumber.h"
#include "invoices/InvoiceBrowser.h"
#include "invoices/TQRfatt.h"
#include "invoices/Tfrm_fattura_libera.h"
#include "registry/Tfrm_cerca.h"
#include "store/Store.h"
#include "tests/invoices/FreeInvoiceFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class FreeInvoiceWindowTest : public FreeInvoiceFixture {
protected:
    void SetUp() override {
        FreeInvoiceFixture::SetUp();
        w = std::make_unique<Tfrm_fattura_libera>(ctx);
        w->showPrint = [this](const InvoicePrintData& d, const InvoicePrintOptions&) {
            printed.append(d.header.value(u"FATTURA"_s).toLongLong());
        };
        w->FormShow();
    }
    void TearDown() override {
        w.reset();
        FreeInvoiceFixture::TearDown();
    }

    template <class T>
    T* find(const char* name) const {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    void type(QLineEdit* e, const QString& text, bool enter = false) const {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        if (enter) QTest::keyClick(e, Qt::Key_Return);
    }
    void typeRate(const QString& rate) const { type(find<QComboBox>("cmb_iva")->lineEdit(), rate); }
    void click(const char* name) const {
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
    }
    void chooseKind(const QString& kind) const {
        auto* c = find<QComboBox>("cmb_tipodoc");
        c->setCurrentIndex(c->findText(kind));
    }
    // A free text line: description, quantity, price and rate.
    void textLine(const QString& des, const QString& quant, const QString& price,
                  const QString& rate) const {
        type(edit("memo_articolo"), des);
        type(edit("edt_quant"), quant);
        type(edit("edt_prezzo"), price);
        typeRate(rate);
        click("btn_conferma_riga");
    }
    // The invoice of the examples typed into the window.
    void typeExampleInvoice(const QString& kind = u"Fattura accompagnatoria"_s) const {
        type(edit("edt_cod_cli"), u"c1"_s, true);
        chooseKind(kind);
        find<QComboBox>("cmb_scadenza")->setCurrentText(u"30-60 GG F.M."_s);
        type(edit("edt_cod_art"), u"a1"_s, true);
        type(edit("edt_quant"), u"3"_s);
        click("btn_conferma_riga");
        textLine(u"Trasporto"_s, u"1"_s, u"50,00"_s, u"10"_s);
        textLine(u"Installazione"_s, u"1"_s, u"80"_s, u"4"_s);
    }
    QString lastShown() const {
        const auto& s = Dialogs::instance().shown();
        return s.isEmpty() ? QString() : s.last().text;
    }

    std::unique_ptr<Tfrm_fattura_libera> w;
    QList<qint64> printed;
};

TEST_F(FreeInvoiceWindowTest, AnAccompanyingInvoiceMovesStockAndAddsUpToItsTotals) {
    typeExampleInvoice();
    EXPECT_EQ(edit("edt_nome")->text(), u"Rossi Mario"_s);
    EXPECT_EQ(find<QComboBox>("cmb_tipo_pagam")->currentText(), u"Bonifico Bancario"_s);
    EXPECT_EQ(edit("edt_banca")->text(), u"Banca Uno"_s);
    EXPECT_TRUE(find<QCheckBox>("chk_scarico")->isChecked());
    auto* grid = find<QTableWidget>("grid_righe");
    ASSERT_EQ(grid->rowCount(), 3);
    // The article came with its description, unit, price and rate.
    EXPECT_EQ(grid->item(0, 1)->text(), u"Vite inox"_s);
    EXPECT_EQ(grid->item(0, 2)->text(), u"Pz"_s);
    EXPECT_EQ(grid->item(0, 6)->text(), u"22"_s);
    EXPECT_EQ(grid->item(0, 7)->text(), u"37,20"_s);

    // The figures shown are the rule's over the lines shown.
    DocumentTotals expected{VatRates(*settings)};
    for (const auto& [quant, price, rate] :
         {std::tuple{3.0, 12.40, 22.0}, std::tuple{1.0, 50.0, 10.0}, std::tuple{1.0, 80.0, 4.0}})
        ASSERT_FALSE(expected.addLine({u"riga"_s, quant, price, rate}));
    EXPECT_EQ(expected.total().cents(), 18358);
    EXPECT_EQ(w->totals().total(), expected.total());
    EXPECT_EQ(edit("tot_fatt")->text(), expected.total().format());
    EXPECT_EQ(edit("imp_netto")->text(), expected.netTaxable().format());
    EXPECT_EQ(edit("edt_iva_tot")->text(), expected.vatTotal().format());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(edit(QStringLiteral("edt_iva%1").arg(i + 1).toLatin1().constData())->text(),
                  expected.vatAt(i).format());
    const Money first = *Money::parse(edit("edt_imp_scad1")->text());
    const Money second = *Money::parse(edit("edt_imp_scad2")->text());
    EXPECT_EQ(first + second, expected.total());
    EXPECT_TRUE(edit("edt_imp_scad3")->text().isEmpty());

    click("btn_registra");
    EXPECT_TRUE(lastShown().startsWith(u"La fattura n. 1 è stata registrata."_s))
        << lastShown().toStdString();
    EXPECT_TRUE(lastShown().contains(u"Sono state registrate le seguenti scadenze:"_s));
    EXPECT_EQ(w->registeredNumber(), 1);
    EXPECT_EQ(unloaded(u"A1"_s), 8.0);  // 5 before, 3 now
    EXPECT_EQ(Probe::count(path(u"Archivio DDT Detail")), 1);
    Money deadlines;
    for (const auto& r : Probe::rows(path(u"Archivio scadenze"), u"SELECT AVERE FROM scad"_s))
        deadlines += Money::fromDouble(r[0].toDouble());
    EXPECT_EQ(deadlines, expected.total());
    EXPECT_FALSE(find<QPushButton>("btn_scadenzario")->isEnabled()) << "written already";
    EXPECT_FALSE(find<QPushButton>("btn_registra")->isEnabled()) << "registered once";

    // It is in the invoice browser's list, with the figures shown, and prints.
    InvoiceListModel list;
    list.select(*store, InvoiceArchives::fromSettings(*settings), InvoiceFilter{});
    const int row = list.rowOf({1, u"C1"_s});
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.entry(row).kind, u"Fattura accompagnatoria"_s);
    EXPECT_EQ(Money::fromDouble(list.entry(row).total), expected.total());
    click("btn_stampa");
    EXPECT_EQ(printed, (QList<qint64>{1}));

    click("btn_nuova");
    EXPECT_EQ(edit("edt_num_fatt")->text(), u"2"_s);
    EXPECT_EQ(find<QTableWidget>("grid_righe")->rowCount(), 0);
}

TEST_F(FreeInvoiceWindowTest, AFailingStockUpdateWritesNothingAndSaysSo) {
    typeExampleInvoice();
    failOn(u"Archivio Magazzino", u"UPDATE"_s);
    store->releaseAll();
    const QString before = snapshot();
    click("btn_registra");
    EXPECT_TRUE(lastShown().startsWith(u"La fattura non è stata registrata."_s))
        << lastShown().toStdString();
    EXPECT_TRUE(lastShown().contains(u"disco pieno"_s));
    EXPECT_EQ(Dialogs::instance().shown().last().icon, MsgIcon::Error);
    store->releaseAll();
    EXPECT_EQ(snapshot(), before);
    // What was typed stays, ready for another try.
    EXPECT_EQ(w->lines().size(), 3);
    EXPECT_FALSE(w->registeredNumber());
    EXPECT_TRUE(find<QPushButton>("btn_registra")->isEnabled());
    Probe::exec(path(u"Archivio Magazzino"), u"DROP TRIGGER fail_write"_s);
    click("btn_registra");
    EXPECT_EQ(w->registeredNumber(), 1);
}

TEST_F(FreeInvoiceWindowTest, KindsChooseTheStockUnloadTheDeadlinesAndTheNumbering) {
    Probe::exec(path(u"Archivio fatture Master"),
                u"INSERT INTO fatture26 (FATTURA, COD_CLI) VALUES (7, 'C2')"_s);
    w->FormShow();
    struct Case {
        QString kind;
        bool unload, deadlines;
        const char* number;
    };
    for (const Case& c :
         {Case{u"Fattura"_s, false, true, "8"}, Case{u"Fattura accompagnatoria"_s, true, true, "8"},
          Case{u"Nota di accredito"_s, false, true, "8"},
          Case{u"Fattura proforma"_s, false, false, "1"}}) {
        SCOPED_TRACE(c.kind.toStdString());
        chooseKind(c.kind);
        EXPECT_EQ(find<QCheckBox>("chk_scarico")->isChecked(), c.unload);
        EXPECT_EQ(find<QCheckBox>("chk_scadenzario")->isEnabled(), c.deadlines);
        EXPECT_EQ(find<QCheckBox>("chk_scarico")->isEnabled(), c.deadlines) << "not for a proforma";
        EXPECT_EQ(edit("edt_num_fatt")->text(), QString::fromLatin1(c.number));
    }
    EXPECT_EQ(find<QComboBox>("cmb_tipodoc")->count(), 8);
}

TEST_F(FreeInvoiceWindowTest, LinesAreChangedDeletedAndRefusedAtEntry) {
    type(edit("edt_cod_cli"), u"C2"_s, true);  // price list 2
    type(edit("edt_cod_art"), u"A1"_s, true);
    EXPECT_EQ(edit("edt_prezzo")->text(), u"11,00"_s);
    click("btn_conferma_riga");
    textLine(u"Trasporto"_s, u"1"_s, u"50"_s, u"10"_s);
    const Money two = w->totals().total();

    // A rate outside the configured three is refused, named, and nothing is added.
    textLine(u"Consulenza"_s, u"1"_s, u"100"_s, u"20"_s);
    EXPECT_EQ(lastShown(),
              VatRates::notConfiguredMessage(u"3 (Consulenza)"_s, VatRate::fromHundredths(2000)));
    EXPECT_EQ(w->lines().size(), 2);
    EXPECT_EQ(w->totals().total(), two);

    // Change the first line's quantity.
    auto* grid = find<QTableWidget>("grid_righe");
    grid->setCurrentCell(0, 0);
    click("btn_modifica_riga");
    EXPECT_EQ(edit("edt_cod_art")->text(), u"A1"_s);
    type(edit("edt_quant"), u"2"_s);
    click("btn_conferma_riga");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 3)->text(), u"2"_s);
    EXPECT_EQ(grid->item(0, 7)->text(), u"22,00"_s);

    grid->setCurrentCell(1, 0);
    click("btn_cancella_riga");
    ASSERT_EQ(w->lines().size(), 1);
    EXPECT_EQ(w->lines()[0].cod, u"A1"_s);
    // 22,00 at 22 %.
    EXPECT_EQ(w->totals().total().cents(), 2684);
    EXPECT_EQ(edit("tot_fatt")->text(), u"26,84"_s);
}

TEST_F(FreeInvoiceWindowTest, AnUnknownCustomerIsOfferedToTheCard) {
    int cards = 0;
    w->runCustomerCard = [&] {
        ++cards;
        Probe::exec(path(u"Archivio anagrafica"),
                    u"INSERT INTO anagrafica (COD_CLI, NOME) VALUES ('C9', 'Verdi Anna')"_s);
    };
    Dialogs::instance().queueAnswer(DlgButton::No);
    type(edit("edt_cod_cli"), u"C9"_s, true);
    EXPECT_EQ(lastShown(), u"Non esiste il nome in anagrafica. Vuoi aggiungerlo?"_s);
    EXPECT_EQ(cards, 0);
    EXPECT_TRUE(edit("edt_nome")->text().isEmpty());
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    type(edit("edt_cod_cli"), u"C9"_s, true);
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(edit("edt_nome")->text(), u"Verdi Anna"_s);
}

TEST_F(FreeInvoiceWindowTest, ATakenNumberIsRefusedAndDeadlinesCanFollowRegistration) {
    Probe::exec(path(u"Archivio fatture Master"),
                u"INSERT INTO fatture26 (FATTURA, COD_CLI) VALUES (1, 'C2')"_s);
    typeExampleInvoice(u"Fattura"_s);
    find<QCheckBox>("chk_scadenzario")->setChecked(false);
    type(edit("edt_num_fatt"), u"1"_s);
    click("btn_registra");
    EXPECT_EQ(lastShown(),
              u"La fattura non è stata registrata.\r\n"_s + NextNumber::takenMessage(1));
    EXPECT_FALSE(w->registeredNumber());

    type(edit("edt_num_fatt"), u"2"_s);
    click("btn_registra");
    EXPECT_EQ(w->registeredNumber(), 2);
    EXPECT_EQ(unloaded(u"A1"_s), 5.0) << "a plain invoice leaves the stock";
    EXPECT_EQ(Probe::count(path(u"Archivio scadenze")), 0);
    ASSERT_TRUE(find<QPushButton>("btn_scadenzario")->isEnabled());
    click("btn_scadenzario");
    EXPECT_TRUE(lastShown().startsWith(u"Sono state registrate le seguenti scadenze:"_s));
    EXPECT_EQ(Probe::count(path(u"Archivio scadenze")), 2);
    w->btn_scadenzarioClick();
    EXPECT_EQ(lastShown(), InvoiceRegistration::deadlinesThereMessage(2));
    EXPECT_EQ(Probe::count(path(u"Archivio scadenze")), 2);
}

// Picks the first item the search lists for the text typed on the page shown.
void pickInSearch(Tfrm_cerca& d, const QString& field, const QString& text, const QString& list,
                  const QString& confirm) {
    QTimer::singleShot(0, &d, [&d, field, text, list, confirm] {
        auto* e = d.findChild<QLineEdit*>(field);
        ASSERT_NE(e, nullptr);
        e->clear();
        QTest::keyClicks(e, text);
        auto* view = d.findChild<QListView*>(list);
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->model()->rowCount(), 0);
        const QModelIndex i = view->model()->index(0, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
        QTest::mouseClick(d.findChild<QPushButton*>(confirm), Qt::LeftButton);
    });
    d.execModal();
}

TEST_F(FreeInvoiceWindowTest, CustomerAndArticleAreFoundWithTheSearchDialog) {
    w->runSearch = [](Tfrm_cerca& d) {
        EXPECT_EQ(d.currentPage(), static_cast<int>(Tfrm_cerca::Page::CustomerByName));
        pickInSearch(d, u"edt_cerca_cod_cli"_s, u"Bianchi"_s, u"memo_nomi_cli"_s,
                     u"btn_conferma3"_s);
    };
    click("btn_cerca_cli");
    EXPECT_EQ(edit("edt_cod_cli")->text(), u"C2"_s);
    EXPECT_EQ(edit("edt_nome")->text(), u"Bianchi Srl"_s);

    w->runSearch = [](Tfrm_cerca& d) {
        EXPECT_EQ(d.currentPage(), static_cast<int>(Tfrm_cerca::Page::ArticleByDescription));
        pickInSearch(d, u"Edit_cod2"_s, u"Vite"_s, u"memo_des"_s, u"btn_conferma1"_s);
    };
    type(edit("memo_articolo"), u"Vite"_s);
    click("btn_cerca_des");
    EXPECT_EQ(edit("edt_cod_art")->text(), u"A1"_s);
    EXPECT_EQ(edit("memo_articolo")->text(), u"Vite inox"_s);
    EXPECT_EQ(edit("edt_prezzo")->text(), u"11,00"_s) << "C2's price list";
    EXPECT_EQ(find<QComboBox>("cmb_iva")->currentText(), u"22"_s);

    w->runSearch = [](Tfrm_cerca& d) {
        EXPECT_EQ(d.currentPage(), static_cast<int>(Tfrm_cerca::Page::ArticleByCode));
        pickInSearch(d, u"Edit_cod"_s, u"B2"_s, u"memo_cod"_s, u"btn_conferma0"_s);
    };
    click("btn_cerca_cod");
    EXPECT_EQ(edit("edt_cod_art")->text(), u"B2"_s);
    EXPECT_EQ(edit("memo_articolo")->text(), u"Bullone zincato"_s);
    // B2 has no rate of its own: the default rate is offered.
    EXPECT_EQ(find<QComboBox>("cmb_iva")->currentText(), VatRates(*settings).defaultRate()->text());
}

TEST_F(FreeInvoiceWindowTest, TheWindowGoesQuietlyWithAFieldBeingTyped) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    edit("edt_cod_cli")->setFocus();
    QTest::keyClicks(edit("edt_cod_cli"), u"C"_s);
    EXPECT_TRUE(edit("edt_cod_cli")->hasFocus());
    w.reset();  // the field loses its focus as it goes
    EXPECT_TRUE(Dialogs::instance().shown().isEmpty());
}

TEST_F(FreeInvoiceWindowTest, TheExemptionTitleIsOfferedFromTheNaturaTable) {
    Probe::exec(path(u"Archivio nature IVA"),
                u"INSERT INTO nature_iva (titolo, natura, riferimento) VALUES "
                u"('Esente art. 10', 'N4', 'Art. 10 DPR 633/72'), "
                u"('Non imponibile art. 8', 'N3.1', 'Art. 8 DPR 633/72'), "
                u"('Fuori campo', 'N2.2', 'Art. 2 DPR 633/72')"_s);
    w->FormShow();
    QLineEdit* title = edit("edt_art_esenzione");
    ASSERT_NE(title->completer(), nullptr);
    QTest::keyClicks(title, u"ART."_s);
    QStringList offered;
    for (int i = 0; title->completer()->setCurrentRow(i); ++i)
        offered << title->completer()->currentCompletion();
    EXPECT_EQ(offered, (QStringList{u"Esente art. 10"_s, u"Non imponibile art. 8"_s}));
}

TEST_F(FreeInvoiceWindowTest, FooterAmountsMoveTheTotalsByTheInvoicingRule) {
    typeExampleInvoice(u"Fattura"_s);
    struct Case {
        const char* name;
        QString taxable, exempt, processing, discount, exemption;
        Money taxableM, exemptM, processingM;
        double discountP;
    };
    const Case cases[] = {
        {"expenses",
         u"10,00"_s,
         u"2"_s,
         {},
         {},
         {},
         Money::fromCents(1000),
         Money::fromCents(200),
         {},
         0},
        {"processing and discount",
         {},
         {},
         u"15,50"_s,
         u"10"_s,
         {},
         {},
         {},
         Money::fromCents(1550),
         10},
        {"exemption",
         u"10"_s,
         {},
         {},
         u"5"_s,
         u"Art. 8 c.1 DPR 633/72"_s,
         Money::fromCents(1000),
         {},
         {},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(edit("ed_spese_imp"), c.taxable);
        type(edit("ed_spese_esiva"), c.exempt);
        type(edit("ed_lavoraz"), c.processing);
        type(edit("ed_sconto"), c.discount);
        type(edit("edt_art_esenzione"), c.exemption);
        FreeInvoiceDraft typed;
        typed.lines = exampleLines();
        DocumentTotals t = FreeInvoice(*store, *settings).totalsOf(typed);
        t.setTaxableExpenses(c.taxableM);
        t.setExemptExpenses(c.exemptM);
        t.setGeneralProcessing(c.processingM);
        t.setDiscountPercent(c.discountP);
        t.setExemption(c.exemption);
        EXPECT_EQ(w->totals().total(), t.total());
        EXPECT_EQ(edit("tot_fatt")->text(), t.total().format());
        EXPECT_EQ(edit("edt_iva_tot")->text(), t.vatTotal().format());
        EXPECT_EQ(*Money::parse(edit("edt_imp_scad1")->text()) +
                      *Money::parse(edit("edt_imp_scad2")->text()),
                  t.total());
    }
    EXPECT_EQ(edit("edt_iva_tot")->text(), u"0,00"_s) << "no VAT with an exemption";
}

TEST_F(FreeInvoiceWindowTest, LeavingWithUnsavedLinesAsksFirst) {
    w->show();
    textLine(u"Trasporto"_s, u"1"_s, u"50"_s, u"10"_s);
    Dialogs::instance().queueAnswer(DlgButton::No);
    click("btn_uscita");
    EXPECT_EQ(lastShown(),
              u"Confermi l'uscita dall'inserimento?\r\nTutti i dati inseriti saranno "
              "persi \r\ne dovranno essere reinseriti."_s);
    EXPECT_TRUE(w->isVisible());
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click("btn_uscita");
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
