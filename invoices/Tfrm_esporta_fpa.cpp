#include "invoices/Tfrm_esporta_fpa.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "ui/Formats.h"

namespace zel {

Tfrm_esporta_fpa::Tfrm_esporta_fpa(const std::optional<InvoiceKey>& current, const QDate& currentDate,
                                   const QDate& from, const QDate& to, const QString& folder, QWidget* parent)
    : QDialog(parent), m_current(current) {
    setObjectName(QStringLiteral("Tfrm_esporta_fpa"));
    setWindowTitle(QStringLiteral("Esporta fattura elettronica"));
    rb_fpa_corrente = new QRadioButton(
        current ? QStringLiteral("Fattura corrente: n. %1 del %2, cliente %3")
                      .arg(current->number)
                      .arg(fmt::date(currentDate), current->customer)
                : QStringLiteral("Fattura corrente: nessuna fattura scelta"));
    rb_fpa_corrente->setObjectName(QStringLiteral("rb_fpa_corrente"));
    rb_fpa_corrente->setEnabled(current.has_value());
    rb_fpa_periodo = new QRadioButton(QStringLiteral("Tutte le fatture del periodo"));
    rb_fpa_periodo->setObjectName(QStringLiteral("rb_fpa_periodo"));
    (current ? rb_fpa_corrente : rb_fpa_periodo)->setChecked(true);
    edt_fpa_dal = new DateEdit;
    edt_fpa_dal->setObjectName(QStringLiteral("edt_fpa_dal"));
    edt_fpa_dal->setDate(from);
    edt_fpa_al = new DateEdit;
    edt_fpa_al->setObjectName(QStringLiteral("edt_fpa_al"));
    edt_fpa_al->setDate(to);
    edt_fpa_cartella = new QLineEdit(folder);
    edt_fpa_cartella->setObjectName(QStringLiteral("edt_fpa_cartella_uscita"));

    auto* period = new QHBoxLayout;
    period->addWidget(rb_fpa_periodo);
    period->addWidget(edt_fpa_dal);
    period->addWidget(edt_fpa_al);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cartella"), edt_fpa_cartella);

    auto* ok = new QPushButton(QStringLiteral("Esporta"));
    ok->setObjectName(QStringLiteral("btn_fpa_esporta"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annulla"));
    cancel->setObjectName(QStringLiteral("btn_fpa_annulla"));
    connect(ok, &QPushButton::clicked, this, [this] {
        if (btn_fpa_esportaClick()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rb_fpa_corrente);
    layout->addLayout(period);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

bool Tfrm_esporta_fpa::btn_fpa_esportaClick() {
    if (rb_fpa_corrente->isChecked()) return m_current.has_value();
    QString wrong;
    if (edt_fpa_dal->isEmpty() || edt_fpa_al->isEmpty())
        wrong = QStringLiteral("Indicare le date del periodo da esportare.");
    else if (edt_fpa_dal->date() > edt_fpa_al->date())
        wrong = QStringLiteral("La data iniziale è successiva a quella finale.");
    if (wrong.isEmpty()) return true;
    Dialogs::instance().warning(windowTitle(), wrong, this);
    return false;
}

EInvoiceRequest Tfrm_esporta_fpa::request(const InvoiceArchives& archives) const {
    EInvoiceRequest r;
    r.archives = archives;
    if (rb_fpa_corrente->isChecked()) r.invoice = m_current;
    r.from = edt_fpa_dal->date();
    r.to = edt_fpa_al->date();
    r.folder = edt_fpa_cartella->text().trimmed();
    return r;
}

}  // namespace zel
