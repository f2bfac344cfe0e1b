#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "settings/IniFile.h"
#include "setup/LookupTablePage.h"
#include "setup/NatureIvaPage.h"
#include "setup/Tfrm_setup.h"
#include "store/ArchiveMaintenance.h"
#include "store/Store.h"
#include "tests/WindowFixture.h"
#include "ui/Dialogs.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SetupDialog : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        open();
    }
    void TearDown() override {
        dialog.reset();
        WindowFixture::TearDown();
    }
    void open() {
        dialog.reset();
        openContext();
        dialog = std::make_unique<Tfrm_setup>(ctx);
        dialog->FormShow();
    }
    template <class T>
    T* control(const QString& name) {
        T* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }
    void click(const QString& button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }
    IniFile file(const QString& name) {
        IniFile ini(base.file(name));
        ini.load();
        return ini;
    }

    std::unique_ptr<Tfrm_setup> dialog;
};

}  // namespace

TEST_F(SetupDialog, EveryShownKeyHasExactlyOneControlWithItsName) {
    QSet<QString> names;
    for (const SettingDef& d : settingsCatalogue()) {
        if (d.control.isEmpty() || !d.valueFrom.isEmpty()) continue;
        const QString name = d.control.toString();
        EXPECT_FALSE(names.contains(name)) << qPrintable(name);
        names.insert(name);
        EXPECT_EQ(dialog->findChildren<QWidget*>(name).size(), 1) << qPrintable(name);
    }
    for (const QString& page : {u"System"_s, u"Path"_s, u"Banca (zel_banca.ini)"_s, u"Screen Saver (setup_avanzato.ini)"_s,
                                u"Gruppi"_s, u"Valute"_s, u"Voci aggiuntive"_s})
        EXPECT_TRUE(dialog->pageTitles().contains(page)) << qPrintable(page);
    EXPECT_FALSE(control<QLineEdit>(u"edt_distinta_base"_s)->isEnabled()) << "read-only key";
    EXPECT_TRUE(control<QCheckBox>(u"chk_scambia_destinatari"_s)->isEnabled()) << "written under another key";
}

TEST_F(SetupDialog, ConfirmWritesEveryTypeToItsFile) {
    control<QCheckBox>(u"chk_pw"_s)->setChecked(true);
    control<QSpinBox>(u"trackbar_skill"_s)->setValue(4);
    control<QDoubleSpinBox>(u"num_costo_orario"_s)->setValue(33.5);
    QLineEdit* currency = control<QLineEdit>(u"edt_valuta_secondaria"_s);
    currency->clear();
    QTest::keyClicks(currency, u"Dollari USA"_s);
    control<QLineEdit>(u"edt_nome_banca1"_s)->setText(u"Banca dell'Adriatico"_s);
    control<QDoubleSpinBox>(u"num_idle_time"_s)->setValue(120);
    control<QLineEdit>(u"lbl_password"_s)->setText(u"segreta"_s);
    control<QLineEdit>(u"riga1"_s)->setText(u"Rossi & Figli S.n.c."_s);
    control<QCheckBox>(u"chk_scambia_destinatari"_s)->setChecked(true);
    click(u"btn_conferma_setup"_s);

    const IniFile main = file(u"zelvarin.ini"_s);
    EXPECT_EQ(main.value(u"System"_s, u"Richiesta Password"_s), u"1"_s);
    EXPECT_EQ(main.value(u"System"_s, u"User skill"_s), u"4"_s);
    EXPECT_EQ(main.value(u"Magazzino"_s, u"Costo orario"_s), u"33.5"_s);
    EXPECT_EQ(main.value(u"Magazzino"_s, u"Valuta secondaria"_s), u"Dollari USA"_s);
    EXPECT_EQ(main.value(u"Utente"_s, u"riga 1"_s), u"Rossi & Figli S.n.c."_s);
    EXPECT_EQ(main.value(u"Fatturazione"_s, u"Scambia campi destinazione"_s), u"1"_s);
    EXPECT_NE(main.value(u"System"_s, u"Password"_s), u"segreta"_s);
    EXPECT_EQ(file(u"zel_banca.ini"_s).value(u"Banca"_s, u"Nome Banca 1"_s), u"Banca dell'Adriatico"_s);
    EXPECT_EQ(file(u"setup_avanzato.ini"_s).value(u"Screen Saver"_s, u"idle time"_s), u"120"_s);
    EXPECT_TRUE(ctx.settings->flag(u"System", u"Richiesta Password")) << "the running program has the new value";

    Settings reread(base.path());
    reread.load();
    EXPECT_EQ(reread.text(u"System", u"Password"), u"segreta"_s);
    EXPECT_EQ(reread.integer(u"System", u"User skill"), 4);
}

