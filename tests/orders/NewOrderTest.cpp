#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/Clock.h"
#include "documents/NextNumber.h"
#include "orders/Tfrm_ordini.h"
#include "registry/Tfrm_cerca.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "tests/WindowFixture.h"
#include "tests/store/SqliteProbe.h"
#include "ui/Dialogs.h"
#include "ui/PictureView.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class NewOrderTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ordersPath = settings->text(u"Path", u"Archivio Ordini");
        warehouse = settings->text(u"Path", u"Archivio Magazzino");
        Probe::exec(
            settings->text(u"Path", u"Archivio anagrafica"),
            u"INSERT INTO anagrafica (COD_CLI, NOME, TEL, CELL, VIA, CAP, CITTA, PIVA, CF, GRUPPO, "
            "CAT_FISC, ES_IVA) VALUES ('F001', 'Fornitore Uno', '011 55', '333 1', 'Via Po 1', "
            "'10100', "
            "'Torino', '01234567890', 'FRNUNO', 'Ferramenta', 'Ordinaria', 'N')"_s);
        for (const auto& [cod, acq] : {std::pair{u"A1"_s, 5.0}, std::pair{u"B2"_s, 8.0}})
            Probe::exec(
                warehouse,
                u"INSERT INTO magazzino (COD, DES, PREZZO_ACQ, PREZZO_VEN, SCONTO, IVA, "
                "QCA, QSC, QORD) VALUES ('%1', 'Articolo %1', %2, 99, 10, 22, 0, 0, 0)"_s.arg(cod)
                    .arg(acq));
        w = std::make_unique<Tfrm_ordini>(ctx);
        w->prepare();
        w->show();
    }
    void TearDown() override {
        w.reset();
        WindowFixture::TearDown();
    }
    template <class T>
    T* get(const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    void type(const char* name, const QString& text) {
        QLineEdit* e = get<QLineEdit>(name);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void chooseArticle(const QString& code) {
        auto* c = get<QComboBox>("cmb_articolo");
        c->lineEdit()->clear();
        QTest::keyClicks(c->lineEdit(), code);
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
    }
    void enterSupplierOrder() {
        auto* party = get<QComboBox>("cmb_cod_cli");
        party->setCurrentIndex(party->findText(u"F001"_s, Qt::MatchStartsWith));
        get<QRadioButton>("radio_fornitore")->click();
        click("btn_avanti");
        chooseArticle(u"A1"_s);
        type("edt_quant", u"10"_s);
        click("Btn_conferma");
        chooseArticle(u"B2"_s);
        type("edt_sconto", u"0"_s);
        type("edt_quant", u"2.5"_s);
        click("Btn_conferma");
    }
    double qord(const QString& cod) {
        return Probe::rows(warehouse, u"SELECT QORD FROM magazzino WHERE COD = '%1'"_s.arg(cod))
            .first()
            .first()
            .toDouble();
    }

    QString ordersPath;
    QString warehouse;
    std::unique_ptr<Tfrm_ordini> w;
};

TEST_F(NewOrderTest, EmptyArchiveProposesOrderOne) {
    EXPECT_EQ(get<QLineEdit>("edt_numero")->text(), u"1"_s);
}

TEST_F(NewOrderTest, AvantiNeedsCounterpartAndKind) {
    click("btn_avanti");
    auto* party = get<QComboBox>("cmb_cod_cli");
    party->setCurrentIndex(0);
    click("btn_avanti");
    EXPECT_EQ(Dialogs::instance().shownTexts(),
              (QStringList{u"Il codice cliente non può essere vuoto"_s,
                           u"Selezionare il destinatario - cliente o fornitore"_s}));
}

TEST_F(NewOrderTest, SupplierOrderSavesOnceAndRaisesQuantityOnOrder) {
    enterSupplierOrder();
    EXPECT_EQ(get<QLabel>("lbl_totali")->text().section(u' ', 1, 1),
              u"65,00"_s);  // 10×4,50 + 2,5×8,00
    EXPECT_EQ(get<QLabel>("lbl_cliente")->text(), u"Fornitore"_s);
    EXPECT_EQ(get<QLabel>("lbl_destinatario")->text(), u"F001 - Fornitore Uno"_s);
    EXPECT_EQ(get<QLabel>("lbl_prezzo")->text(), u"Prezzo acq."_s);
    auto* save = get<QPushButton>("btn_registra_fattura");
    QTest::mouseClick(save, Qt::LeftButton);
    const auto rows = Probe::rows(ordersPath,
                                  u"SELECT ordine, COD_FORN, COD_CLI, QUANT, PREZZO, "
                                  "DATA_CONS1 FROM ordini ORDER BY rowid"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0],
              (QVariantList{1, u"F001"_s, u""_s, 10.0, 4.5, Clock::today().toString(Qt::ISODate)}));
    EXPECT_EQ(rows[1][3].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rows[1][4].toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(qord(u"A1"_s), 10.0);
    EXPECT_DOUBLE_EQ(qord(u"B2"_s), 2.5);
    EXPECT_FALSE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(Probe::count(ordersPath), 2);

    // The saved order prints with the copies chosen.
    std::vector<std::pair<report::PageModel, int>> shown;
    w->showPreview = [&](report::PageModel m, int n) { shown.emplace_back(std::move(m), n); };
    click("btn_piu");
    click("btn_stampa");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, 2);
    const QString text = shown[0].first.pageText(0);
    EXPECT_TRUE(text.contains(u"Fornitore Uno"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"45,00"_s));
    EXPECT_TRUE(text.contains(u"20,00"_s));
}

