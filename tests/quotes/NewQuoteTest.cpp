#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QListView>
#include <QTableWidget>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QTest>

#include "quotes/Tfrm_nuovo_preventivo.h"
#include "registry/Tfrm_cerca.h"
#include "ui/DateEdit.h"
#include "ui/PictureView.h"
#include "tests/WindowFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class NewQuoteTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Probe::exec(path(u"Archivio Magazzino"),
                    u"INSERT INTO magazzino (ID, COD, DES, PREZZO_VEN, IVA) VALUES "
                    "(1, 'A1', 'Vite', 10, '22'), (2, 'A2', 'Pompa', 100, '10'), "
                    "(3, 'A3', 'Dado', 5, '4')"_s);
        Probe::exec(path(u"Archivio anagrafica"),
                    u"INSERT INTO anagrafica (COD_CLI, NOME, PIVA, CF) VALUES "
                    "('C1', 'Rossi Mario', '01234567890', 'RSSMRA'), ('C2', 'Bianchi', '', "
                    "'BNCLGU')"_s);
        window = std::make_unique<Tfrm_nuovo_preventivo>(ctx);
        window->prepare();
    }
    void TearDown() override {
        window.reset();
        WindowFixture::TearDown();
    }
    QString path(const char16_t* key) const { return settings->text(u"Path", key); }
    template <class T>
    T* child(const QString& name) const {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& button) const {
        QPushButton* b = child<QPushButton>(button);
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void type(const QString& edit, const QString& text) const {
        QLineEdit* e = child<QLineEdit>(edit);
        e->clear();
        QTest::keyClicks(e, text);
    }
    void chooseCustomer(const QString& code) const {
        QComboBox* c = child<QComboBox>(u"cmb_cod_cli"_s);
        c->setCurrentIndex(c->findText(code, Qt::MatchStartsWith));
        Q_EMIT c->activated(c->currentIndex());
        click(u"btn_conferma_cliente"_s);
    }
    void addLine(const QString& cod, const QString& quant, const QString& discount) const {
        QComboBox* a = child<QComboBox>(u"cmb_articolo"_s);
        a->setCurrentIndex(a->findText(cod));
        Q_EMIT a->activated(a->currentIndex());
        type(u"edt_quant"_s, quant);
        type(u"edt_sconto"_s, discount);
        click(u"Btn_conferma"_s);
    }
    QVariantList header(int number) const {
        const auto r = Probe::rows(path(u"Archivio preventivi Master"),
                                   u"SELECT COD_CLI, PIVA, IMP_TOT, IVA4, IVA9, IVA19, IVA_TOT, "
                                   "TOT_FATT FROM preventivi WHERE FATTURA = %1"_s.arg(number));
        return r.isEmpty() ? QVariantList() : r.first();
    }
    qint64 lineCount(int number) const {
        return Probe::rows(path(u"Archivio preventivi Detail"),
                           u"SELECT COUNT(*) FROM preventivi_dett WHERE FATTURA = %1"_s.arg(number))
            .first()
            .first()
            .toLongLong();
    }
    std::unique_ptr<Tfrm_nuovo_preventivo> window;
};

