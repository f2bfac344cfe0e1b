#include "setup/NatureIvaPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "setup/EInvoiceSettings.h"
#include "ui/Dialogs.h"

namespace zel {

namespace {
constexpr int kRowIdRole = Qt::UserRole + 1;
const QString kTitle = QStringLiteral("Nature IVA");
}  // namespace

NatureIvaPage::NatureIvaPage(Store& store, QString path, QWidget* parent)
    : QWidget(parent), m_store(store), m_path(std::move(path)) {
    setObjectName(QStringLiteral("page_nature_iva"));
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("grid_nature_iva"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Titolo di esenzione"), QStringLiteral("Natura"), QStringLiteral("Riferimento normativo")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("edt_natura_titolo"));
    m_title->setMaxLength(30);
    m_natura = new QComboBox;
    m_natura->setObjectName(QStringLiteral("cmb_natura"));
    for (const fpa::Code& c : fpa::naturaCodes())
        m_natura->addItem(c.code.toString() + QStringLiteral(" - ") + c.description.toString(), c.code.toString());
    m_natura->setCurrentIndex(-1);
    m_reference = new QLineEdit;
    m_reference->setObjectName(QStringLiteral("edt_natura_riferimento"));
    m_reference->setMaxLength(100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Titolo di esenzione"), m_title);
    form->addRow(QStringLiteral("Natura"), m_natura);
    form->addRow(QStringLiteral("Riferimento normativo"), m_reference);

    auto* add = new QPushButton(QStringLiteral("&Aggiungi"));
    add->setObjectName(QStringLiteral("btn_natura_aggiungi"));
    auto* change = new QPushButton(QStringLiteral("&Modifica"));
    change->setObjectName(QStringLiteral("btn_natura_modifica"));
    auto* remove = new QPushButton(QStringLiteral("&Elimina"));
    remove->setObjectName(QStringLiteral("btn_natura_elimina"));
    connect(add, &QPushButton::clicked, this, [this] { btn_natura_aggiungiClick(); });
    connect(change, &QPushButton::clicked, this, [this] { btn_natura_modificaClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { btn_natura_eliminaClick(); });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &NatureIvaPage::showSelected);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void NatureIvaPage::reload() {
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(0);
    try {
        const QList<QVariantList> rows = m_store.rows(
            QStringLiteral("SELECT rowid, titolo, natura, riferimento FROM %1 ORDER BY titolo COLLATE NOCASE, rowid")
                .arg(m_store.table(m_path)));
        m_grid->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c) {
                auto* item = new QTableWidgetItem(rows[r][c + 1].toString());
                item->setData(kRowIdRole, rows[r][0]);
                m_grid->setItem(r, c, item);
            }
        setEnabled(true);
        setToolTip(QString());
    } catch (const StoreError& e) {
        setEnabled(false);
        setToolTip(e.message());
    }
}

qint64 NatureIvaPage::selectedRowid() const {
    const QList<QTableWidgetItem*> chosen = m_grid->selectedItems();
    return chosen.isEmpty() ? -1 : chosen.first()->data(kRowIdRole).toLongLong();
}

void NatureIvaPage::showSelected() {
    const QList<QTableWidgetItem*> chosen = m_grid->selectedItems();
    if (chosen.isEmpty()) return;
    const int row = chosen.first()->row();
    m_title->setText(m_grid->item(row, 0)->text());
    m_natura->setCurrentIndex(m_natura->findData(m_grid->item(row, 1)->text()));
    m_reference->setText(m_grid->item(row, 2)->text());
}

bool NatureIvaPage::typedRow(qint64 rowid, QVariantList* values, QString* error) {
    const QString title = m_title->text().simplified();
    const QString natura = m_natura->currentData().toString();
    const QString reference = m_reference->text().trimmed();
    if (title.isEmpty()) {
        *error = QStringLiteral("Indicare il titolo di esenzione.");
        return false;
    }
    if (!fpa::isNaturaCode(natura)) {
        *error = QStringLiteral("Scegliere la natura dall'elenco.");
        return false;
    }
    if (reference.isEmpty()) {
        *error = QStringLiteral("Indicare il riferimento normativo.");
        return false;
    }
    // One title, one Natura: the invoice finds its Natura by the title, spaces and case aside.
    bool taken = false;
    for (const QVariantList& r :
         m_store.rows(QStringLiteral("SELECT rowid, titolo FROM %1").arg(m_store.table(m_path))))
        taken = taken || (r[0].toLongLong() != rowid &&
                          r[1].toString().simplified().toUpper() == title.toUpper());
    if (taken) {
        *error = QStringLiteral("Il titolo \"%1\" ha già una natura.").arg(title);
        return false;
    }
    *values = {title, natura, reference};
    return true;
}

bool NatureIvaPage::write(const QString& sql, const QVariantList& params, qint64 select) {
    try {
        Transaction tx(m_store);
        m_store.exec(sql.arg(m_store.table(m_path)), params);
        if (m_store.changes() != 1) throw StoreError(QStringLiteral("La riga non è più presente nell'archivio."));
        if (select < 0) select = m_store.lastInsertId();
        tx.commit();
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QStringLiteral("La natura non è stata salvata:\r\n") + e.message(), this);
        reload();
        return false;
    }
    reload();
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, 0)->data(kRowIdRole).toLongLong() == select) m_grid->selectRow(r);
    return true;
}

bool NatureIvaPage::btn_natura_aggiungiClick() {
    QVariantList values;
    QString error;
    try {
        if (!typedRow(-1, &values, &error)) {
            Dialogs::instance().warning(kTitle, error, this);
            return false;
        }
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QStringLiteral("La natura non è stata salvata:\r\n") + e.message(), this);
        return false;
    }
    return write(QStringLiteral("INSERT INTO %1 (titolo, natura, riferimento) VALUES (?, ?, ?)"), values, -1);
}

bool NatureIvaPage::btn_natura_modificaClick() {
    const qint64 rowid = selectedRowid();
    if (rowid < 0) {
        Dialogs::instance().warning(kTitle, QStringLiteral("Scegliere nell'elenco la riga da modificare."), this);
        return false;
    }
    QVariantList values;
    QString error;
    try {
        if (!typedRow(rowid, &values, &error)) {
            Dialogs::instance().warning(kTitle, error, this);
            return false;
        }
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QStringLiteral("La natura non è stata salvata:\r\n") + e.message(), this);
        return false;
    }
    values << rowid;
    return write(QStringLiteral("UPDATE %1 SET titolo = ?, natura = ?, riferimento = ? WHERE rowid = ?"), values, rowid);
}

bool NatureIvaPage::btn_natura_eliminaClick() {
    const qint64 rowid = selectedRowid();
    if (rowid < 0) {
        Dialogs::instance().warning(kTitle, QStringLiteral("Scegliere nell'elenco la riga da eliminare."), this);
        return false;
    }
    const QString title = m_grid->item(m_grid->selectedItems().first()->row(), 0)->text();
    if (!Dialogs::instance().yesNo(MsgIcon::Question, kTitle,
                                   QStringLiteral("Eliminare la natura del titolo \"%1\"?").arg(title), this))
        return false;
    if (!write(QStringLiteral("DELETE FROM %1 WHERE rowid = ?"), {rowid}, 0)) return false;
    m_title->clear();
    m_natura->setCurrentIndex(-1);
    m_reference->clear();
    return true;
}

}  // namespace zel