TEST_F(SetupDialog, CancelLeavesFilesAndLiveValuesAlone) {
    const QByteArray before = base.read(u"zelvarin.ini"_s);
    control<QCheckBox>(u"chk_pw"_s)->setChecked(true);
    click(u"btn_annulla"_s);
    EXPECT_EQ(base.read(u"zelvarin.ini"_s), before);
    EXPECT_FALSE(ctx.settings->flag(u"System", u"Richiesta Password"));
    dialog->FormShow();
    EXPECT_FALSE(control<QCheckBox>(u"chk_pw"_s)->isChecked()) << "shown again from the live values";
}

TEST_F(SetupDialog, YearSwitchMovesThePathFieldsUntilConfirmed) {
    pinDate(QDate(2027, 1, 2));
    ASSERT_EQ(runStartup(), 0);
    open();
    const QByteArray before = base.read(u"zelvarin.ini"_s);
    click(u"btn_aggiorna_anno"_s);
    EXPECT_EQ(control<QLineEdit>(u"edt_ddt"_s)->text(), data(u"ddt27.db"_s));
    EXPECT_EQ(control<QLineEdit>(u"edt_fatture_proforma_detail"_s)->text(), data(u"fatt_proforma_dett27.db"_s));
    EXPECT_EQ(control<QLineEdit>(u"edt_prima_nota"_s)->text(), data(u"prima_nota26.db"_s));
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_EQ(Dialogs::instance().shown().first().text, yearSwitchMessage());
    EXPECT_EQ(base.read(u"zelvarin.ini"_s), before);
    click(u"btn_conferma_setup"_s);
    EXPECT_EQ(file(u"zelvarin.ini"_s).value(u"Path"_s, u"Archivio DDT Master"_s), u"Dati/ddt27.db"_s) << "inside the base, relative";
}

TEST_F(SetupDialog, RenumberButtonRewritesTheChosenFile) {
    Probe::exec(data(u"scad.db"_s), u"INSERT INTO scad (DES, ID) VALUES ('a', 9), ('b', 9), ('c', NULL)"_s);
    QTest::keyClicks(control<QLineEdit>(u"edt_file_ricostruzione"_s), data(u"scad.db"_s));
    click(u"btn_ricostruzione"_s);
    const auto rows = Probe::rows(data(u"scad.db"_s), u"SELECT ID FROM scad ORDER BY rowid"_s);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2][0].toLongLong(), 3);
    EXPECT_EQ(control<QProgressBar>(u"ProgressBar_ricostruzione"_s)->value(), 3);
    control<QLineEdit>(u"edt_file_ricostruzione"_s)->setText(data(u"manca.db"_s));
    click(u"btn_ricostruzione"_s);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.startsWith(u"Archivio non trovato"_s));
}

