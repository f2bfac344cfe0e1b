#include "documents/NextNumber.h"

#include "store/Store.h"

namespace zel {

NextNumber::NextNumber(Store& store, QString archivePath, QString column, QString condition,
                       QVariantList params)
    : m_store(store),
      m_path(std::move(archivePath)),
      m_column(Store::plainName(column)),
      m_condition(std::move(condition)),
      m_params(std::move(params)) {}

QString NextNumber::where(const QString& extra) const {
    QStringList parts;
    if (!m_condition.isEmpty()) parts.append(QLatin1Char('(') + m_condition + QLatin1Char(')'));
    if (!extra.isEmpty()) parts.append(extra);
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

bool NextNumber::numericColumn() const {
    const QString name = m_column.startsWith(QLatin1Char('"')) ? m_column.mid(1, m_column.size() - 2) : m_column;
    for (const ColumnInfo& c : m_store.columns(m_path)) {
        if (c.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        // SQLite's integer and real affinities: a number typed as text is stored as a number.
        const QString t = c.type.toUpper();
        return t.contains(u"INT") || t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB");
    }
    return false;
}

qint64 NextNumber::propose() const {
    QVariant max;
    if (numericColumn()) {
        // Numbers sort below text, so the range keeps text out; an index on the column
        // answers with one seek instead of a scan.
        max = m_store.scalar(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM %2%3 ORDER BY %1 DESC LIMIT 1")
                                 .arg(m_column, m_store.table(m_path),
                                      where(QStringLiteral("%1 < 9.2e18").arg(m_column))),
                             m_params);
    } else {
        // Text columns hold "9" and "10": the largest is found as a number.
        max = m_store.scalar(QStringLiteral("SELECT MAX(CAST(%1 AS INTEGER)) FROM %2%3")
                                 .arg(m_column, m_store.table(m_path), where({})),
                             m_params);
    }
    return (max.isNull() ? 0 : max.toLongLong()) + 1;
}

bool NextNumber::isTaken(qint64 number) const {
    QVariantList params = m_params;
    const bool numeric = numericColumn();
    params.append(number);
    // On a numeric column [n, n + 1) holds exactly the values that cast to n (numbers are
    // positive), and an index serves it.
    if (numeric) params.append(number + 1);
    const QString test = numeric ? QStringLiteral("%1 >= ? AND %1 < ?").arg(m_column)
                                 : QStringLiteral("CAST(%1 AS INTEGER) = ?").arg(m_column);
    return m_store
        .scalar(QStringLiteral("SELECT 1 FROM %1%2 LIMIT 1").arg(m_store.table(m_path), where(test)), params)
        .isValid();
}

void NextNumber::claim(qint64 number) const {
    if (isTaken(number)) throw StoreError(takenMessage(number));
}

QString NextNumber::takenMessage(qint64 number) {
    return QStringLiteral(
               "Il numero %1 è già presente nell'archivio: il documento non è stato registrato.")
        .arg(number);
}

}  // namespace zel