TEST_F(NewOrderTest, FailingQuantityOnOrderWritesNoLineAndSaysSo) {
    enterSupplierOrder();
    const QString before = Probe::dump(ordersPath) + Probe::dump(warehouse);
    Probe::exec(warehouse,
                u"CREATE TRIGGER boom BEFORE UPDATE OF QORD ON magazzino WHEN NEW.COD = 'B2' "
                "BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s);
    Dialogs::instance().reset();
    click("btn_registra_fattura");
    Probe::exec(warehouse, u"DROP TRIGGER boom"_s);
    EXPECT_EQ(Probe::dump(ordersPath) + Probe::dump(warehouse), before);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shownTexts().first().startsWith(
        u"Registrazione non riuscita, nessun dato è stato scritto."_s));
    EXPECT_TRUE(get<QPushButton>("btn_registra_fattura")->isEnabled());
}

TEST_F(NewOrderTest, ZeroQuantityAsksAndCancelAddsNoLine) {
    auto* party = get<QComboBox>("cmb_cod_cli");
    party->setCurrentIndex(0);
    get<QRadioButton>("radio_fornitore")->click();
    click("btn_avanti");
    chooseArticle(u"A1"_s);
    type("edt_quant", u"0"_s);
    Dialogs::instance().queueAnswer(DlgButton::Cancel);
    click("Btn_conferma");
    EXPECT_EQ(
        Dialogs::instance().shownTexts().last(),
        u"Attenzione, la quantità indicata è \"0\". Confermi?\n\rYes per confermare, Annulla per uscire"_s);
    EXPECT_EQ(w->findChild<QTableWidget*>(u"grid_righe"_s)->rowCount(), 0);
}

TEST_F(NewOrderTest, TypedPointBecomesDecimalComma) {
    auto* party = get<QComboBox>("cmb_cod_cli");
    party->setCurrentIndex(0);
    get<QRadioButton>("radio_fornitore")->click();
    click("btn_avanti");
    type("edt_prezzo", u"12.5"_s);
    type("edt_sconto", u"20"_s);
    EXPECT_EQ(get<QLineEdit>("edt_prezzo")->text(), u"12,5"_s);
    EXPECT_EQ(get<QLabel>("lbl_prezzo_finale")->text(), u"10,00"_s);
}

TEST_F(NewOrderTest, UnknownCounterpartAndArticleAreOfferedTheirCards) {
    QStringList opened;
    w->runCustomerCard = [&] { opened << u"cliente"_s; };
    w->runArticleCard = [&](const QString& code, const QString& des) {
        opened << code + u'/' + des;
    };
    QTest::keyClicks(get<QComboBox>("cmb_cod_cli")->lineEdit(), u"C777"_s);
    get<QRadioButton>("radio_cliente")->click();
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click("btn_avanti");
    chooseArticle(u"Z9"_s);
    type("edt_des", u"Nuovo"_s);
    type("edt_quant", u"1"_s);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click("Btn_conferma");
    EXPECT_EQ(Dialogs::instance().shownTexts(),
              (QStringList{u"Non esiste il nome in anagrafica. Vuoi aggiungerlo?"_s,
                           u"L'articolo Z9 non è presente in magazzino, vuoi aggiungerlo?"_s}));
    EXPECT_EQ(opened, (QStringList{u"cliente"_s, u"Z9/Nuovo"_s}));
    EXPECT_EQ(get<QLabel>("lbl_cliente")->text(), u"Cliente"_s);
    EXPECT_EQ(get<QLabel>("lbl_prezzo")->text(), u"Prezzo vend."_s);
    // Refused or not, the line is written.
    EXPECT_EQ(w->findChild<QTableWidget*>(u"grid_righe"_s)->rowCount(), 1);
}

