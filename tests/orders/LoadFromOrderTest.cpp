#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/Clock.h"
#include "core/Paths.h"
#include "orders/OrderArchive.h"
#include "orders/Tfrm_carico_da_ordine.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "tests/WindowFixture.h"
#include "tests/store/SqliteProbe.h"
#include "ui/Dialogs.h"
#include "warehouse/StockOps.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class LoadFromOrderTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        a = StockArchives::fromSettings(*settings);
        for (const QString& cod : {u"A1"_s, u"B2"_s})
            Probe::exec(a.warehouse,
                        u"INSERT INTO magazzino (COD, DES, PREZZO_ACQ, IVA, QCA, QSC, QORD) "
                        "VALUES ('%1', 'Articolo %1', 4, 22, 0, 0, 0)"_s.arg(cod));
        OrderDraft d;
        d.number = 1;
        d.date = QDate(2026, 12, 1);
        d.kind = OrderKind::Supplier;
        d.party = u"F001"_s;
        OrderLine l1;
        l1.codArt = u"A1"_s;
        l1.des = u"Articolo A1"_s;
        l1.quant = 10;
        l1.prezzo = 4.5;
        OrderLine l2 = l1;
        l2.codArt = u"B2"_s;
        l2.des = u"Articolo B2"_s;
        l2.quant = 2.5;
        l2.prezzo = 8;
        d.lines = {l1, l2};
        OrderArchive(*store, a.orders, a.warehouse, a.movements).save(d);
        w = std::make_unique<Tfrm_carico_da_ordine>(ctx);
        w->FormShow();
        w->show();
    }
    void TearDown() override {
        w.reset();
        WindowFixture::TearDown();
    }
    void clickItem(const char* list, int row) {
        auto* l = w->findChild<QListWidget*>(QString::fromLatin1(list));
        ASSERT_NE(l, nullptr);
        ASSERT_LT(row, l->count());
        QListWidgetItem* it = l->item(row);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(it).center());
    }
    void type(const char* name, const QString& text) {
        auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void confirm() {
        QTest::mouseClick(w->findChild<QPushButton*>(u"btn_conferma"_s), Qt::LeftButton);
    }
    void loadTyped(const QString& q) {
        type("edt_quant", q);
        type("edt_ddt", u"55"_s);
        type("edt_fornitore", u"F001"_s);
        type("edt_prezzo", u"4,50"_s);
        Dialogs::instance().queueAnswer(DlgButton::Yes);
        confirm();
    }
    QVariantList stock(const QString& cod) {
        return Probe::rows(a.warehouse,
                           u"SELECT QCA, QORD FROM magazzino WHERE COD = '%1'"_s.arg(cod))
            .first();
    }

    StockArchives a;
    std::unique_ptr<Tfrm_carico_da_ordine> w;
};

TEST_F(LoadFromOrderTest, ListsTheOrderAndItsOpenLines) {
    auto* orders = w->findChild<QListWidget*>(u"lst_ordini"_s);
    ASSERT_EQ(orders->count(), 1);
    EXPECT_EQ(orders->item(0)->text(), u"1 del 01/12/2026"_s);
    clickItem("lst_ordini", 0);
    auto* lines = w->findChild<QListWidget*>(u"lst_righe"_s);
    ASSERT_EQ(lines->count(), 2);
    EXPECT_EQ(lines->item(0)->text(), u"A1 - Articolo A1"_s);
    clickItem("lst_righe", 0);
    EXPECT_EQ(w->findChild<QLabel*>(u"lbl_prezzo_ivato"_s)->text(), u"Prezzo ivato: 4,880"_s);
}