TEST_F(NewQuoteTest, TwoQuotesFromTheWidgetsEachWithItsOwnLinesAndFigures) {
    EXPECT_EQ(child<QLineEdit>(u"edt_num_prev"_s)->text(), u"1"_s);
    chooseCustomer(u"C1"_s);
    EXPECT_EQ(child<QLineEdit>(u"edt_piva"_s)->text(), u"01234567890"_s);
    addLine(u"A1"_s, u"3"_s, u"10"_s);
    addLine(u"A2"_s, u"1"_s, u""_s);
    click(u"btn_avanti"_s);
    EXPECT_EQ(child<QLabel>(u"lbl_cliente"_s)->text(), u"C1\nRossi Mario\nP.IVA: 01234567890\nC.F.: RSSMRA"_s);
    EXPECT_EQ(child<QLabel>(u"lbl_imponibile"_s)->text(), u"127,00"_s);
    EXPECT_EQ(child<QLabel>(u"lbl_iva3_caption"_s)->text(), u"Iva 22% sul totale"_s);
    EXPECT_EQ(child<QLabel>(u"lbl_iva3"_s)->text(), u"5,94"_s);
    EXPECT_EQ(child<QLabel>(u"lbl_totale"_s)->text(), u"142,94"_s);
    click(u"btn_registra_preventivo"_s);
    EXPECT_EQ(header(1), (QVariantList{u"C1"_s, u"01234567890"_s, 127.0, 0.0, 10.0, 5.94, 15.94,
                                       142.94}));
    EXPECT_EQ(lineCount(1), 2);
    EXPECT_FALSE(child<QPushButton>(u"btn_registra_preventivo"_s)->isEnabled());

    click(u"btn_nuovo_preventivo"_s);
    EXPECT_EQ(child<QLineEdit>(u"edt_num_prev"_s)->text(), u"2"_s);
    chooseCustomer(u"C2"_s);
    addLine(u"A3"_s, u"1"_s, u""_s);
    click(u"btn_avanti"_s);
    click(u"btn_registra_preventivo"_s);
    EXPECT_EQ(header(2), (QVariantList{u"C2"_s, u""_s, 5.0, 0.2, 0.0, 0.0, 0.2, 5.2}));
    EXPECT_EQ(lineCount(2), 1);
}

TEST_F(NewQuoteTest, PrintAfterSavePrintsThatQuoteOnTheChosenModel) {
    EXPECT_FALSE(child<QPushButton>(u"btn_stampa_prev"_s)->isEnabled());
    chooseCustomer(u"C1"_s);
    addLine(u"A1"_s, u"3"_s, u"10"_s);
    click(u"btn_avanti"_s);
    click(u"btn_registra_preventivo"_s);
    struct Case {
        int model;
        Trpt_preventivo::Model layout;
        bool heading;
    };
    for (const Case& c : {Case{0, Trpt_preventivo::Model::Full, true},
                          Case{1, Trpt_preventivo::Model::Simple, true},
                          Case{2, Trpt_preventivo::Model::Simple, false}}) {
        child<QComboBox>(u"cmb_tipo_prev"_s)->setCurrentIndex(c.model);
        QSpinBox* copies = child<QSpinBox>(u"n_copie"_s);
        copies->setValue(12);
        qint64 printed = 0;
        std::optional<QuotePrintOptions> options;
        std::optional<Trpt_preventivo::Model> layout;
        window->showPrint = [&](const QuotePrintData& d, const QuotePrintOptions& o,
                                Trpt_preventivo::Model m) {
            printed = d.header.value(u"FATTURA"_s).toLongLong();
            options = o;
            layout = m;
        };
        click(u"btn_stampa_prev"_s);
        EXPECT_EQ(printed, 1);
        ASSERT_TRUE(options && layout);
        EXPECT_EQ(*layout, c.layout);
        EXPECT_EQ(options->companyHeading, c.heading);
        EXPECT_EQ(options->copies, 10);
        EXPECT_EQ(lineCount(static_cast<int>(printed)), 1);
    }
    click(u"btn_nuovo_preventivo"_s);
    EXPECT_FALSE(child<QPushButton>(u"btn_stampa_prev"_s)->isEnabled());
}

TEST_F(NewQuoteTest, LineFiguresFollowTheTypedFields) {
    chooseCustomer(u"C1"_s);
    QComboBox* a = child<QComboBox>(u"cmb_articolo"_s);
    a->setCurrentIndex(a->findText(u"A1"_s));
    Q_EMIT a->activated(a->currentIndex());
    type(u"edt_quant"_s, u"3"_s);
    type(u"edt_sconto"_s, u"10"_s);
    const QStringList expected = {u"30,00"_s, u"27,00"_s, u"5,94"_s, u"32,94"_s};
    const QStringList labels = {u"lbl_totale_iva_escl"_s, u"lbl_netto_iva_escl"_s,
                                u"lbl_totale_iva"_s, u"lbl_totale_ivato"_s};
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(child<QLabel>(labels[i])->text(), expected[i]) << labels[i].toStdString();
}