TEST_F(NewOrderTest, NumberChangedAfterTheLinesGoesToEveryLineAndATakenOneIsRefused) {
    enterSupplierOrder();
    type("edt_numero", u"40"_s);
    click("btn_registra_fattura");
    EXPECT_EQ(Probe::rows(ordersPath, u"SELECT DISTINCT ordine FROM ordini"_s),
              (QList<QVariantList>{{40}}));
    w->prepare();
    EXPECT_EQ(get<QLineEdit>("edt_numero")->text(), u"41"_s);
    type("edt_numero", u"40"_s);
    get<QComboBox>("cmb_cod_cli")->setCurrentIndex(0);
    get<QRadioButton>("radio_fornitore")->click();
    Dialogs::instance().reset();
    click("btn_avanti");
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shownTexts().first(), NextNumber::takenMessage(40));
}

TEST_F(NewOrderTest, ChoosingThePartyShowsItsCard) {
    auto* party = get<QComboBox>("cmb_cod_cli");
    party->setCurrentIndex(party->findText(u"F001"_s, Qt::MatchStartsWith));
    const std::pair<const char*, QString> shown[] = {{"lbl_nome", u"Fornitore Uno"_s},
                                                     {"lbl_tel", u"011 55"_s},
                                                     {"lbl_cell", u"333 1"_s},
                                                     {"lbl_via", u"Via Po 1"_s},
                                                     {"lbl_citta", u"10100 - Torino"_s},
                                                     {"lbl_piva", u"01234567890"_s},
                                                     {"lbl_cf", u"FRNUNO"_s},
                                                     {"lbl_gruppo", u"Ferramenta"_s},
                                                     {"lbl_cat_fisc", u"Ordinaria"_s},
                                                     {"lbl_es_iva", u"N"_s}};
    for (const auto& [name, text] : shown) EXPECT_EQ(get<QLabel>(name)->text(), text) << name;
    // Its earlier lines follow the kind of order chosen.
    Probe::exec(ordersPath,
                u"INSERT INTO ordini (ordine, data, COD_FORN, COD_ART, DES, QUANT) VALUES "
                "(3, '2026-11-05', 'F001', 'A1', 'Articolo A1', 2.5)"_s);
    auto* earlier = w->findChild<QTableWidget*>(u"grid_ordini"_s);
    get<QRadioButton>("radio_cliente")->click();
    EXPECT_EQ(earlier->rowCount(), 0);
    get<QRadioButton>("radio_fornitore")->click();
    ASSERT_EQ(earlier->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < earlier->columnCount(); ++c) cells << earlier->item(0, c)->text();
    EXPECT_EQ(cells, (QStringList{u"3"_s, u"05/11/2026"_s, u"A1"_s, u"Articolo A1"_s, u"2,5"_s}));
}

TEST_F(NewOrderTest, DoubleClicksOpenTheSearchOnTheirPage) {
    get<QComboBox>("cmb_cod_cli")->setCurrentIndex(0);
    get<QRadioButton>("radio_fornitore")->click();
    click("btn_avanti");
    struct Case {
        const char* widget;
        QString mode;
        int page;
    };
    for (const Case& c :
         {Case{"cmb_cod_cli", u"cod_cli"_s, int(Tfrm_cerca::Page::PartnerByCode)},
          Case{"lbl_nome", QString(), int(Tfrm_cerca::Page::SupplierByName)},
          Case{"cmb_articolo", u"codice"_s, int(Tfrm_cerca::Page::ArticleByCode)},
          Case{"edt_des", u"descrizione"_s, int(Tfrm_cerca::Page::ArticleByDescription)}}) {
        SCOPED_TRACE(c.widget);
        QString mode = u"-"_s;
        int page = -1;
        w->runSearch = [&](Tfrm_cerca& d) {
            mode = d.mode();
            page = d.currentPage();
        };
        QWidget* target = get<QWidget>(c.widget);
        if (auto* box = qobject_cast<QComboBox*>(target)) target = box->lineEdit();
        QTest::mouseDClick(target, Qt::LeftButton);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(page, c.page);
    }
    // Nothing chosen in the dialog, nothing changes.
    EXPECT_EQ(get<QComboBox>("cmb_articolo")->currentText(), QString());

    // A pick by code fills the article with the supplier's price.
    w->runSearch = [](Tfrm_cerca& d) {
        QTimer::singleShot(0, &d, [&d] {
            auto* e = d.findChild<QLineEdit*>(u"Edit_cod"_s);
            e->clear();
            QTest::keyClicks(e, u"B2"_s);
            auto* list = d.findChild<QListView*>(u"memo_cod"_s);
            ASSERT_GT(list->model()->rowCount(), 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(0, 0)).center());
            QTest::mouseClick(d.findChild<QPushButton*>(u"btn_conferma0"_s), Qt::LeftButton);
        });
        d.execModal();
    };
    QTest::mouseDClick(get<QComboBox>("cmb_articolo")->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(get<QComboBox>("cmb_articolo")->currentText(), u"B2"_s);
    EXPECT_EQ(get<QLineEdit>("edt_des")->text(), u"Articolo B2"_s);
    EXPECT_EQ(get<QLineEdit>("edt_prezzo")->text(), u"8,00"_s);
}