TEST_F(SetupDialog, LookupGridSavesEachChangeAndRefusesTooLongText) {
    ASSERT_TRUE(dialog->showPage(u"Gruppi"_s));
    LookupTablePage* page = dialog->lookupPage(u"gruppi"_s);
    QTableWidget* grid = page->grid();
    click(u"btn_aggiungi_gruppi"_s);
    click(u"btn_aggiungi_gruppi"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(Probe::count(data(u"gruppi.db"_s)), 2);
    grid->item(0, 1)->setText(u"FER"_s);
    grid->item(0, 2)->setText(u"Ferramenta d'Agostino & C."_s);
    grid->item(1, 1)->setText(u"TROPPO LUNGO"_s);  // cod is 10 characters
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"10"_s));
    auto rows = Probe::rows(data(u"gruppi.db"_s), u"SELECT ID, cod, des FROM gruppi ORDER BY rowid"_s);
    EXPECT_EQ(rows[0], (QVariantList{1LL, u"FER"_s, u"Ferramenta d'Agostino & C."_s}));
    EXPECT_TRUE(rows[1][1].isNull());
    grid->selectRow(0);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_elimina_gruppi"_s);
    rows = Probe::rows(data(u"gruppi.db"_s), u"SELECT ID FROM gruppi"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toLongLong(), 2);
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(SetupDialog, ConfirmKeepsTheDecimalsOfNumbersAndOneConaiBoxServesBothKeys) {
    IniFile ini = file(u"zelvarin.ini"_s);
    ini.setValue(u"Magazzino"_s, u"Costo orario"_s, u"12,125"_s);
    ini.setValue(u"Fatturazione"_s, u"Stampa contributo CONAI"_s, u"0"_s);
    ini.setValue(u"Preventivi"_s, u"Stampa contributo CONAI"_s, u"1"_s);
    ASSERT_TRUE(ini.save());
    open();
    EXPECT_EQ(dialog->findChildren<QCheckBox*>(u"chk_vis_conai"_s).size(), 1);
    EXPECT_TRUE(control<QCheckBox>(u"chk_vis_conai"_s)->isChecked()) << "the key read last";
    click(u"btn_conferma_setup"_s);
    const IniFile main = file(u"zelvarin.ini"_s);
    EXPECT_EQ(main.value(u"Magazzino"_s, u"Costo orario"_s), u"12.125"_s);
    EXPECT_EQ(main.value(u"Fatturazione"_s, u"Stampa contributo CONAI"_s), u"1"_s);
    EXPECT_EQ(main.value(u"Preventivi"_s, u"Stampa contributo CONAI"_s), u"1"_s);

    control<QCheckBox>(u"chk_vis_conai"_s)->setChecked(false);
    click(u"btn_conferma_setup"_s);
    const IniFile again = file(u"zelvarin.ini"_s);
    EXPECT_EQ(again.value(u"Fatturazione"_s, u"Stampa contributo CONAI"_s), u"0"_s);
    EXPECT_EQ(again.value(u"Preventivi"_s, u"Stampa contributo CONAI"_s), u"0"_s);
    EXPECT_FALSE(ctx.settings->flag(u"Preventivi", u"Stampa contributo CONAI"));
}

TEST_F(SetupDialog, ARenumberingWhoseLastWriteFailsLeavesTheArchiveAndSaysSo) {
    Probe::exec(data(u"scad.db"_s), u"INSERT INTO scad (DES, ID) VALUES ('a', 9), ('b', 9), ('c', 9)"_s);
    Probe::exec(data(u"scad.db"_s), u"CREATE TRIGGER stop_last BEFORE UPDATE ON scad WHEN NEW.ID = 3 "
                                    "BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"_s);
    const QString before = Probe::dump(data(u"scad.db"_s));
    QTest::keyClicks(control<QLineEdit>(u"edt_file_ricostruzione"_s), data(u"scad.db"_s));
    click(u"btn_ricostruzione"_s);
    EXPECT_EQ(Probe::dump(data(u"scad.db"_s)), before);
    ASSERT_EQ(Dialogs::instance().shown().size(), 1);
    EXPECT_TRUE(Dialogs::instance().shown().first().text.contains(u"scrittura rifiutata"_s))
        << qPrintable(Dialogs::instance().shown().first().text);
}

