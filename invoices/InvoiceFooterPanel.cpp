#include "invoices/InvoiceFooterPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "documents/DueDates.h"
#include "invoices/InvoiceWidgets.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "ui/DateEdit.h"

namespace zel {

using invoicewidgets::edit;

QStringList InvoiceFooterPanel::paymentMethods() {
    return {QStringLiteral("Rimessa diretta"),
            QStringLiteral("Bonifico Bancario"),
            QStringLiteral("Ricevuta Bancaria"),
            QStringLiteral("Cambiale"),
            QStringLiteral("Assegno"),
            QStringLiteral("Contanti"),
            QStringLiteral("Fattura quietanzata")};
}

InvoiceFooterPanel::InvoiceFooterPanel(const Settings& settings, InstalmentText text,
                                       QWidget* parent)
    : QWidget(parent), m_settings(settings), m_text(text) {
    setObjectName(QStringLiteral("pnl_piede"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    ed_spese_imp = edit(this, QStringLiteral("ed_spese_imp"));
    ed_spese_esiva = edit(this, QStringLiteral("ed_spese_esiva"));
    ed_lavoraz = edit(this, QStringLiteral("ed_lavoraz"));
    ed_sconto = edit(this, QStringLiteral("ed_sconto"));
    edt_art_esenzione = edit(this, QStringLiteral("edt_art_esenzione"));
    edt_art_esenzione->setMaxLength(30);
    edt_tot = edit(this, QStringLiteral("edt_tot"), true);
    imp_netto = edit(this, QStringLiteral("imp_netto"), true);
    edt_iva_tot = edit(this, QStringLiteral("edt_iva_tot"), true);
    tot_fatt = edit(this, QStringLiteral("tot_fatt"), true);
    int row = 0;
    auto addPair = [&](const QString& label, QWidget* w, int col) {
        g->addWidget(new QLabel(label, this), row, col);
        g->addWidget(w, row, col + 1);
    };
    addPair(QStringLiteral("Imponibile"), edt_tot, 0);
    addPair(QStringLiteral("Spese imponibili"), ed_spese_imp, 2);
    addPair(QStringLiteral("Spese es. IVA"), ed_spese_esiva, 4);
    ++row;
    addPair(QStringLiteral("Spese lavoraz."), ed_lavoraz, 0);
    addPair(QStringLiteral("Sconto fin. %"), ed_sconto, 2);
    addPair(QStringLiteral("Articolo esenzione"), edt_art_esenzione, 4);
    ++row;
    for (int i = 0; i < 3; ++i) {
        edt_iva[i] = edit(this, QStringLiteral("edt_iva%1").arg(i + 1), true);
        lbl_iva[i] = new QLabel(this);
        lbl_iva[i]->setObjectName(QStringLiteral("lbl_iva%1").arg(i + 1));
        g->addWidget(lbl_iva[i], row, 2 * i);
        g->addWidget(edt_iva[i], row, 2 * i + 1);
    }
    ++row;
    addPair(QStringLiteral("Imponibile netto"), imp_netto, 0);
    addPair(QStringLiteral("Totale IVA"), edt_iva_tot, 2);
    addPair(QStringLiteral("Totale documento"), tot_fatt, 4);
    ++row;
    cmb_tipo_pagam = new QComboBox(this);
    cmb_tipo_pagam->setObjectName(QStringLiteral("cmb_tipo_pagam"));
    cmb_tipo_pagam->setEditable(true);
    cmb_tipo_pagam->addItems(paymentMethods());
    cmb_scadenza = new QComboBox(this);
    cmb_scadenza->setObjectName(QStringLiteral("cmb_scadenza"));
    cmb_scadenza->addItems(DueDates::terms());
    addPair(QStringLiteral("Modalità di pagamento"), cmb_tipo_pagam, 0);
    addPair(QStringLiteral("Scadenza"), cmb_scadenza, 2);
    auto* shifts = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        const int days = DueDates::shifts()[i];
        rb_shift[i] = new QRadioButton(QStringLiteral("+%1").arg(days), this);
        rb_shift[i]->setObjectName(QStringLiteral("rb_piu%1").arg(days));
        shifts->addWidget(rb_shift[i]);
    }
    rb_shift[0]->setChecked(true);
    g->addLayout(shifts, row, 4, 1, 2);
    ++row;
    for (int i = 0; i < 4; ++i) {
        edt_scad[i] = new DateEdit(this);
        edt_scad[i]->setObjectName(QStringLiteral("edt_scad%1").arg(i + 1));
        edt_imp_scad[i] = edit(this, QStringLiteral("edt_imp_scad%1").arg(i + 1));
        chk_scad[i] = new QCheckBox(this);
        chk_scad[i]->setObjectName(QStringLiteral("chk_scad%1").arg(i + 1));
        chk_scad[i]->setToolTip(
            QStringLiteral("Selezionare questa casella per stampare la data di scadenza"));
        g->addWidget(chk_scad[i], row + i, 0);
        g->addWidget(edt_scad[i], row + i, 1);
        g->addWidget(edt_imp_scad[i], row + i, 2);
    }
    chk_pagato = new QCheckBox(QStringLiteral("Pagato"), this);
    chk_pagato->setObjectName(QStringLiteral("chk_pagato"));
    edt_banca = edit(this, QStringLiteral("edt_banca"));
    edt_banca->setMaxLength(60);
    g->addWidget(chk_pagato, row, 3);
    g->addWidget(new QLabel(QStringLiteral("Banca di appoggio"), this), row + 1, 3);
    g->addWidget(edt_banca, row + 1, 4, 1, 2);
    row += 4;
    for (int i = 0; i < 3; ++i) {
        edt_note[i] = edit(this, QStringLiteral("edt_note%1").arg(i + 1));
        edt_note[i]->setMaxLength(80);
        g->addWidget(new QLabel(QStringLiteral("Note %1").arg(i + 1), this), row + i, 0);
        g->addWidget(edt_note[i], row + i, 1, 1, 5);
    }

    for (QLineEdit* e : {ed_spese_imp, ed_spese_esiva, ed_lavoraz, ed_sconto, edt_art_esenzione})
        connect(e, &QLineEdit::textChanged, this, &InvoiceFooterPanel::expensesEdited);
    connect(cmb_scadenza, &QComboBox::currentIndexChanged, this, &InvoiceFooterPanel::termsChanged);
    for (QRadioButton* r : rb_shift)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) Q_EMIT termsChanged();
        });
}

