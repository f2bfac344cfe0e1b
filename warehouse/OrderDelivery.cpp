#include "warehouse/OrderDelivery.h"

#include "store/Store.h"

namespace zel {

namespace {
// Every order line receiving goods adds to these two, whichever command brings them.
constexpr char kDelivered[] =
    "consegnato_quant = COALESCE(consegnato_quant, 0) + ?, "
    "consegnato_colli = COALESCE(consegnato_colli, 0) + ?";
}  // namespace

OrderDelivery::OrderDelivery(Store& store, QString ordersPath)
    : m_store(store), m_path(std::move(ordersPath)) {}

std::optional<qint64> OrderDelivery::find(const OrderLineKey& key) const {
    QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE ordine = ? AND cod_art = ?")
                      .arg(m_store.table(m_path));
    QVariantList params{key.order, key.article};
    if (key.partnerKind != OrderLineKey::Partner::Any) {
        // Partner codes are upper case; a line typed otherwise is still the same partner.
        sql += key.partnerKind == OrderLineKey::Partner::Supplier
                   ? QStringLiteral(" AND upper(cod_forn) = upper(?)")
                   : QStringLiteral(" AND upper(cod_cli) = upper(?)");
        params.append(key.partner);
    }
    sql += QStringLiteral(" ORDER BY rowid LIMIT 1");
    const QVariant rowid = m_store.scalar(sql, params);
    if (!rowid.isValid()) return std::nullopt;
    return rowid.toLongLong();
}

bool OrderDelivery::deliver(const OrderLineKey& key, double quantity, qint64 parcels) {
    const auto rowid = find(key);
    if (!rowid) return false;
    m_store.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                     .arg(m_store.table(m_path), QLatin1StringView(kDelivered)),
                 {quantity, parcels, *rowid});
    return true;
}

bool OrderDelivery::receive(qint64 rowid, double quantity, qint64 parcels, const QDate& date) {
    const QString t = m_store.table(m_path);
    const auto line = m_store.rows(
        QStringLiteral("SELECT COALESCE(quant, 0), COALESCE(consegne, 0) FROM %1 "
                       "WHERE rowid = ? AND NOT COALESCE(chiuso, 0)")
            .arg(t),
        {rowid});
    if (line.isEmpty()) return false;
    const double due = line[0][0].toDouble();
    const qint64 deliveries = line[0][1].toLongLong() + 1;
    const bool closes = quantity >= due;
    QString sql = QStringLiteral("UPDATE %1 SET %2, quant = ?, chiuso = ?, consegnato = 1, consegne = ?")
                      .arg(t, QLatin1StringView(kDelivered));
    QVariantList p{quantity, parcels, closes ? quantity : due - quantity, closes ? 1 : 0, deliveries};
    // The line has room for three delivery dates; later deliveries are only counted.
    if (deliveries <= 3) {
        sql += QStringLiteral(", data_cons%1 = ?").arg(deliveries);
        p.append(date);
    }
    sql += QStringLiteral(" WHERE rowid = ? AND NOT COALESCE(chiuso, 0)");
    p.append(rowid);
    m_store.exec(sql, p);
    return true;
}

QString OrderDelivery::notFoundTitle() { return QStringLiteral("Aggiornamento ordini"); }

QString OrderDelivery::notFoundMessage() {
    return QStringLiteral(
        "Non è stato trovato un ordine che soddisfi i parametri di ricerca per Fornitore, Articolo "
        "e N° Ordine");
}

}  // namespace zel