TEST_F(SetupDialog, EInvoicePageShowsTheDefaultsAndRefusesEachWrongValueWritingNothing) {
    ASSERT_TRUE(dialog->showPage(u"Fattura elettronica"_s));
    EXPECT_EQ(control<QComboBox>(u"cmb_fpa_regime"_s)->currentData().toString(), u"RF01"_s);
    EXPECT_EQ(control<QComboBox>(u"cmb_fpa_regime"_s)->count(), 19);
    EXPECT_EQ(control<QLineEdit>(u"edt_fpa_nazione"_s)->text(), u"IT"_s);
    EXPECT_EQ(control<QLineEdit>(u"edt_fpa_cartella"_s)->text(), base.file(u"FatturaPA"_s));
    EXPECT_EQ(control<QSpinBox>(u"num_fpa_progressivo"_s)->value(), 1);

    struct Case {
        const char16_t* control;
        QString text;
        QString said;
    } cases[] = {
        {u"edt_fpa_piva", u"1234567890"_s, u"La partita IVA deve avere 11 cifre, l'ultima di controllo: \"1234567890\" non è valida."_s},
        {u"edt_fpa_piva", u"12345678901"_s, u"La partita IVA deve avere 11 cifre, l'ultima di controllo: \"12345678901\" non è valida."_s},
        {u"edt_fpa_cap", u"2010"_s, u"Il CAP deve avere 5 cifre: \"2010\" non è valido."_s},
        {u"edt_fpa_cap", u"20A00"_s, u"Il CAP deve avere 5 cifre: \"20A00\" non è valido."_s},
        {u"edt_fpa_provincia", u"MIL"_s, u"La provincia è la sigla di 2 lettere: \"MIL\" non è valida."_s},
        {u"edt_fpa_provincia", u"M1"_s, u"La provincia è la sigla di 2 lettere: \"M1\" non è valida."_s},
        {u"edt_fpa_iban", u"IT60X054281110100000012345"_s, u"L'IBAN \"IT60X054281110100000012345\" non è valido."_s},
        {u"edt_fpa_iban", u"IT61 X054 2811 1010 0000 0123 456"_s, u"L'IBAN \"IT61X0542811101000000123456\" non è valido."_s},
        {u"edt_fpa_cf", u"RSSMRA80A01H501X"_s, u"Il codice fiscale \"RSSMRA80A01H501X\" non è valido."_s},
    };
    const QByteArray before = base.read(u"zelvarin.ini"_s);
    for (const Case& c : cases) {
        QLineEdit* edit = control<QLineEdit>(QString::fromUtf16(c.control));
        const QString good = edit->text();
        edit->clear();
        QTest::keyClicks(edit, c.text);
        Dialogs::instance().reset();
        click(u"btn_conferma_setup"_s);
        EXPECT_EQ(Dialogs::instance().shownTexts(),
                  QStringList{u"Dati della fattura elettronica non validi, la configurazione non è stata salvata:\r\n"_s +
                              c.said});
        EXPECT_EQ(base.read(u"zelvarin.ini"_s), before) << qPrintable(c.text);
        EXPECT_EQ(ctx.settings->text(u"FatturaPA", u"CAP"), QString());
        edit->setText(good);
    }
    control<QSpinBox>(u"num_fpa_progressivo"_s)->setValue(0);
    Dialogs::instance().reset();
    click(u"btn_conferma_setup"_s);
    EXPECT_EQ(Dialogs::instance().shownTexts(),
              QStringList{u"Dati della fattura elettronica non validi, la configurazione non è stata salvata:\r\n"
                          u"Il progressivo dei file deve essere almeno 1."_s});
    EXPECT_EQ(base.read(u"zelvarin.ini"_s), before);
}

TEST_F(SetupDialog, ARegimeOutsideTheListMustBeChosenAgain) {
    IniFile ini(base.file(u"zelvarin.ini"_s));
    ASSERT_TRUE(ini.load());
    ini.setValue(u"FatturaPA"_s, u"Regime fiscale"_s, u"RF99"_s);
    ASSERT_TRUE(ini.save());
    open();
    QComboBox* regime = control<QComboBox>(u"cmb_fpa_regime"_s);
    EXPECT_EQ(regime->currentIndex(), -1);
    const QByteArray before = base.read(u"zelvarin.ini"_s);
    click(u"btn_conferma_setup"_s);
    EXPECT_EQ(Dialogs::instance().shownTexts(),
              QStringList{u"Dati della fattura elettronica non validi, la configurazione non è stata salvata:\r\n"
                          u"Scegliere il regime fiscale dall'elenco."_s});
    EXPECT_EQ(base.read(u"zelvarin.ini"_s), before);
    regime->setCurrentIndex(regime->findData(u"RF02"_s));
    Dialogs::instance().reset();
    click(u"btn_conferma_setup"_s);
    EXPECT_TRUE(Dialogs::instance().shownTexts().isEmpty());
    EXPECT_EQ(file(u"zelvarin.ini"_s).value(u"FatturaPA"_s, u"Regime fiscale"_s), u"RF02"_s);
}

