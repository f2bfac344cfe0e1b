#include <gtest/gtest.h>

#include <QComboBox>

#include "tests/invoices/CreditNoteFixture.h"

using namespace zel;
using namespace zel::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Proforma 1 of C1 of 05/12/2026, the day of invoice 1 of C1: an article 3 × 12,40 at 22 %, a free text line
// 1 × 50,00 at 10 % and a service 1 × 100,00 at 4 %; expenses 10,00 taxable, 2,00 exempt.
class ProformaWindow : public CreditNoteFixture {
protected:
    void SetUp() override {
        CreditNoteFixture::SetUp();
        Probe::exec(proformaHeader(),
                    u"INSERT INTO fatt_proforma26 (id, fattura, cod_cli, data, tipodoc, pagam, scadpag, banca, "
                    u"spese, speseesiva, sconto_perc, note, imp_tot, iva_tot, tot_fatt) VALUES (1, 1, 'C1', "
                    u"'2026-12-05', 'Fattura proforma', 'Bonifico 30 GG F.M.', '30 GG F.M.', 'Banca Uno', "
                    u"10, 2, 0, 'Consegna entro Natale', 197.2, 19.38, 218.58)"_s);
        Probe::exec(proformaLines(),
                    u"INSERT INTO fatt_proforma_dett26 (id, fattura, cod_cli, data, cod, des, unitamis, quant, "
                    u"prezzo, sconto, prezzonett, prezzotot, perc_iva) VALUES "
                    u"(1, 1, 'C1', '2026-12-01', 'A1', 'Viti inox', 'Pz', 3, 12.4, 0, 12.4, 37.2, 22), "
                    u"(2, 1, 'C1', '2026-12-01', '', 'Montaggio in cantiere', '', 1, 50, 0, 50, 50, 10), "
                    u"(3, 1, 'C1', '2026-12-01', '', 'Progetto', '', 1, 100, 0, 100, 100, 4)"_s);
    }
    QString proformaHeader() const { return seed->file(u"fatt_proforma26.db"_s); }
    QString proformaLines() const { return seed->file(u"fatt_proforma_dett26.db"_s); }
    void chooseProforma() {
        auto* kind = w<QComboBox>(u"cmb_tipo_archivio"_s);
        kind->setCurrentIndex(1);
        Q_EMIT kind->activated(1);
    }
    QString everything() {
        return fiscalSnapshot() + Probe::dump(proformaHeader()) + Probe::dump(proformaLines()) +
               Probe::dump(seed->deadlines());
    }
};

TEST_F(ProformaWindow, TheBrowserShowsTheProformaArchiveWhenChosen) {
    open();
    EXPECT_EQ(listed(InvoiceListModel::Numero), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_FALSE(w<QPushButton>(u"btn_trasforma_fattura"_s)->isEnabled());
    chooseProforma();
    EXPECT_TRUE(window->proformaShown());
    EXPECT_EQ(listed(InvoiceListModel::Numero), (QStringList{u"1"_s}));
    EXPECT_EQ(listed(InvoiceListModel::Tipo), (QStringList{u"Fattura proforma"_s}));
    EXPECT_EQ(listed(InvoiceListModel::Totale), (QStringList{u"218,58"_s}));
    EXPECT_TRUE(w<QPushButton>(u"btn_trasforma_fattura"_s)->isEnabled());
    EXPECT_FALSE(w<QPushButton>(u"btn_nota_credito"_s)->isEnabled());
    auto* kind = w<QComboBox>(u"cmb_tipo_archivio"_s);
    kind->setCurrentIndex(0);
    Q_EMIT kind->activated(0);
    EXPECT_EQ(listed(InvoiceListModel::Numero), (QStringList{u"1"_s, u"2"_s}));
}

TEST_F(ProformaWindow, TrasformaInFatturaMakesTheNextInvoiceOfTodayWithTheSameLines) {
    open();
    chooseProforma();
    selectNumber(1);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    Dialogs::instance().queueAnswer(DlgButton::No);  // no deadlines
    click(u"btn_trasforma_fattura"_s);
    EXPECT_TRUE(shown(u"Trasformare la fattura proforma n. 1 nella fattura n. 3 del 11/12/2026?"_s))
        << allShown().toStdString();
    ASSERT_TRUE(shown(u"La fattura proforma n. 1 è diventata la fattura n. 3 del 11/12/2026, totale € 218,58."_s))
        << allShown().toStdString();

    // 22 %: 37,20 + 10,00 expenses → 10,38; 10 %: 5,00; 4 %: 4,00.
    const auto head = Probe::rows(seed->header(),
                                  u"SELECT tipodoc, cod_cli, data, imp_tot, iva4, iva9, iva19, iva_tot, tot_fatt, "
                                  u"spese, speseesiva, pagam, banca, note, cscadpag1 FROM fatture26 WHERE fattura = 3"_s);
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0], (QVariantList{u"Fattura"_s, u"C1"_s, u"2026-12-11"_s, 197.2, 4.0, 5.0, 10.38, 19.38, 218.58,
                                     10.0, 2.0, u"Bonifico 30 GG F.M."_s, u"Banca Uno"_s,
                                     u"Consegna entro Natale"_s, u"2027-01-31"_s}));
    const auto lines = Probe::rows(seed->lines(),
                                   u"SELECT cod, des, quant, prezzonett, perc_iva, data FROM dett_fatture26 "
                                   u"WHERE fattura = 3 ORDER BY rowid"_s);
    EXPECT_EQ(lines, (QList<QVariantList>{{u"A1"_s, u"Viti inox"_s, 3.0, 12.4, 22.0, u"2026-12-11"_s},
                                          {u""_s, u"Montaggio in cantiere"_s, 1.0, 50.0, 10.0, u"2026-12-11"_s},
                                          {u""_s, u"Progetto"_s, 1.0, 100.0, 4.0, u"2026-12-11"_s}}));
    // No deadlines are written; the proforma stays, marked with its invoice.
    EXPECT_EQ(Probe::rows(seed->deadlines(), u"SELECT COUNT(*) FROM scad WHERE fattura = 3"_s)[0][0].toInt(), 0);
    EXPECT_EQ(Probe::rows(proformaHeader(), u"SELECT fatt_rif, data_rif FROM fatt_proforma26"_s)[0],
              (QVariantList{3, u"2026-12-11"_s}));

    // A second time is refused and writes nothing.
    const QString before = everything();
    Dialogs::instance().reset();
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_trasforma_fattura"_s);
    EXPECT_TRUE(shown(u"La fattura proforma n. 1 è già stata trasformata nella fattura n. 3 del 11/12/2026."_s))
        << allShown().toStdString();
    EXPECT_EQ(everything(), before);
}