TEST_F(LoadFromOrderTest, TwoLoadsWithoutRechoosingCloseTheLine) {
    clickItem("lst_ordini", 0);
    clickItem("lst_righe", 0);
    loadTyped(u"4"_s);
    EXPECT_EQ(Dialogs::instance().shownTexts().last(), u"Carico merce effettuato!"_s);
    EXPECT_TRUE(w->findChild<QLineEdit*>(u"edt_quant"_s)->text().isEmpty());
    loadTyped(u"6"_s);
    EXPECT_EQ(stock(u"A1"_s), (QVariantList{10.0, 0.0}));
    const auto line =
        Probe::rows(a.orders,
                    u"SELECT CHIUSO, CONSEGNATO_QUANT, CONSEGNE, DATA_CONS1, DATA_CONS2 "
                    "FROM ordini WHERE COD_ART = 'A1'"_s)
            .first();
    const QString today = Clock::today().toString(Qt::ISODate);
    EXPECT_EQ(line, (QVariantList{1, 10.0, 2, today, today}));
}

TEST_F(LoadFromOrderTest, DecimalQuantityLoadsAsTyped) {
    clickItem("lst_ordini", 0);
    clickItem("lst_righe", 1);
    loadTyped(u"2,5"_s);
    EXPECT_EQ(stock(u"B2"_s), (QVariantList{2.5, 0.0}));
}

TEST_F(LoadFromOrderTest, ChecksStopTheLoadInOrder) {
    confirm();
    clickItem("lst_ordini", 0);
    clickItem("lst_righe", 0);
    type("edt_ddt", QString());
    confirm();
    type("edt_ddt", u"55"_s);
    w->findChild<QLineEdit*>(u"edt_fornitore"_s)->clear();
    confirm();
    type("edt_fornitore", u"F001"_s);
    type("edt_quant", u"0"_s);
    confirm();
    EXPECT_EQ(Dialogs::instance().shownTexts(),
              (QStringList{
                  u"E' necessario selezionare un articolo"_s, u"Campo DDT non può essere vuoto"_s,
                  u"Campo Fornitore non può essere vuoto"_s, OrderArchive::quantityMessage()}));
    EXPECT_EQ(stock(u"A1"_s), (QVariantList{0.0, 10.0}));
}