TEST_F(SetupDialog, EInvoicePageWritesTheCompanyDataTidiedUp) {
    const QList<std::pair<QString, QString>> typed = {
        {u"edt_fpa_denominazione"_s, u"Rossi & Figli S.n.c."_s}, {u"edt_fpa_piva"_s, u"12345678903"_s},
        {u"edt_fpa_cf"_s, u"12345678903"_s},                     {u"edt_fpa_indirizzo"_s, u"Via dell'Industria"_s},
        {u"edt_fpa_civico"_s, u"12/B"_s},                        {u"edt_fpa_cap"_s, u"20121"_s},
        {u"edt_fpa_comune"_s, u"Milano"_s},                      {u"edt_fpa_provincia"_s, u"mi"_s},
        {u"edt_fpa_iban"_s, u"it60 x054 2811 1010 0000 0123 456"_s},
    };
    for (const auto& [name, text] : typed) {
        QLineEdit* edit = control<QLineEdit>(name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QComboBox* regime = control<QComboBox>(u"cmb_fpa_regime"_s);
    regime->setCurrentIndex(regime->findData(u"RF19"_s));
    control<QSpinBox>(u"num_fpa_progressivo"_s)->setValue(42);
    click(u"btn_conferma_setup"_s);
    EXPECT_TRUE(Dialogs::instance().shownTexts().isEmpty()) << qPrintable(Dialogs::instance().shownTexts().join(u'\n'));

    const IniFile main = file(u"zelvarin.ini"_s);
    const QList<std::pair<QString, QString>> written = {
        {u"Denominazione"_s, u"Rossi & Figli S.n.c."_s}, {u"Partita IVA"_s, u"12345678903"_s},
        {u"Codice fiscale"_s, u"12345678903"_s},        {u"Regime fiscale"_s, u"RF19"_s},
        {u"Indirizzo"_s, u"Via dell'Industria"_s},      {u"Numero civico"_s, u"12/B"_s},
        {u"CAP"_s, u"20121"_s},                         {u"Comune"_s, u"Milano"_s},
        {u"Provincia"_s, u"MI"_s},                      {u"Nazione"_s, u"IT"_s},
        {u"IBAN"_s, u"IT60X0542811101000000123456"_s},  {u"Cartella"_s, u"FatturaPA"_s},
        {u"Progressivo"_s, u"42"_s},                    {u"Id trasmittente"_s, QString()},
    };
    for (const auto& [key, value] : written) {
        EXPECT_EQ(main.value(u"FatturaPA"_s, key, u"?"_s), value) << qPrintable(key);
        EXPECT_EQ(ctx.settings->value(u"FatturaPA", key).toString(), key == u"Cartella" ? base.file(value) : value)
            << qPrintable(key);
    }
}

TEST_F(SetupDialog, NaturePageAddsChangesAndDeletesOneTitleAtATime) {
    ASSERT_TRUE(dialog->showPage(u"Nature IVA"_s));
    const QString file = data(u"nature_iva.db"_s);
    dialog->show();  // laid out, so that the buttons can be clicked
    ASSERT_TRUE(dialog->naturePage()->isEnabled()) << qPrintable(dialog->naturePage()->toolTip());
    QComboBox* natura = control<QComboBox>(u"cmb_natura"_s);
    EXPECT_EQ(natura->count(), 21);
    for (const QString& gone : {u"N2"_s, u"N3"_s, u"N6"_s}) EXPECT_EQ(natura->findData(gone), -1) << qPrintable(gone);
    QLineEdit* title = control<QLineEdit>(u"edt_natura_titolo"_s);
    QLineEdit* reference = control<QLineEdit>(u"edt_natura_riferimento"_s);
    const auto fill = [&](const QString& t, const QString& code, const QString& ref) {
        title->clear();
        QTest::keyClicks(title, t);
        natura->setCurrentIndex(natura->findData(code));
        reference->clear();
        QTest::keyClicks(reference, ref);
    };
    const auto rows = [&] {
        return Probe::rows(file, u"SELECT rowid, titolo, natura, riferimento FROM nature_iva ORDER BY rowid"_s);
    };

    struct Refused {
        QString title, code, ref, said;
    } refused[] = {
        {u""_s, u"N1"_s, u"Art. 15 DPR 633/72"_s, u"Indicare il titolo di esenzione."_s},
        {u"Esente art. 10"_s, u""_s, u"Art. 10 DPR 633/72"_s, u"Scegliere la natura dall'elenco."_s},
        {u"Esente art. 10"_s, u"N4"_s, u""_s, u"Indicare il riferimento normativo."_s},
    };
    for (const Refused& r : refused) {
        Dialogs::instance().reset();
        fill(r.title, r.code, r.ref);
        click(u"btn_natura_aggiungi"_s);
        EXPECT_EQ(Dialogs::instance().shownTexts(), QStringList{r.said});
        EXPECT_TRUE(rows().isEmpty());
    }

    fill(u"Esente art. 10"_s, u"N4"_s, u"Art. 10 DPR 633/72"_s);
    click(u"btn_natura_aggiungi"_s);
    fill(u"Fuori campo art. 15"_s, u"N1"_s, u"Art. 15 DPR 633/72"_s);
    click(u"btn_natura_aggiungi"_s);
    Dialogs::instance().reset();
    fill(u"  esente  ART. 10 "_s, u"N2.2"_s, u"Altro"_s);
    click(u"btn_natura_aggiungi"_s);
    EXPECT_EQ(Dialogs::instance().shownTexts(), QStringList{u"Il titolo \"esente ART. 10\" ha già una natura."_s});
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, u"Esente art. 10"_s, u"N4"_s, u"Art. 10 DPR 633/72"_s},
                                           {2, u"Fuori campo art. 15"_s, u"N1"_s, u"Art. 15 DPR 633/72"_s}}));

    QTableWidget* grid = control<QTableWidget>(u"grid_nature_iva"_s);
    ASSERT_EQ(grid->rowCount(), 2);
    grid->selectRow(0);
    EXPECT_EQ(title->text(), u"Esente art. 10"_s);
    EXPECT_EQ(natura->currentData().toString(), u"N4"_s);
    EXPECT_EQ(reference->text(), u"Art. 10 DPR 633/72"_s);
    fill(u"Non imponibile art. 8"_s, u"N3.1"_s, u"Art. 8 c.1 lett. a DPR 633/72"_s);
    Dialogs::instance().reset();
    click(u"btn_natura_modifica"_s);
    EXPECT_TRUE(Dialogs::instance().shownTexts().isEmpty()) << qPrintable(Dialogs::instance().shownTexts().join(u'\n'));
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, u"Non imponibile art. 8"_s, u"N3.1"_s, u"Art. 8 c.1 lett. a DPR 633/72"_s},
                                           {2, u"Fuori campo art. 15"_s, u"N1"_s, u"Art. 15 DPR 633/72"_s}}));

    grid->selectRow(0);  // ordered by title: "Fuori campo" first
    EXPECT_EQ(title->text(), u"Fuori campo art. 15"_s);
    Dialogs::instance().queueAnswer(DlgButton::No);
    click(u"btn_natura_elimina"_s);
    EXPECT_EQ(rows().size(), 2);
    grid->selectRow(0);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_natura_elimina"_s);
    EXPECT_EQ(rows(), (QList<QVariantList>{{1, u"Non imponibile art. 8"_s, u"N3.1"_s, u"Art. 8 c.1 lett. a DPR 633/72"_s}}));
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(SetupDialog, ANatureWriteThatFailsLeavesTheArchiveAndSaysSo) {
    const QString file = data(u"nature_iva.db"_s);
    Probe::exec(file, u"INSERT INTO nature_iva VALUES ('Esente art. 10', 'N4', 'Art. 10 DPR 633/72')"_s);
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
        Probe::exec(file, u"CREATE TRIGGER stop_%1 BEFORE %1 ON nature_iva BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s
                              .arg(QLatin1String(when)));
    open();
    ASSERT_TRUE(dialog->showPage(u"Nature IVA"_s));
    dialog->show();
    const QString before = Probe::dump(file);
    QTableWidget* grid = control<QTableWidget>(u"grid_nature_iva"_s);
    QComboBox* natura = control<QComboBox>(u"cmb_natura"_s);
    for (const char* button : {"btn_natura_aggiungi", "btn_natura_modifica", "btn_natura_elimina"}) {
        grid->selectRow(0);
        control<QLineEdit>(u"edt_natura_titolo"_s)->setText(u"Esente art. 10 bis"_s);
        natura->setCurrentIndex(natura->findData(u"N4"_s));
        Dialogs::instance().reset();
        Dialogs::instance().queueAnswer(DlgButton::Yes);
        click(QLatin1String(button));
        EXPECT_EQ(Probe::dump(file), before) << button;
        const QStringList said = Dialogs::instance().shownTexts();
        ASSERT_FALSE(said.isEmpty()) << button;
        EXPECT_TRUE(said.last().startsWith(u"La natura non è stata salvata:\r\n"_s)) << qPrintable(said.last());
        EXPECT_TRUE(said.last().contains(u"disco pieno"_s)) << qPrintable(said.last());
        EXPECT_EQ(grid->rowCount(), 1);
    }
}