TEST_F(NewQuoteTest, ARateOutsideTheConfiguredOnesIsRefusedWhenEntered) {
    chooseCustomer(u"C1"_s);
    QComboBox* a = child<QComboBox>(u"cmb_articolo"_s);
    a->setCurrentIndex(a->findText(u"A1"_s));
    Q_EMIT a->activated(a->currentIndex());
    child<QComboBox>(u"cmb_iva"_s)->setEditText(u"7"_s);
    click(u"Btn_conferma"_s);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"7"_s));
    EXPECT_EQ(Probe::count(data(u"prev_tmp.db"_s)), 0);
}

TEST_F(NewQuoteTest, FailedLineCopyWritesNoHeaderAndKeepsSaveEnabled) {
    chooseCustomer(u"C1"_s);
    addLine(u"A1"_s, u"3"_s, u"10"_s);
    click(u"btn_avanti"_s);
    Probe::exec(path(u"Archivio preventivi Detail"),
                u"CREATE TRIGGER fail_insert BEFORE INSERT ON preventivi_dett BEGIN SELECT "
                "RAISE(ABORT, 'disco pieno'); END"_s);
    click(u"btn_registra_preventivo"_s);
    EXPECT_TRUE(header(1).isEmpty());
    EXPECT_EQ(Probe::count(data(u"prev_tmp.db"_s)), 1);
    EXPECT_TRUE(child<QPushButton>(u"btn_registra_preventivo"_s)->isEnabled());
    ASSERT_FALSE(Dialogs::instance().shown().isEmpty());
    EXPECT_TRUE(Dialogs::instance().shown().last().text.contains(u"non è stato registrato"_s));
}

TEST_F(NewQuoteTest, ATypedNumberAlreadyTakenIsRefused) {
    chooseCustomer(u"C1"_s);
    addLine(u"A3"_s, u"1"_s, u""_s);
    click(u"btn_avanti"_s);
    click(u"btn_registra_preventivo"_s);
    click(u"btn_nuovo_preventivo"_s);
    chooseCustomer(u"C2"_s);
    addLine(u"A3"_s, u"2"_s, u""_s);
    type(u"edt_num_prev"_s, u"1"_s);
    click(u"btn_avanti"_s);
    click(u"btn_registra_preventivo"_s);
    EXPECT_EQ(header(1)[0], u"C1"_s);
    EXPECT_EQ(lineCount(1), 1);
    EXPECT_TRUE(child<QPushButton>(u"btn_registra_preventivo"_s)->isEnabled());
}

TEST_F(NewQuoteTest, ChangingCustomerClearsThePreviousOnesFields) {
    chooseCustomer(u"C1"_s);
    QComboBox* c = child<QComboBox>(u"cmb_cod_cli"_s);
    c->setEditText(u"ZZ"_s);
    Dialogs::instance().queueAnswer(DlgButton::No);
    Q_EMIT c->activated(-1);
    EXPECT_EQ(child<QLineEdit>(u"edt_piva"_s)->text(), u""_s);
    EXPECT_EQ(child<QLineEdit>(u"edt_nome"_s)->text(), u""_s);
    ASSERT_FALSE(Dialogs::instance().shown().isEmpty());
    EXPECT_EQ(Dialogs::instance().shown().last().title, u"Codice cliente inesistente"_s);
}

TEST_F(NewQuoteTest, AnUnknownCustomerOpensTheCardOnYesAndTheListIsReadAgain) {
    int opened = 0;
    window->runCustomerCard = [&] {
        ++opened;
        Probe::exec(path(u"Archivio anagrafica"),
                    u"INSERT INTO anagrafica (COD_CLI, NOME) VALUES ('ZZ', 'Nuovo')"_s);
    };
    QComboBox* c = child<QComboBox>(u"cmb_cod_cli"_s);
    c->setEditText(u"ZZ"_s);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    Q_EMIT c->activated(-1);
    EXPECT_EQ(opened, 1);
    EXPECT_GE(c->findText(u"ZZ"_s, Qt::MatchStartsWith), 0);
}

