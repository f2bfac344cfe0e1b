#pragma once

#include <QWidget>
#include <functional>

#include "invoices/InvoiceRegistration.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zel {

class DateEdit;
class Settings;
class Store;

// The foot of an invoice window: expenses, discount and exemption, the VAT and the totals,
// payment, term and bank, the due dates with their instalments, the notes. The fields keep
// the names the windows always had, so findChild on the window reaches them.
class InvoiceFooterPanel : public QWidget {
    Q_OBJECT
public:
    // How a proposed instalment is written in its field.
    enum class InstalmentText { Grouped, Plain };

    InvoiceFooterPanel(const Settings& settings, InstalmentText text, QWidget* parent);

    static QStringList paymentMethods();

    // The figures of the totals, rates' labels included.
    void showTotals(const DocumentTotals& t);
    // Due dates and instalments proposed from the term, the shift and the total.
    void recalcDueDates(const Money& total, const QDate& date);
    // The "+N" days chosen.
    int shiftDays() const;

    void clearExpenses();
    void clearTotals();
    void clearDueDates();
    void setNotes(const QStringList& notes);
    // The exemption titles of the Natura table offered while "Articolo esenzione" is typed;
    // a table that cannot be read offers none (the title can still be typed).
    void offerExemptionTitles(Store& store);

    // The due dates typed, with their instalments read by amount (field, 0-based index).
    void readDueDates(QList<QDate>& dates, QList<Money>& instalments, bool (&printDate)[4],
                      const std::function<Money(QLineEdit*, int)>& amount) const;
    // Payment, term, bank, notes, due dates and "Pagato" as typed.
    void fillFooter(InvoiceFooter& f) const;

    QLineEdit* ed_spese_imp = nullptr;
    QLineEdit* ed_spese_esiva = nullptr;
    QLineEdit* ed_lavoraz = nullptr;
    QLineEdit* ed_sconto = nullptr;
    QLineEdit* edt_art_esenzione = nullptr;
    QLineEdit* edt_tot = nullptr;
    QLineEdit* imp_netto = nullptr;
    QLineEdit* edt_iva[3] = {};
    QLabel* lbl_iva[3] = {};
    QLineEdit* edt_iva_tot = nullptr;
    QLineEdit* tot_fatt = nullptr;
    QComboBox* cmb_tipo_pagam = nullptr;
    QComboBox* cmb_scadenza = nullptr;
    QRadioButton* rb_shift[4] = {};
    DateEdit* edt_scad[4] = {};
    QLineEdit* edt_imp_scad[4] = {};
    QCheckBox* chk_scad[4] = {};
    QCheckBox* chk_pagato = nullptr;
    QLineEdit* edt_banca = nullptr;
    QLineEdit* edt_note[3] = {};

Q_SIGNALS:
    // Expenses, discount or exemption typed: the totals change.
    void expensesEdited();
    // Term or shift chosen: the due dates change.
    void termsChanged();

private:
    const Settings& m_settings;
    InstalmentText m_text;
};

}  // namespace zel