void InvoiceFooterPanel::showTotals(const DocumentTotals& t) {
    edt_tot->setText(t.taxableBeforeExpenses().format());
    imp_netto->setText(t.netTaxable().format());
    const auto rates = t.rates().configured();
    for (int i = 0; i < 3; ++i) {
        lbl_iva[i]->setText(QStringLiteral("IVA %1%").arg(rates[i] ? rates[i]->text() : QString()));
        edt_iva[i]->setText(t.vatAt(i).format());
        edt_iva[i]->setEnabled(!t.exempt());
    }
    edt_iva_tot->setText(t.vatTotal().format());
    edt_iva_tot->setEnabled(!t.exempt());
    tot_fatt->setText(t.total().format());
}

int InvoiceFooterPanel::shiftDays() const {
    int shift = 0;
    for (int i = 0; i < 4; ++i)
        if (rb_shift[i]->isChecked()) shift = DueDates::shifts()[i];
    return shift;
}

void InvoiceFooterPanel::recalcDueDates(const Money& total, const QDate& date) {
    const QList<QDate> dates =
        DueDates::dates(cmb_scadenza->currentText(), date, shiftDays()).value_or(QList<QDate>{});
    const QList<Money> parts = DueDates::instalments(total, static_cast<int>(dates.size()));
    const bool defaults[4] = {true, m_settings.flag(u"Fatturazione", u"Attiva scadenza 2"),
                              m_settings.flag(u"Fatturazione", u"Attiva scadenza 3"), true};
    for (int i = 0; i < 4; ++i) {
        const bool used = i < dates.size();
        edt_scad[i]->setDate(used ? dates[i] : QDate());
        QString amount;
        if (used)
            amount = m_text == InstalmentText::Plain ? parts[i].editText() : parts[i].format();
        edt_imp_scad[i]->setText(amount);
        chk_scad[i]->setChecked(used && defaults[i]);
    }
}

void InvoiceFooterPanel::clearExpenses() {
    for (QLineEdit* e : {ed_spese_imp, ed_spese_esiva, ed_lavoraz, ed_sconto, edt_art_esenzione})
        e->clear();
}

void InvoiceFooterPanel::clearTotals() {
    for (QLineEdit* e : {edt_tot, imp_netto, edt_iva_tot, tot_fatt}) e->clear();
}

void InvoiceFooterPanel::clearDueDates() {
    for (int i = 0; i < 4; ++i) {
        edt_scad[i]->setDate(QDate());
        edt_imp_scad[i]->clear();
        chk_scad[i]->setChecked(false);
    }
}

void InvoiceFooterPanel::offerExemptionTitles(Store& store) {
    QStringList titles;
    try {
        const QString path = m_settings.text(u"Path", u"Archivio nature IVA");
        if (store.usable(path))
            store.forEachRow(QStringLiteral("SELECT DISTINCT TRIM(titolo) FROM %1 WHERE "
                                            "TRIM(COALESCE(titolo, '')) <> '' ORDER BY 1")
                                 .arg(store.table(path)),
                             {}, [&](const StoreRow& r) { titles << r.text(0); });
    } catch (const StoreError&) {
        titles.clear();
    }
    delete edt_art_esenzione->completer();  // the window may be shown again
    auto* completer = new QCompleter(titles, edt_art_esenzione);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    edt_art_esenzione->setCompleter(completer);
}

void InvoiceFooterPanel::setNotes(const QStringList& notes) {
    for (int i = 0; i < 3; ++i) edt_note[i]->setText(notes.value(i));
}

void InvoiceFooterPanel::readDueDates(QList<QDate>& dates, QList<Money>& instalments,
                                      bool (&printDate)[4],
                                      const std::function<Money(QLineEdit*, int)>& amount) const {
    for (int i = 0; i < 4; ++i) {
        if (edt_scad[i]->isEmpty()) continue;
        printDate[dates.size()] = chk_scad[i]->isChecked();
        dates << edt_scad[i]->date();
        instalments << amount(edt_imp_scad[i], i);
    }
}

void InvoiceFooterPanel::fillFooter(InvoiceFooter& f) const {
    f.paymentMethod = cmb_tipo_pagam->currentText();
    f.paymentTerm = cmb_scadenza->currentText();
    f.bank = edt_banca->text();
    f.note1 = edt_note[0]->text();
    f.note2 = edt_note[1]->text();
    f.note3 = edt_note[2]->text();
    readDueDates(f.dueDates, f.instalments, f.printDate,
                 [](QLineEdit* e, int) { return Money::parse(e->text()).value_or(Money()); });
    f.paid = chk_pagato->isChecked();
}

}  // namespace zel