TEST_F(LoadFromOrderTest, FailingLineUpdateLeavesEveryArchiveAndSaysSo) {
    clickItem("lst_ordini", 0);
    clickItem("lst_righe", 0);
    const QString before =
        Probe::dump(a.orders) + Probe::dump(a.warehouse) + Probe::dump(a.movements);
    Probe::exec(a.orders,
                u"CREATE TRIGGER boom BEFORE UPDATE OF CHIUSO ON ordini "
                "BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s);
    loadTyped(u"4"_s);
    Probe::exec(a.orders, u"DROP TRIGGER boom"_s);
    EXPECT_EQ(Probe::dump(a.orders) + Probe::dump(a.warehouse) + Probe::dump(a.movements), before);
    EXPECT_TRUE(
        Dialogs::instance().shownTexts().last().startsWith(u"Registrazione non riuscita"_s));
}

TEST_F(LoadFromOrderTest, ShowsTheArticleAndWritesTheMovementOfTheDay) {
    Probe::exec(a.warehouse,
                u"UPDATE magazzino SET COSTO_MED = 3.9876, QCA = 7.5, QSC = 2, CCA = 4, CSC = 1, "
                "PCA = 12.5, PSC = 0 WHERE COD = 'A1'"_s);
    clickItem("lst_ordini", 0);
    clickItem("lst_righe", 0);
    const std::pair<const char*, QString> shown[] = {
        {"lbl_prezzo_acq", u"Ultimo prezzo d'acquisto: 4,000"_s},
        {"lbl_costo_medio", u"Costo medio: 3,988"_s},
        {"lbl_giacenza", u"Giacenza: 5,5  Colli: 3  Peso: 12,5"_s}};
    for (const auto& [name, text] : shown)
        EXPECT_EQ(w->findChild<QLabel*>(QString::fromLatin1(name))->text(), text);
    EXPECT_EQ(w->findChild<QLineEdit*>(u"edt_quant"_s)->text(), u"10,000"_s);
    auto* progress = w->findChild<QProgressBar*>(u"ProgressBar1"_s);
    EXPECT_EQ(progress->value(), 0);
    w->findChild<QPlainTextEdit*>(u"memo_note"_s)->setPlainText(u"Consegna parziale"_s);
    type("edt_peso", u"1,5"_s);
    type("edt_colli", u"2"_s);
    loadTyped(u"4"_s);
    EXPECT_EQ(Dialogs::instance().shownTexts(),
              (QStringList{u"Confermi il carico del materiale per l'articolo\n\rA1  Articolo A1"_s,
                           u"Carico merce effettuato!"_s}));
    EXPECT_EQ(progress->value(), progress->maximum());
    EXPECT_EQ(w->findChild<QLabel*>(u"lbl_giacenza"_s)->text(),
              u"Giacenza: 9,5  Colli: 5  Peso: 14"_s);
    EXPECT_EQ(w->findChild<QLabel*>(u"lbl_costo_medio"_s)->text(), u"Costo medio: 4,250"_s);
    EXPECT_EQ(
        Probe::rows(
            a.movements,
            u"SELECT BOLLA, COD, DES, DATA, DATAORD, COD_FORN, PREZZO, PESO, QUANT, "
            "COLLI, CAUSALE, FATTURA, FLAG, NOTE FROM %1"_s.arg(zel::fileStem(a.movements))),
        (QList<QVariantList>{{55, u"A1"_s, u"Articolo A1"_s, Clock::today().toString(Qt::ISODate),
                              u"2026-12-01"_s, u"F001"_s, 4.5, 1.5, 4.0, 2, u"Carico merce"_s,
                              u"X"_s, u"X"_s, u"Consegna parziale"_s}}));
    EXPECT_EQ(Probe::rows(a.warehouse,
                          u"SELECT QCA, PCA, CCA, QORD, COSTO_MED, COD_FORN FROM magazzino "
                          "WHERE COD = 'A1'"_s)
                  .first(),
              (QVariantList{11.5, 14.0, 6, 6.0, 4.25, u"F001"_s}));
    for (const char* name :
         {"edt_quant", "edt_peso", "edt_colli", "edt_prezzo", "edt_ddt", "edt_fornitore"})
        EXPECT_TRUE(w->findChild<QLineEdit*>(QString::fromLatin1(name))->text().isEmpty()) << name;
    EXPECT_TRUE(w->findChild<QPlainTextEdit*>(u"memo_note"_s)->toPlainText().isEmpty());
}

TEST_F(LoadFromOrderTest, SupplierChoiceListsItsOpenSupplierOrdersOnly) {
    OrderArchive orders(*store, a.orders, a.warehouse, a.movements);
    for (const auto& [n, kind, party] : {std::tuple{2, OrderKind::Supplier, u"F002"_s},
                                         std::tuple{3, OrderKind::Customer, u"C001"_s},
                                         std::tuple{4, OrderKind::Supplier, u"F002"_s}}) {
        OrderDraft d;
        d.number = n;
        d.date = QDate(2026, 12, n);
        d.kind = kind;
        d.party = party;
        OrderLine l;
        l.codArt = u"A1"_s;
        l.quant = 1;
        d.lines = {l};
        orders.save(d);
    }
    Probe::exec(a.orders, u"UPDATE ordini SET CHIUSO = 1 WHERE ordine = 4"_s);
    w->FormShow();
    auto* suppliers = w->findChild<QComboBox*>(u"cmb_fornitore"_s);
    auto* list = w->findChild<QListWidget*>(u"lst_ordini"_s);
    const auto items = [list] {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    };
    EXPECT_EQ(items(), (QStringList{u"1 del 01/12/2026"_s, u"2 del 02/12/2026"_s}));  // "Tutti"
    const int f002 = suppliers->findText(u"F002"_s);
    ASSERT_GT(f002, 0);
    while (suppliers->currentIndex() < f002) QTest::keyClick(suppliers, Qt::Key_Down);
    EXPECT_EQ(items(), (QStringList{u"2 del 02/12/2026"_s}));
}

}  // namespace