TEST_F(ProformaWindow, TheNewInvoicesDeadlinesFollowTheProformasTermFromToday) {
    open();
    chooseProforma();
    selectNumber(1);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_trasforma_fattura"_s);
    EXPECT_TRUE(shown(u"Inserire le scadenze della nuova fattura nello scadenzario?"_s));
    ASSERT_TRUE(shown(u"Scadenze registrate: 1."_s)) << allShown().toStdString();
    EXPECT_EQ(Probe::rows(seed->deadlines(),
                          u"SELECT data, cod, des, avere, dare, data_fatt, pagato FROM scad WHERE fattura = 3"_s),
              (QList<QVariantList>{{u"2027-01-31"_s, u"Bonifico"_s, u"Fattura N° 3 del 11/12/2026"_s, 218.58, 0.0,
                                    u"2026-12-11"_s, u"N"_s}}));

    // A proforma without a term that gives dates cannot have deadlines: nothing is written.
    Probe::exec(proformaHeader(), u"INSERT INTO fatt_proforma26 (fattura, cod_cli, data, tipodoc, scadpag) "
                                  u"VALUES (2, 'C2', '2026-12-06', 'Fattura proforma', 'a vista')"_s);
    Probe::exec(proformaLines(), u"INSERT INTO fatt_proforma_dett26 (fattura, cod_cli, des, quant, prezzonett, "
                                 u"perc_iva) VALUES (2, 'C2', 'Consulenza', 1, 80, 22)"_s);
    chooseProforma();
    selectNumber(2);
    const QString before = everything();
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_trasforma_fattura"_s);
    EXPECT_TRUE(shown(u"Termine di pagamento non valido: \"a vista\""_s)) << allShown().toStdString();
    EXPECT_EQ(everything(), before);
}

TEST_F(ProformaWindow, DeletingAProformaLeavesTheDeadlinesOfTheSameNumberedInvoice) {
    open();
    chooseProforma();
    selectNumber(1);
    const QString deadlines = Probe::dump(seed->deadlines());
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_elimina_fattura"_s);
    EXPECT_TRUE(shown(u"La fattura n. 1 è stata eliminata con 3 righe e 0 scadenze."_s)) << allShown().toStdString();
    EXPECT_EQ(Probe::count(proformaHeader()), 0);
    EXPECT_EQ(Probe::dump(seed->deadlines()), deadlines);
    EXPECT_EQ(Probe::rows(seed->deadlines(), u"SELECT COUNT(*) FROM scad WHERE fattura = 1"_s)[0][0].toInt(), 4);
}

TEST_F(ProformaWindow, ALineAtARateNotConfiguredIsRefusedNamingIt) {
    Probe::exec(proformaLines(), u"UPDATE fatt_proforma_dett26 SET perc_iva = 20 WHERE id = 2"_s);
    open();
    chooseProforma();
    selectNumber(1);
    const QString before = everything();
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    click(u"btn_trasforma_fattura"_s);
    EXPECT_TRUE(shown(u"L'aliquota IVA 20% della riga 2 (Montaggio in cantiere) non è tra le tre aliquote"_s))
        << allShown().toStdString();
    EXPECT_EQ(everything(), before);
}

TEST_F(ProformaWindow, ANoOrAFailedLastWriteChangesNothing) {
    open();
    chooseProforma();
    selectNumber(1);
    const QString before = everything();
    Dialogs::instance().queueAnswer(DlgButton::No);
    click(u"btn_trasforma_fattura"_s);
    EXPECT_EQ(everything(), before);

    Probe::exec(proformaHeader(), u"CREATE TRIGGER guasto BEFORE UPDATE ON fatt_proforma26 BEGIN "
                                  u"SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    const QString armed = everything();
    Dialogs::instance().queueAnswer(DlgButton::Yes);
    Dialogs::instance().queueAnswer(DlgButton::Yes);  // with its deadlines
    click(u"btn_trasforma_fattura"_s);
    EXPECT_TRUE(shown(u"La fattura proforma n. 1 non è stata trasformata: gli archivi sono rimasti come prima."_s))
        << allShown().toStdString();
    EXPECT_TRUE(shown(u"disco pieno"_s));
    EXPECT_EQ(everything(), armed);
}

}  // namespace
