#include "invoices/CreditNote.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "core/Clock.h"
#include "core/Paths.h"
#include "ddt/DdtArchive.h"
#include "settings/Settings.h"
#include "store/Store.h"

namespace zel {

namespace {

constexpr int kQuantDecimals = 6;

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

qint64 units(double quant) { return decimal::scaled(quant, kQuantDecimals); }

// The fewest decimals (2 to 6) that keep a stored price as it is.
UnitPrice priceOf(double stored) {
    const qint64 full = decimal::scaled(stored, 6);
    int d = 2;
    while (d < 6 && full % decimal::scale(6 - d) != 0) ++d;
    return UnitPrice::fromDouble(stored, d);
}

QString quantText(double q) {
    static const QRegularExpression zeros(QStringLiteral(",?0+$"));
    return decimal::format(units(q), kQuantDecimals).remove(zeros);
}

QString lineKey(const QString& cod, const QString& des) {
    return cod.trimmed().toUpper() + QChar(0x1f) + des.trimmed();
}

}  // namespace

Money CreditNoteLine::amount() const {
    const double net = price.toDouble() - price.toDouble() / 100.0 * sconto;
    return Money::lineAmount(quant, decimal::scaled(net, 6), 6);
}

QString CreditNoteLine::name(int index) const {
    return QStringLiteral("riga %1 (%2)").arg(index).arg((cod.trimmed() + u' ' + des.trimmed()).trimmed());
}

CreditNote::CreditNote(Store& store, const Settings& settings)
    : m_store(store), m_settings(settings) {}

QString CreditNote::reference(qint64 number, const QDate& date) {
    return QStringLiteral("Rif. fattura n. %1 del %2").arg(number).arg(dmy(date));
}

std::optional<CreditNoteSource> CreditNote::source(const InvoiceArchives& archives,
                                                   const InvoiceKey& key) const {
    InvoiceBrowser browser(m_store, archives);
    const std::optional<QVariantMap> head = browser.header(key);
    if (!head) return std::nullopt;
    CreditNoteSource s;
    s.key = {key.number, rowValue(*head, u"COD_CLI").toString()};
    s.date = rowDate(*head, u"DATA");
    s.header = *head;

    // What earlier credit notes of this invoice took back, by article and description,
    // in the invoice's archive and in the one the new note goes to.
    QHash<QString, qint64> credited;
    const InvoiceArchives target = FreeInvoice(m_store, m_settings).archivesFor(kind());
    QList<InvoiceArchives> places{archives};
    if (QFileInfo(target.header).absoluteFilePath() != QFileInfo(archives.header).absoluteFilePath())
        places << target;
    for (const InvoiceArchives& a : places) {
        if (!m_store.usable(a.header) || !m_store.usable(a.lines) ||
            !m_store.hasColumn(a.header, QStringLiteral("FATT_RIF")))
            continue;
        m_store.forEachRow(
            QStringLiteral("SELECT COALESCE(l.cod, ''), COALESCE(l.des, ''), COALESCE(l.quant, 0) "
                           "FROM %1 l JOIN %2 h ON h.fattura = l.fattura AND upper(h.cod_cli) = "
                           "upper(l.cod_cli) WHERE h.tipodoc = ? AND h.fatt_rif = ? AND "
                           "h.data_rif IS ? AND upper(h.cod_cli) = upper(?)")
                .arg(m_store.table(a.lines), m_store.table(a.header)),
            {kind(), key.number, s.date.isValid() ? QVariant(s.date) : QVariant(), s.key.customer},
            [&credited](const StoreRow& r) { credited[lineKey(r.text(0), r.text(1))] += units(r.value(2).toDouble()); });
    }

    for (const QVariantMap& l : browser.lines(key)) {
        const double quant = rowValue(l, u"QUANT").toDouble();
        if (units(quant) <= 0) continue;  // a heading line
        CreditNoteLine c;
        c.cod = rowValue(l, u"COD").toString().trimmed();
        c.des = rowValue(l, u"DES").toString().trimmed();
        c.unitamis = rowValue(l, u"UNITAMIS").toString().trimmed();
        c.percIva = rowValue(l, u"PERC_IVA").toDouble();
        c.sconto = rowValue(l, u"SCONTO").toDouble();
        c.invoiced = quant;
        c.invoicedPrice = priceOf(rowValue(l, u"PREZZO").toDouble());
        // A line entered without a list price carries only its net one.
        if (c.invoicedPrice.units() == 0 && c.sconto == 0)
            c.invoicedPrice = priceOf(rowValue(l, u"PREZZONETT").toDouble());
        qint64& taken = credited[lineKey(c.cod, c.des)];
        const qint64 used = std::min(taken, units(quant));
        taken -= used;
        c.available = static_cast<double>(units(quant) - used) / decimal::scale(kQuantDecimals);
        c.quant = c.available;
        c.price = c.invoicedPrice;
        c.chosen = units(c.available) > 0;
        s.lines << c;
    }
    return s;
}

std::optional<QString> CreditNote::check(const QList<CreditNoteLine>& lines) {
    int chosen = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const CreditNoteLine& l = lines[i];
        if (!l.chosen) continue;
        ++chosen;
        const QString name = l.name(i + 1);
        if (units(l.quant) <= 0)
            return QStringLiteral("%1: la quantità da accreditare deve essere maggiore di zero.").arg(name);
        if (units(l.quant) > units(l.available))
            return QStringLiteral("%1: la quantità %2 supera quella ancora da accreditare (%3 su %4 fatturati).")
                .arg(name, quantText(l.quant), quantText(l.available), quantText(l.invoiced));
        if (l.price.units() < 0)
            return QStringLiteral("%1: il prezzo non può essere negativo.").arg(name);
        if (l.price > l.invoicedPrice)
            return QStringLiteral("%1: il prezzo %2 supera quello fatturato (%3).")
                .arg(name, l.price.format(), l.invoicedPrice.format());
    }
    if (chosen == 0)
        return QStringLiteral("Nessuna riga scelta: la nota di accredito non è stata registrata.");
    return std::nullopt;
}

