#include "invoices/CreditNoteDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/Dialogs.h"

namespace zel {

namespace {

constexpr int kDecimals = 6;

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString quantText(double q) {
    QString t = decimal::format(decimal::scaled(q, kDecimals), kDecimals);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u',')) t.chop(1);
    return t;
}

// A typed price in the fewest decimals (2 to 6) that hold it.
std::optional<UnitPrice> typedPrice(const QString& text) {
    const auto units = decimal::parse(text, kDecimals);
    if (!units) return std::nullopt;
    int d = 2;
    while (d < kDecimals && *units % decimal::scale(kDecimals - d) != 0) ++d;
    return UnitPrice(*units / decimal::scale(kDecimals - d), d);
}

QTableWidgetItem* fixed(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

CreditNoteDialog::CreditNoteDialog(const CreditNoteSource& source, qint64 number,
                                   const QString& customerName, QWidget* parent)
    : QDialog(parent), m_source(source) {
    setObjectName(QStringLiteral("CreditNoteDialog"));
    setWindowTitle(title());
    auto* root = new QVBoxLayout(this);
    auto* head = named(new QLabel(this), "lbl_nota");
    head->setText(QStringLiteral("Nota di accredito n. %1 per %2 %3\r\n%4")
                      .arg(number)
                      .arg(source.key.customer, customerName,
                           CreditNote::reference(source.key.number, source.date)));
    root->addWidget(head);

    grid_righe_nota = named(new QTableWidget(static_cast<int>(source.lines.size()), ColumnCount, this),
                            "grid_righe_nota");
    grid_righe_nota->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("U.M."),
         QStringLiteral("Quant. fatturata"), QStringLiteral("Quant. da accreditare"),
         QStringLiteral("Prz. fatturato"), QStringLiteral("Prz.unit."), QStringLiteral("Sc.%"),
         QStringLiteral("IVA"), QStringLiteral("Imponibile")});
    grid_righe_nota->verticalHeader()->hide();
    for (int r = 0; r < source.lines.size(); ++r) {
        const CreditNoteLine& l = source.lines[r];
        auto* choice = fixed(QString());
        choice->setFlags(choice->flags() | Qt::ItemIsUserCheckable);
        choice->setCheckState(l.chosen ? Qt::Checked : Qt::Unchecked);
        grid_righe_nota->setItem(r, Scelta, choice);
        grid_righe_nota->setItem(r, Codice, fixed(l.cod));
        grid_righe_nota->setItem(r, Descrizione, fixed(l.des));
        grid_righe_nota->setItem(r, Um, fixed(l.unitamis));
        grid_righe_nota->setItem(r, Fatturata, fixed(quantText(l.invoiced)));
        grid_righe_nota->setItem(r, Quantita, new QTableWidgetItem(quantText(l.quant)));
        grid_righe_nota->setItem(r, PrezzoFatturato, fixed(l.invoicedPrice.format()));
        grid_righe_nota->setItem(r, Prezzo, new QTableWidgetItem(l.price.format()));
        grid_righe_nota->setItem(r, Sconto, fixed(quantText(l.sconto)));
        grid_righe_nota->setItem(r, Iva, fixed(quantText(l.percIva)));
        grid_righe_nota->setItem(r, Imponibile, fixed(QString()));
    }
    grid_righe_nota->resizeColumnsToContents();
    root->addWidget(grid_righe_nota, 1);

    auto* choose = new QHBoxLayout;
    auto* all = named(new QPushButton(QStringLiteral("Tutte le righe"), this), "btn_tutte");
    auto* none = named(new QPushButton(QStringLiteral("Nessuna riga"), this), "btn_nessuna");
    lbl_totale_nota = named(new QLabel(this), "lbl_totale_nota");
    choose->addWidget(all);
    choose->addWidget(none);
    choose->addStretch();
    choose->addWidget(lbl_totale_nota);
    root->addLayout(choose);

    chk_reso_magazzino = named(
        new QCheckBox(QStringLiteral("Restituisci la merce al magazzino"), this), "chk_reso_magazzino");
    chk_scadenzario =
        named(new QCheckBox(QStringLiteral("Inserisci in scadenzario"), this), "chk_scadenzario");
    root->addWidget(chk_reso_magazzino);
    root->addWidget(chk_scadenzario);

    auto* buttons = new QHBoxLayout;
    auto* confirm = named(new QPushButton(QStringLiteral("Registra nota di accredito"), this),
                          "btn_conferma");
    auto* cancel = named(new QPushButton(QStringLiteral("Annulla"), this), "btn_annulla");
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, [this] { chooseAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { chooseAll(false); });
    connect(confirm, &QPushButton::clicked, this, &CreditNoteDialog::btn_confermaClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_righe_nota, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != Imponibile) refreshTotal();
    });
    refreshTotal();
    resize(1000, 500);
}

QList<CreditNoteLine> CreditNoteDialog::lines() const {
    QList<CreditNoteLine> out = m_source.lines;
    for (int r = 0; r < out.size(); ++r) {
        CreditNoteLine& l = out[r];
        l.chosen = grid_righe_nota->item(r, Scelta)->checkState() == Qt::Checked;
        const auto q = decimal::parse(grid_righe_nota->item(r, Quantita)->text(), kDecimals);
        l.quant = q ? static_cast<double>(*q) / decimal::scale(kDecimals) : -1;
        const auto p = typedPrice(grid_righe_nota->item(r, Prezzo)->text());
        l.price = p ? *p : UnitPrice(-1, 2);
    }
    return out;
}

bool CreditNoteDialog::giveBack() const { return chk_reso_magazzino->isChecked(); }
bool CreditNoteDialog::deadlines() const { return chk_scadenzario->isChecked(); }

void CreditNoteDialog::chooseAll(bool chosen) {
    for (int r = 0; r < grid_righe_nota->rowCount(); ++r)
        grid_righe_nota->item(r, Scelta)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
}

void CreditNoteDialog::refreshTotal() {
    if (!grid_righe_nota || !lbl_totale_nota) return;
    const QList<CreditNoteLine> ls = lines();
    Money sum;
    const QSignalBlocker quiet(grid_righe_nota);
    for (int r = 0; r < ls.size(); ++r) {
        const CreditNoteLine& l = ls[r];
        const bool valid = l.quant >= 0 && l.price.units() >= 0;
        const Money a = valid ? l.amount() : Money();
        grid_righe_nota->item(r, Imponibile)->setText(valid ? a.format() : QString());
        if (l.chosen && valid) sum += a;
    }
    lbl_totale_nota->setText(QStringLiteral("Imponibile della nota € %1").arg(sum.format()));
}

void CreditNoteDialog::btn_confermaClick() {
    if (auto refusal = CreditNote::check(lines())) {
        Dialogs::instance().warning(title(), *refusal, this);
        return;
    }
    accept();
}

}  // namespace zel