TEST_F(NewQuoteTest, ExitAsksAndStaysOnNo) {
    window->show();
    Dialogs::instance().queueAnswer(DlgButton::No);
    click(u"btn_uscita"_s);
    EXPECT_TRUE(window->isVisible());
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_uscita"_s);
    EXPECT_FALSE(window->isVisible());
    // Escape closes at once.
    window->show();
    const qsizetype asked = Dialogs::instance().shown().size();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Dialogs::instance().shown().size(), asked);
}

TEST_F(NewQuoteTest, DoubleClicksOpenTheSearchOnTheirPageAndAPickedArticleFillsTheLine) {
    chooseCustomer(u"C1"_s);
    struct Case {
        QString widget;
        int page;
    };
    const Case cases[] = {{u"cmb_cod_cli"_s, 3}, {u"lbl_nome"_s, 3}, {u"edt_cod_cli"_s, 3},
                          {u"cmb_articolo"_s, 0}, {u"memo_articolo"_s, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget.toStdString());
        int page = -1;
        window->runSearch = [&](Tfrm_cerca& d) { page = d.currentPage(); };
        QWidget* target = window->findChild<QWidget*>(c.widget);
        ASSERT_NE(target, nullptr);
        if (auto* box = qobject_cast<QComboBox*>(target)) target = box->lineEdit();
        QTest::mouseDClick(target, Qt::LeftButton);
        EXPECT_EQ(page, c.page);
    }
    EXPECT_EQ(child<QLineEdit>(u"edt_nome"_s)->text(), u"Rossi Mario"_s) << "nothing chosen, nothing changed";
    window->runSearch = [](Tfrm_cerca& d) {
        QTimer::singleShot(0, &d, [&d] {
            auto* e = d.findChild<QLineEdit*>(u"Edit_cod"_s);
            e->clear();
            QTest::keyClicks(e, u"A2"_s);
            auto* list = d.findChild<QListView*>(u"memo_cod"_s);
            ASSERT_GT(list->model()->rowCount(), 0);
            const QModelIndex i = list->model()->index(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
            QTest::mouseClick(d.findChild<QPushButton*>(u"btn_conferma0"_s), Qt::LeftButton);
        });
        d.execModal();
    };
    QTest::mouseDClick(child<QComboBox>(u"cmb_articolo"_s)->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(child<QComboBox>(u"cmb_articolo"_s)->currentText(), u"A2"_s);
    EXPECT_EQ(child<QLineEdit>(u"memo_articolo"_s)->text(), u"Pompa"_s);
    EXPECT_EQ(child<QLineEdit>(u"edt_prezzo"_s)->text(), u"100,00"_s);
    EXPECT_EQ(child<QComboBox>(u"cmb_iva"_s)->currentText(), u"10"_s);
}

TEST_F(NewQuoteTest, PicturesNotesAndTheAlternativeTextReachTheSavedLine) {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString picture = base.file(u"vite.png"_s);
    ASSERT_TRUE(img.save(picture));
    Probe::exec(path(u"Archivio Magazzino"), u"UPDATE magazzino SET IMMAGINE1 = '%1' WHERE COD = 'A1'"_s.arg(picture));
    Probe::exec(path(u"Archivio Magazzino"), u"UPDATE magazzino SET IMMAGINE1 = '%1' WHERE COD = 'A2'"_s
                                                 .arg(base.file(u"manca.png"_s)));
    Probe::exec(path(u"Archivio anagrafica"), u"UPDATE anagrafica SET FOTO1 = '%1' WHERE COD_CLI = 'C1'"_s.arg(picture));
    chooseCustomer(u"C1"_s);
    EXPECT_EQ(child<PictureView>(u"img_foto_cliente"_s)->file(), picture);
    // A picture that cannot be read beeps and shows nothing.
    QComboBox* a = child<QComboBox>(u"cmb_articolo"_s);
    a->setCurrentIndex(a->findText(u"A2"_s));
    Q_EMIT a->activated(a->currentIndex());
    QTRY_COMPARE(Dialogs::instance().beeps(), 1);
    EXPECT_FALSE(child<PictureView>(u"img_articolo"_s)->hasPicture());
    a->setCurrentIndex(a->findText(u"A1"_s));
    Q_EMIT a->activated(a->currentIndex());
    EXPECT_EQ(child<QLineEdit>(u"edt_foto_allegata"_s)->text(), picture);
    QTRY_VERIFY(child<PictureView>(u"img_articolo"_s)->hasPicture());
    type(u"memo_note"_s, u"Zincata a caldo"_s);
    child<QComboBox>(u"edt_testo_altern"_s)->setCurrentText(u"omaggio"_s);
    child<QCheckBox>(u"chk_prz_testo"_s)->click();
    EXPECT_EQ(child<QLineEdit>(u"edt_prezzo"_s)->text(), u"0"_s);
    click(u"Btn_conferma"_s);
    click(u"btn_avanti"_s);
    click(u"btn_registra_preventivo"_s);
    const auto rows = Probe::rows(path(u"Archivio preventivi Detail"),
                                  u"SELECT NOTE, IMMAGINE, PREZZO, PREZZO_ALFA, STAMPA_ALFA FROM preventivi_dett "
                                  "WHERE FATTURA = 1"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{u"Zincata a caldo"_s, picture, 0.0, u"omaggio"_s, 1}));
    click(u"btn_nuovo_preventivo"_s);
    EXPECT_TRUE(child<PictureView>(u"img_foto_cliente"_s)->file().isEmpty());
}

TEST_F(NewQuoteTest, TheCategoryFilterNarrowsTheArticlesAndTheFiscalCategoryIsSaved) {
    Probe::exec(data(u"cat_merc.db"_s), u"INSERT INTO cat_merc (ID, COD) VALUES (1, 'FERRAMENTA'), (2, 'IDRAULICA')"_s);
    Probe::exec(data(u"cat_fisc.db"_s), u"INSERT INTO cat_fisc (ID, COD) VALUES (1, 'B2B')"_s);
    Probe::exec(path(u"Archivio Magazzino"),
                u"UPDATE magazzino SET CAT = CASE COD WHEN 'A2' THEN 'IDRAULICA' ELSE 'FERRAMENTA' END"_s);
    settings->setValue(u"Preventivi", u"Visualizza categoria merceologica", true);
    settings->setValue(u"Preventivi", u"Visualizza categoria fiscale", true);
    window->prepare();
    QComboBox* category = child<QComboBox>(u"cmb_categoria_prev"_s);
    EXPECT_FALSE(category->isHidden());
    ASSERT_EQ(category->count(), 3);
    EXPECT_EQ(category->itemText(0), u"- Tutte le categorie -"_s);
    auto articles = [&] {
        QStringList out;
        QComboBox* a = child<QComboBox>(u"cmb_articolo"_s);
        for (int i = 0; i < a->count(); ++i) out << a->itemText(i);
        return out;
    };
    for (const auto& [item, expected] : {std::pair{1, QStringList{u"A3"_s, u"A1"_s}},  // by description
                                         std::pair{2, QStringList{u"A2"_s}},
                                         std::pair{0, QStringList{u"A3"_s, u"A2"_s, u"A1"_s}}}) {
        category->setCurrentIndex(item);
        Q_EMIT category->activated(item);
        EXPECT_EQ(articles(), expected) << item;
    }
    chooseCustomer(u"C1"_s);
    addLine(u"A3"_s, u"1"_s, u""_s);
    click(u"btn_avanti"_s);
    QComboBox* fiscal = child<QComboBox>(u"edt_cat_fisc"_s);
    ASSERT_EQ(fiscal->count(), 1);
    EXPECT_EQ(fiscal->itemText(0).size(), 50);
    fiscal->setCurrentIndex(0);
    click(u"btn_registra_preventivo"_s);
    EXPECT_EQ(Probe::rows(path(u"Archivio preventivi Master"), u"SELECT CAT_FISC FROM preventivi"_s)[0][0],
              u"B2B"_s);
}

TEST_F(NewQuoteTest, AzzeraTuttoEmptiesTheLinesAndAnUnknownNameAtConfermaIsOffered) {
    chooseCustomer(u"C1"_s);
    addLine(u"A1"_s, u"1"_s, u""_s);
    EXPECT_TRUE(child<QPushButton>(u"btn_avanti"_s)->isEnabled());
    click(u"btn_azzera_campi"_s);
    EXPECT_EQ(Probe::count(data(u"prev_tmp.db"_s)), 0);
    EXPECT_EQ(child<QTableWidget>(u"grid_righe"_s)->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(u"btn_avanti"_s)->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(u"edt_nome"_s)->text().isEmpty());
    type(u"edt_nome"_s, u"Sconosciuto"_s);
    Dialogs::instance().queueAnswer(DlgButton::No);
    click(u"btn_conferma_cliente"_s);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shown().first().text, u"Non esiste il nome in anagrafica. Vuoi aggiungerlo?"_s);
    EXPECT_FALSE(child<QWidget>(u"panel_dettagli"_s)->isHidden());
}