qint64 CreditNote::proposeNumber() const {
    return FreeInvoice(m_store, m_settings).proposeNumber(kind());
}

FreeInvoiceDraft CreditNote::draft(const CreditNoteSource& source, const QList<CreditNoteLine>& lines,
                                   bool giveBack, bool deadlines) const {
    const QVariantMap& h = source.header;
    auto text = [&h](QStringView c) { return rowValue(h, c).toString().trimmed(); };
    FreeInvoiceDraft d;
    d.customer = source.key.customer;
    d.kind = kind();
    d.number = proposeNumber();
    d.date = Clock::today();
    d.paymentTerm = text(u"SCADPAG");
    const QString pagam = text(u"PAGAM");
    d.paymentMethod = !d.paymentTerm.isEmpty() && pagam.endsWith(d.paymentTerm)
                          ? pagam.chopped(d.paymentTerm.size()).trimmed()
                          : pagam;
    d.bank = text(u"BANCA");
    // The invoice's final discount and exemption apply to what it gives back too.
    d.discountPercent = rowValue(h, u"SCONTO_PERC").toDouble();
    d.exemption = text(u"TITOLOESEN");
    d.note1 = reference(source.key.number, source.date);
    d.gruppo = text(u"GRUPPO");
    d.catFisc = text(u"CAT_FISC");
    for (const CreditNoteLine& l : lines) {
        if (!l.chosen) continue;
        FreeInvoiceLine f;
        f.cod = l.cod;
        f.des = l.des;
        f.unitamis = l.unitamis;
        f.quant = l.quant;
        f.price = l.price;
        f.sconto = l.sconto;
        f.rate = VatRate::fromDouble(l.percIva);
        d.lines << f;
    }
    d.stock = giveBack ? FreeInvoiceStock::GiveBack : FreeInvoiceStock::None;
    d.writeDeadlines = deadlines;
    d.refersTo = source.key.number;
    d.refersToDate = source.date;
    return d;
}

FreeInvoiceOutcome CreditNote::registerNote(const CreditNoteSource& source,
                                            const QList<CreditNoteLine>& lines, bool giveBack,
                                            bool deadlines) {
    if (auto refusal = check(lines)) {
        FreeInvoiceOutcome out;
        out.error = *refusal;
        return out;
    }
    return FreeInvoice(m_store, m_settings).registerInvoice(draft(source, lines, giveBack, deadlines));
}

}  // namespace zel
