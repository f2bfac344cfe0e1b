#include "quotes/Tfrm_ordine_da_prev.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "documents/VatRates.h"
#include "quotes/QuoteToOrder.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"

namespace zel {

namespace {

const QString kTitle = QStringLiteral("Ordine da preventivo");

QString plain(double v) {
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

Tfrm_ordine_da_prev::Tfrm_ordine_da_prev(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tfrm_ordine_da_prev"));
    setWindowTitle(QStringLiteral("Zelvarin - Ordine da preventivo"));
    auto* v = new QVBoxLayout(this);
    m_quoteLabel = new QLabel;
    m_quoteLabel->setObjectName(QStringLiteral("lbl_preventivo"));
    v->addWidget(m_quoteLabel);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("page_ordine"));
    v->addWidget(m_pages);

    auto* first = new QWidget;
    auto* fv = new QVBoxLayout(first);
    fv->addWidget(new QLabel(QStringLiteral("Seleziona le voci da includere nell'ordine")));
    m_grid = new QTableWidget(0, 6);
    m_grid->setObjectName(QStringLiteral("grid_voci"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                                       QStringLiteral("Quantità"), QStringLiteral("Prezzo netto"),
                                       QStringLiteral("IVA"), QStringLiteral("Importo")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    fv->addWidget(m_grid);
    m_next = new QPushButton(QStringLiteral("Avanti"));
    m_next->setObjectName(QStringLiteral("btn_avanti"));
    connect(m_next, &QPushButton::clicked, this, [this] { btn_avantiClick(); });
    fv->addWidget(m_next);
    m_pages->addWidget(first);

    auto* second = new QWidget;
    auto* sv = new QVBoxLayout(second);
    sv->addWidget(new QLabel(QStringLiteral("Termina l'ordine")));
    auto* form = new QFormLayout;
    m_customer = new QLabel;
    m_customer->setObjectName(QStringLiteral("lbl_cliente"));
    form->addRow(QStringLiteral("Cliente"), m_customer);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edt_num_ord"));
    form->addRow(QStringLiteral("Numero ordine"), m_number);
    m_date = new DateEdit;
    m_date->setObjectName(QStringLiteral("dt_ordine"));
    form->addRow(QStringLiteral("Data ordine"), m_date);
    m_delivery = new DateEdit;
    m_delivery->setObjectName(QStringLiteral("dt_consegna"));
    form->addRow(QStringLiteral("Data di consegna"), m_delivery);
    sv->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("Indietro"));
    back->setObjectName(QStringLiteral("btn_indietro"));
    connect(back, &QPushButton::clicked, this, [this] { btn_indietroClick(); });
    row->addWidget(back);
    m_register = new QPushButton(QStringLiteral("Registra l'ordine"));
    m_register->setObjectName(QStringLiteral("btn_registra"));
    connect(m_register, &QPushButton::clicked, this, [this] { btn_registraClick(); });
    row->addWidget(m_register);
    sv->addLayout(row);
    m_pages->addWidget(second);

    auto* exit = new QPushButton(QStringLiteral("Uscita"));
    exit->setObjectName(QStringLiteral("btn_uscita"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(exit);
}

Tfrm_ordine_da_prev::~Tfrm_ordine_da_prev() = default;

void Tfrm_ordine_da_prev::prepare(qint64 quote) {
    m_quote = quote;
    m_registered = 0;
    m_lines.clear();
    QString customer;
    try {
        QuoteArchive quotes(*m_ctx.store, *m_ctx.settings);
        m_lines = quotes.linesOf(quote);
        const auto h = m_ctx.store->rows(
            QStringLiteral("SELECT COALESCE(cod_cli, ''), COALESCE(nome_cli, '') FROM %1 WHERE "
                           "fattura = ? LIMIT 1")
                .arg(m_ctx.store->table(quotes.archives().header)),
            {quote});
        if (!h.isEmpty())
            customer =
                h[0][0].toString().trimmed() + QStringLiteral(" - ") + h[0][1].toString().trimmed();
        m_number->setText(QString::number(proposeOrderNumber(*m_ctx.store, *m_ctx.settings)));
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    m_quoteLabel->setText(QStringLiteral("Preventivo n° %1").arg(quote));
    m_customer->setText(customer);
    m_grid->setRowCount(static_cast<int>(m_lines.size()));
    for (int i = 0; i < m_lines.size(); ++i) {
        const QuoteLine& l = m_lines[i];
        const QStringList cells = {l.cod,
                                   l.des,
                                   plain(l.quant),
                                   plain(l.prezzonett()),
                                   VatRate::fromDouble(l.percIva).text(),
                                   l.amount().format()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
            m_grid->setItem(i, c, item);
        }
    }
    m_date->setDate(Clock::today());
    m_delivery->setDate(Clock::today());
    m_next->setEnabled(!m_lines.isEmpty());
    m_register->setEnabled(true);
    m_pages->setCurrentIndex(0);
}

void Tfrm_ordine_da_prev::btn_avantiClick() { m_pages->setCurrentIndex(1); }

void Tfrm_ordine_da_prev::btn_indietroClick() { m_pages->setCurrentIndex(0); }

void Tfrm_ordine_da_prev::btn_registraClick() {
    QuoteOrderRequest r;
    r.quote = m_quote;
    bool ok = false;
    r.order = m_number->text().trimmed().toLongLong(&ok);
    if (!ok || r.order <= 0) {
        Dialogs::instance().warning(kTitle, QStringLiteral("Numero d'ordine non valido."), this);
        return;
    }
    r.date = m_date->date().isValid() ? m_date->date() : Clock::today();
    r.delivery = m_delivery->date();
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_grid->item(i, 0) && m_grid->item(i, 0)->checkState() == Qt::Checked)
            r.lineRowids.append(m_lines[i].rowid);
    if (r.lineRowids.isEmpty()) {
        Dialogs::instance().warning(
            kTitle, QStringLiteral("Nessuna voce del preventivo da inserire nell'ordine."), this);
        return;
    }
    int copied = 0;
    try {
        copied = createOrderFromQuote(*m_ctx.store, *m_ctx.settings, r);
    } catch (const StoreError& e) {
        Dialogs::instance().error(
            kTitle, QStringLiteral("L'ordine non è stato creato.\r\n") + e.message(), this);
        return;
    }
    m_registered = r.order;
    m_register->setEnabled(false);
    Dialogs::instance().info(QStringLiteral("Conferma"),
                             QStringLiteral("L'ordine n° %1 è stato creato con %2 voci del "
                                            "preventivo n° %3.")
                                 .arg(r.order)
                                 .arg(copied)
                                 .arg(m_quote),
                             this);
}

}  // namespace zel