TEST_F(NewQuoteTest, PriceAndDescriptionTurnYellowWhileFocused) {
    for (const QString& name : {u"edt_prezzo"_s, u"memo_articolo"_s}) {
        QLineEdit* e = child<QLineEdit>(name);
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(e, &in);
        EXPECT_TRUE(e->styleSheet().contains(u"yellow"_s)) << name.toStdString();
        QApplication::sendEvent(e, &out);
        EXPECT_TRUE(e->styleSheet().isEmpty()) << name.toStdString();
    }
}

TEST_F(NewQuoteTest, TheCustomerTermGivesThePaymentDatesAndTheClosingFieldsAreSavedAndPrinted) {
    Probe::exec(path(u"Archivio anagrafica"), u"UPDATE anagrafica SET SCADPAG = '30-60 GG F.M.' WHERE COD_CLI = 'C1'"_s);
    chooseCustomer(u"C1"_s);
    EXPECT_EQ(child<QComboBox>(u"cmb_scadenza"_s)->currentText(), u"30-60 GG F.M."_s);
    addLine(u"A1"_s, u"1"_s, u""_s);
    click(u"btn_avanti"_s);
    const QDate dates[] = {QDate(2027, 1, 31), QDate(2027, 2, 28), QDate()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(child<DateEdit>(u"dt_scad%1"_s.arg(i))->date(), dates[i]) << i;
        EXPECT_EQ(child<QCheckBox>(u"chk_scad%1"_s.arg(i))->isChecked(), i < 2) << i;
    }
    EXPECT_EQ(child<DateEdit>(u"dt_validita"_s)->date(), QDate(2026, 12, 11));
    type(u"edt_consegna"_s, u"Franco destino"_s);
    type(u"edt_note1"_s, u"Prezzi IVA esclusa"_s);
    type(u"edt_oggetto"_s, u"Fornitura viti"_s);
    click(u"btn_registra_preventivo"_s);
    const auto h = Probe::rows(path(u"Archivio preventivi Master"),
                               u"SELECT CSCADPAG1, CSCADPAG2, CSCADPAG3, FLAGPAG2, FLAGPAG3, VALIDITA, CONSEGNA, NOTE "
                               "FROM preventivi WHERE FATTURA = 1"_s);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][0].toString().left(10), u"2027-01-31"_s);
    EXPECT_EQ(h[0][1].toString().left(10), u"2027-02-28"_s);
    EXPECT_TRUE(h[0][2].isNull());
    EXPECT_EQ(h[0][3], 1);
    EXPECT_EQ(h[0][4], 0);
    EXPECT_EQ(h[0][5].toString().left(10), u"2026-12-11"_s);
    EXPECT_EQ(h[0][6], u"Franco destino"_s);
    EXPECT_EQ(h[0][7], u"Prezzi IVA esclusa"_s);
    // The print options reach the layout.
    std::optional<QuotePrintOptions> options;
    window->showPrint = [&](const QuotePrintData&, const QuotePrintOptions& o, Trpt_preventivo::Model) { options = o; };
    child<QCheckBox>(u"chk_iva2"_s)->click();
    child<QCheckBox>(u"chk_stampa_oggetto"_s)->click();
    child<QCheckBox>(u"chk_no_riga_colorata"_s)->click();
    click(u"btn_stampa_prev"_s);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->vat[0] && !options->vat[1] && options->vat[2]);
    EXPECT_TRUE(options->subject && !options->delivery);
    EXPECT_FALSE(options->detailColour);
}

}  // namespace