TEST_F(NewOrderTest, PanelsFollowTheirSettings) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        settings->setValue(u"Ordine", u"Visualizza pannello giacenze", on);
        settings->setValue(u"Ordine", u"Visualizza pannello lavorazioni", !on);
        w->prepare();
        get<QComboBox>("cmb_cod_cli")->setCurrentIndex(0);
        get<QRadioButton>("radio_fornitore")->click();
        click("btn_avanti");
        EXPECT_EQ(get<QWidget>("pnl_giacenze")->isVisible(), on);
        EXPECT_EQ(get<QWidget>("pnl_lavorazioni")->isVisible(), !on);
    }
}

TEST_F(NewOrderTest, StockPanelAndProcessingCostsReachTheLinesAndTotals) {
    settings->setValue(u"Magazzino", u"Lavorazione 1", u"Verniciatura"_s);
    Probe::exec(warehouse,
                u"UPDATE magazzino SET QCA = 12, QSC = 4.5, CCA = 5, CSC = 2, PCA = 30, PSC = 10, "
                "SCORTAMIN = 6, IMMAGINE1 = 'foto/a1.jpg' WHERE COD = 'A1'"_s);
    Probe::exec(
        ordersPath,
        u"INSERT INTO ordini (ordine, COD_ART, QUANT, COLLI, PESO) VALUES (7, 'A1', 4, 1, 2.5), "
        "(8, 'A1', 1.5, 2, 0), (9, 'B2', 50, 50, 50)"_s);
    w->prepare();
    get<QComboBox>("cmb_cod_cli")->setCurrentIndex(0);
    get<QRadioButton>("radio_fornitore")->click();
    click("btn_avanti");
    EXPECT_EQ(get<QLabel>("lbl_lavoraz1")->text(), u"Verniciatura"_s);
    chooseArticle(u"A1"_s);
    EXPECT_EQ(get<QLabel>("lbl_giacenza")->text(),
              u"Quantità: 7,5  Colli: 3  Peso: 20  Scorta minima: 6"_s);
    EXPECT_EQ(get<QLabel>("lbl_in_ordine")->text(), u"Quantità: 5,5  Colli: 3  Peso: 2,5"_s);
    EXPECT_EQ(get<PictureView>("img_articolo")->file(), u"foto/a1.jpg"_s);
    type("edt_quant", u"2"_s);
    type("edt_ptropic", u"3.5"_s);
    type("edt_ctropic", u"1,2"_s);
    type("edt_cdorat", u"0,75"_s);
    click("Btn_conferma");
    EXPECT_EQ(get<QLineEdit>("edt_ptropic")->text(), u"0"_s);
    EXPECT_EQ(get<PictureView>("img_articolo")->file(), QString());
    chooseArticle(u"B2"_s);
    type("edt_quant", u"1"_s);
    type("edt_ptropic", u"1"_s);
    click("Btn_conferma");
    const QString totals = get<QLabel>("lbl_totali")->text();
    EXPECT_TRUE(totals.contains(u"Verniciatura: Kg 4,5, costo 1,2"_s)) << totals.toStdString();
    EXPECT_TRUE(totals.contains(u"Doratura: Kg 0, costo 0,75"_s)) << totals.toStdString();
    click("btn_registra_fattura");
    EXPECT_EQ(
        Probe::rows(ordersPath,
                    u"SELECT ptropic, ctropic, pzincat, czincat, pdorat, cdorat FROM ordini "
                    "WHERE ordine = 10 ORDER BY rowid"_s),
        (QList<QVariantList>{{3.5, 1.2, 0.0, 0.0, 0.0, 0.75}, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}}));
}

}  // namespace
