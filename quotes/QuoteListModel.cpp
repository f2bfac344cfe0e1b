#include "quotes/QuoteListModel.h"

#include "store/Store.h"

namespace zel {

namespace {

// Typed text matched literally inside LIKE.
QString likeAnywhere(const QString& text) {
    QString t = text.trimmed().toUpper();
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

QDate isoDate(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

}  // namespace

QuoteListModel::QuoteListModel(QObject* parent) : QAbstractTableModel(parent) {}

void QuoteListModel::select(Store& store, const QString& headerPath, const QuoteFilter& f) {
    QStringList where{QStringLiteral("fattura > 0")};
    QVariantList params;
    if (f.from.isValid()) {
        where << QStringLiteral("data >= ?");
        params << f.from;
    }
    if (f.to.isValid()) {
        where << QStringLiteral("data <= ?");
        params << f.to;
    }
    // Column names from this fixed list only.
    for (const auto& [column, text] :
         {std::pair{QStringLiteral("cod_cli"), f.codCli},
          std::pair{QStringLiteral("nome_cli"), f.nomeCli},
          std::pair{QStringLiteral("tipodoc"), f.tipodoc},
          std::pair{QStringLiteral("oggetto"), f.oggetto},
          std::pair{QStringLiteral("pagam"), f.pagam},
          std::pair{QStringLiteral("agente"), f.agente},
          std::pair{QStringLiteral("banca"), f.banca}, std::pair{QStringLiteral("piva"), f.piva}}) {
        if (text.trimmed().isEmpty()) continue;
        where << QStringLiteral("upper(COALESCE(%1, '')) LIKE ? ESCAPE '\\'").arg(column);
        params << likeAnywhere(text);
    }
    if (!f.customer.trimmed().isEmpty()) {
        where << QStringLiteral("cod_cli = ?");
        params << f.customer.trimmed();
    }
    std::vector<qint64> rowids, numbers;
    if (Store::exists(headerPath)) {
        store.forEachRow(
            QStringLiteral("SELECT rowid, fattura FROM %1 WHERE %2 ORDER BY fattura, rowid")
                .arg(store.table(headerPath), where.join(QStringLiteral(" AND "))),
            params, [&](const StoreRow& r) {
                rowids.push_back(r.integer(0));
                numbers.push_back(r.integer(1));
            });
    }
    beginResetModel();
    m_store = &store;
    m_header = headerPath;
    m_rows.setRowids(std::move(rowids));
    m_rows.resetWindowsRead();
    m_numbers = std::move(numbers);
    endResetModel();
}

Money QuoteListModel::customerTaxable(Store& store, const QString& headerPath,
                                      const QString& customer) {
    if (!Store::exists(headerPath)) return {};
    // Summed in cents, as each stored amount was rounded to the cent.
    return Money::fromCents(
        store
            .scalar(QStringLiteral("SELECT COALESCE(SUM(CAST(ROUND(COALESCE(imp_tot, 0) * 100) AS "
                                   "INTEGER)), 0) FROM %1 WHERE cod_cli = ?")
                        .arg(store.table(headerPath)),
                    {customer.trimmed()})
            .toLongLong());
}

const QList<QuoteListEntry>& QuoteListModel::window(int block) const {
    const auto read = [this](const QString& inMarks, const QVariantList& params,
                             QHash<qint64, QuoteListEntry>& byRowid) {
        if (!m_store) return;
        m_store->forEachRow(
            QStringLiteral(
                "SELECT rowid, fattura, data, COALESCE(cod_cli, ''), COALESCE(nome_cli, ''), "
                "COALESCE(tipodoc, ''), COALESCE(oggetto, ''), COALESCE(imp_tot, 0), "
                "COALESCE(tot_fatt, 0) FROM %1 WHERE rowid IN (%2)")
                .arg(m_store->table(m_header), inMarks),
            params, [&byRowid](const StoreRow& r) {
                QuoteListEntry e;
                e.rowid = r.integer(0);
                e.number = r.integer(1);
                e.date = isoDate(r.text(2));
                e.codCli = r.text(3);
                e.nome = r.text(4);
                e.tipodoc = r.text(5);
                e.oggetto = r.text(6);
                e.taxable = Money::fromDouble(r.value(7).toDouble());
                e.total = Money::fromDouble(r.value(8).toDouble());
                byRowid.insert(e.rowid, e);
            });
    };
    return m_rows.window(block, read, [this](size_t i, QuoteListEntry& e) {
        e.rowid = m_rows.rowid(i);
        e.number = m_numbers[i];
    });
}

void QuoteListModel::refresh() {
    m_rows.forget();
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0),
                           index(static_cast<int>(m_rows.size()) - 1, ColumnCount - 1));
}

QuoteListEntry QuoteListModel::entry(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return {};
    return window(row / kWindow).at(row % kWindow);
}

qint64 QuoteListModel::numberAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_numbers.size()) return 0;
    return m_numbers[static_cast<size_t>(row)];
}

int QuoteListModel::rowOfNumber(qint64 number) const {
    const auto it = std::lower_bound(m_numbers.begin(), m_numbers.end(), number);
    if (it == m_numbers.end() || *it != number) return -1;
    return static_cast<int>(it - m_numbers.begin());
}

int QuoteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QuoteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuoteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Imponibile || index.column() == Totale || index.column() == Numero
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    const QuoteListEntry e = entry(index.row());
    switch (index.column()) {
        case Numero:
            return QString::number(e.number);
        case Data:
            return e.date.isValid() ? e.date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        case Cliente:
            return e.codCli;
        case Nome:
            return e.nome;
        case Oggetto:
            return e.oggetto;
        case Imponibile:
            return e.taxable.format();
        case Totale:
            return e.total.format();
        default:
            return {};
    }
}

QVariant QuoteListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char16_t* const names[] = {u"Numero",  u"Data",       u"Cliente", u"Nome",
                                            u"Oggetto", u"Imponibile", u"Totale"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(names[section]) : QVariant();
}

}  // namespace zel
