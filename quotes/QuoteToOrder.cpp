#include "quotes/QuoteToOrder.h"

#include "orders/OrderArchive.h"
#include "quotes/QuoteArchive.h"
#include "settings/Settings.h"
#include "store/Store.h"

namespace zel {

namespace {

OrderArchive orderArchive(Store& store, const Settings& settings) {
    return OrderArchive(store, settings.text(u"Path", u"Archivio Ordini"),
                        settings.text(u"Path", u"Archivio Magazzino"));
}

}  // namespace

qint64 proposeOrderNumber(Store& store, const Settings& settings) {
    return orderArchive(store, settings).proposeNumber();
}

int createOrderFromQuote(Store& store, const Settings& settings, const QuoteOrderRequest& r) {
    QuoteArchive quotes(store, settings);
    const auto header = store.rows(QStringLiteral("SELECT COALESCE(cod_cli, '') FROM %1 WHERE "
                                                  "fattura = ? LIMIT 1")
                                       .arg(store.table(quotes.archives().header)),
                                   {r.quote});
    if (header.isEmpty())
        throw StoreError(QStringLiteral("Il preventivo %1 non esiste più.").arg(r.quote));
    const QString customer = header[0][0].toString().trimmed();
    if (customer.isEmpty())
        throw StoreError(
            QStringLiteral("Il preventivo %1 non ha un codice cliente: l'ordine non può essere "
                           "intestato.")
                .arg(r.quote));
    if (!r.delivery.isValid())
        throw StoreError(QStringLiteral("Indicare la data di consegna dell'ordine."));

    const QList<QuoteLine> all = quotes.linesOf(r.quote);
    QList<QuoteLine> chosen;
    if (r.lineRowids.isEmpty()) {
        chosen = all;
    } else {
        for (qint64 rowid : r.lineRowids)
            for (const QuoteLine& l : all)
                if (l.rowid == rowid) chosen.append(l);
    }
    if (chosen.isEmpty())
        throw StoreError(QStringLiteral("Nessuna voce del preventivo da inserire nell'ordine."));

    // The order archive's unit column is narrower than the quote's: refused, never cut.
    const QString ordersPath = settings.text(u"Path", u"Archivio Ordini");
    int unitWidth = 0;
    for (const ColumnInfo& c : store.columns(ordersPath))
        if (c.name.compare(QStringLiteral("unitamis"), Qt::CaseInsensitive) == 0)
            unitWidth = c.maxLength();
    for (const QuoteLine& l : chosen)
        if (unitWidth > 0 && l.unitamis.size() > unitWidth)
            throw StoreError(
                QStringLiteral("Il campo \"Unità di misura\" della voce %1 (\"%2\") supera la "
                               "lunghezza massima di %3 caratteri dell'archivio ordini.")
                    .arg(l.cod.isEmpty() ? l.des : l.cod, l.unitamis)
                    .arg(unitWidth));

    OrderDraft d;
    d.number = r.order;
    d.date = r.date;
    d.kind = OrderKind::Customer;
    d.party = customer;
    d.deliveryDates = {r.delivery, QDate(), QDate()};
    for (const QuoteLine& l : chosen) {
        OrderLine o;
        o.codArt = l.cod.trimmed();
        o.des = l.des;
        o.unitamis = l.unitamis;
        o.quant = l.quant;
        o.prezzo = l.prezzonett();
        o.iva = l.percIva;
        o.rif = QStringLiteral("Prev. %1").arg(r.quote);
        d.lines.append(o);
    }
    // The order archive's save claims the number and writes every line in one transaction.
    orderArchive(store, settings).save(d);
    return static_cast<int>(chosen.size());
}

}  // namespace zel
