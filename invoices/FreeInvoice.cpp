#include "invoices/FreeInvoice.h"

#include <algorithm>

#include "documents/DueDates.h"
#include "documents/NextNumber.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "warehouse/StockOps.h"

namespace zel {

namespace {

constexpr char16_t kPath[] = u"Path";
// Net prices are read back with room to spare, as the totals do.
constexpr int kNetDecimals = 6;

QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The price column of a price list: 0 and 1 are the sale price.
QString priceColumn(int priceList) {
    switch (priceList) {
        case 2:
            return QStringLiteral("listino2");
        case 3:
            return QStringLiteral("listino3");
        case 4:
            return QStringLiteral("listino4");
        default:
            return QStringLiteral("prezzo_ven");
    }
}

FreeInvoiceArticle articleOf(const QVariantList& r) {
    FreeInvoiceArticle a;
    a.cod = r.value(0).toString();
    a.des = r.value(1).toString();
    a.unitamis = r.value(2).toString().trimmed();
    a.price = r.value(3).toDouble();
    const VatRate rate = VatRate::fromDouble(r.value(4).toDouble());
    if (rate.hundredths() != 0) a.rate = rate;
    return a;
}

}  // namespace

double FreeInvoiceLine::netPrice() const {
    const double p = price.toDouble();
    return p - p / 100.0 * sconto;
}

Money FreeInvoiceLine::amount() const {
    return Money::lineAmount(quant, decimal::scaled(netPrice(), kNetDecimals), kNetDecimals);
}

QString FreeInvoiceLine::name(int index) const {
    const QString what = isArticle() ? cod.trimmed() : des.trimmed();
    return what.isEmpty() ? QString::number(index) : QStringLiteral("%1 (%2)").arg(index).arg(what);
}

FreeInvoice::FreeInvoice(Store& store, const Settings& settings)
    : m_store(store), m_settings(settings) {}

bool FreeInvoice::isProforma(const QString& kind) {
    return kind.trimmed().compare(proformaKind(), Qt::CaseInsensitive) == 0;
}

QStringList FreeInvoice::kinds() { return InvoiceRegistration::kinds() << proformaKind(); }

InvoiceArchives FreeInvoice::archivesFor(const QString& kind) const {
    InvoiceArchives a = InvoiceArchives::fromSettings(m_settings);
    if (isProforma(kind)) {
        a.header = m_settings.text(kPath, u"Archivio fatture proforma Master");
        a.lines = m_settings.text(kPath, u"Archivio fatture proforma Detail");
    }
    return a;
}

qint64 FreeInvoice::proposeNumber(const QString& kind) const {
    return NextNumber(m_store, archivesFor(kind).header, QStringLiteral("fattura")).propose();
}

bool FreeInvoice::numberTaken(const QString& kind, qint64 number) const {
    return NextNumber(m_store, archivesFor(kind).header, QStringLiteral("fattura")).isTaken(number);
}

std::optional<FreeInvoice::Customer> FreeInvoice::customer(const QString& code) const {
    const QString registry = m_settings.text(kPath, u"Archivio anagrafica");
    if (code.trimmed().isEmpty() || !Store::exists(registry)) return std::nullopt;
    const auto rows = m_store.rows(
        QStringLiteral("SELECT cod_cli, COALESCE(nome, ''), COALESCE(pagam, ''), "
                       "COALESCE(scadpag, ''), COALESCE(banca, ''), COALESCE(art_esiva, ''), "
                       "COALESCE(piva, ''), COALESCE(cf, ''), COALESCE(listino, 0) FROM %1 "
                       "WHERE cod_cli IN (?, upper(?)) ORDER BY rowid LIMIT 1")
            .arg(m_store.table(registry)),
        {code.trimmed(), code.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    Customer c;
    c.cod = r[0].toString();
    c.nome = r[1].toString();
    c.pagam = r[2].toString().trimmed();
    c.scadpag = r[3].toString().trimmed();
    c.banca = r[4].toString().trimmed();
    c.artEsiva = r[5].toString().trimmed();
    c.piva = r[6].toString();
    c.cf = r[7].toString();
    c.listino = r[8].toInt();
    return c;
}

std::optional<FreeInvoiceArticle> FreeInvoice::article(const QString& code, int priceList) const {
    const QString warehouse = m_settings.text(kPath, u"Archivio Magazzino");
    if (code.trimmed().isEmpty() || !Store::exists(warehouse)) return std::nullopt;
    const auto rows = m_store.rows(
        QStringLiteral("SELECT cod, COALESCE(des, ''), COALESCE(um, ''), COALESCE(%1, 0), "
                       "COALESCE(iva, 0) FROM %2 WHERE upper(cod) = upper(?) ORDER BY rowid "
                       "LIMIT 1")
            .arg(priceColumn(priceList), m_store.table(warehouse)),
        {code.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    return articleOf(rows.first());
}

std::optional<QString> FreeInvoice::checkLine(const FreeInvoiceLine& l, int index) const {
    if (l.cod.trimmed().isEmpty() && l.des.trimmed().isEmpty())
        return QStringLiteral("La riga %1 non ha né articolo né descrizione.").arg(index);
    if (l.quant < 0)
        return QStringLiteral("La quantità della riga %1 non può essere negativa.")
            .arg(l.name(index));
    if (l.price.units() < 0)
        return QStringLiteral("Il prezzo della riga %1 non può essere negativo.")
            .arg(l.name(index));
    // Far beyond any invoice: the amount would leave the range money is counted in.
    constexpr double kLimit = 1e9;
    if (l.quant > kLimit || l.price.toDouble() > kLimit)
        return QStringLiteral("La quantità o il prezzo della riga %1 è fuori misura.")
            .arg(l.name(index));
    if (l.sconto < 0 || l.sconto > 100)
        return QStringLiteral("Lo sconto della riga %1 deve essere tra 0 e 100.")
            .arg(l.name(index));
    if (l.rate.hundredths() != 0 && !VatRates(m_settings).isConfigured(l.rate))
        return VatRates::notConfiguredMessage(l.name(index), l.rate);
    return std::nullopt;
}

DocumentTotals FreeInvoice::totalsOf(const FreeInvoiceDraft& d, QStringList* refusals) const {
    DocumentTotals t{VatRates(m_settings)};
    for (int i = 0; i < d.lines.size(); ++i) {
        const FreeInvoiceLine& l = d.lines[i];
        TotalsLine tl;
        tl.name = l.name(i + 1);
        tl.quant = l.quant;
        tl.prezzonett = l.netPrice();
        tl.percIva = l.rate.percent();
        if (auto refusal = t.addLine(tl); refusal && refusals) refusals->append(*refusal);
    }
    t.setTaxableExpenses(d.taxableExpenses);
    t.setExemptExpenses(d.exemptExpenses);
    t.setGeneralProcessing(d.generalProcessing);
    t.setDiscountPercent(d.discountPercent);
    t.setExemption(d.exemption);
    return t;
}

InvoiceFooter FreeInvoice::footerOf(const FreeInvoiceDraft& d, const DocumentTotals& t) const {
    InvoiceFooter f;
    f.date = d.date;
    f.tipodoc = d.kind;
    f.taxableExpenses = d.taxableExpenses;
    f.exemptExpenses = d.exemptExpenses;
    f.generalProcessing = d.generalProcessing;
    f.discountPercent = d.discountPercent;
    f.exemption = t.exemption();
    f.paymentMethod = d.paymentMethod;
    f.paymentTerm = d.paymentTerm;
    f.bank = d.bank;
    f.note1 = d.note1;
    f.note2 = d.note2;
    f.note3 = d.note3;
    f.gruppo = d.gruppo;
    f.catFisc = d.catFisc;
    f.paid = d.paid;
    f.dueDates = d.dueDates;
    if (f.dueDates.isEmpty())
        f.dueDates = DueDates::dates(d.paymentTerm, d.date, d.shiftDays).value_or(QList<QDate>{});
    if (f.dueDates.size() > DueDates::kMaxDates) f.dueDates.resize(DueDates::kMaxDates);
    f.instalments = d.instalments.size() == f.dueDates.size() && !d.instalments.isEmpty()
                        ? d.instalments
                        : DueDates::instalments(t.total(), static_cast<int>(f.dueDates.size()));
    for (int i = 0; i < 4; ++i) f.printDate[i] = d.printDate[i];
    return f;
}

FreeInvoiceOutcome FreeInvoice::registerInvoice(const FreeInvoiceDraft& d) {
    FreeInvoiceOutcome out;
    out.number = d.number;
    const bool proforma = isProforma(d.kind);
    // Every check first: nothing is written when one fails.
    if (d.number <= 0) {
        out.error = QStringLiteral("Numero fattura non valido.");
        return out;
    }
    if (!d.date.isValid()) {
        out.error = QStringLiteral("Indicare la data della fattura.");
        return out;
    }
    if (d.lines.isEmpty()) {
        out.error = QStringLiteral("La fattura non ha righe.");
        return out;
    }
    QStringList refusals;
    for (int i = 0; i < d.lines.size(); ++i)
        if (auto r = checkLine(d.lines[i], i + 1)) refusals << *r;
    if (!refusals.isEmpty()) {
        out.error = refusals.join(QStringLiteral("\r\n"));
        return out;
    }
    const DocumentTotals totals = totalsOf(d, &refusals);
    if (!refusals.isEmpty()) {
        out.error = refusals.join(QStringLiteral("\r\n"));
        return out;
    }
    const bool deadlines = d.writeDeadlines && !proforma;
    out.footer = footerOf(d, totals);
    out.total = totals.total();
    if (deadlines) {
        if (out.footer.dueDates.isEmpty()) {
            out.error =
                QStringLiteral("Termine di pagamento non valido: \"%1\".").arg(d.paymentTerm);
            return out;
        }
        Money sum;
        for (const Money& m : out.footer.instalments) sum += m;
        if (sum != out.total) {
            out.error = QStringLiteral(
                            "Le rate (€ %1) non corrispondono al totale della fattura "
                            "(€ %2).")
                            .arg(sum.format(), out.total.format());
            return out;
        }
    }
    try {
        const std::optional<Customer> c = customer(d.customer);
        if (!c) {
            out.error = QStringLiteral("Il cliente \"%1\" non è in anagrafica.").arg(d.customer);
            return out;
        }
        FreeInvoiceDraft draft = d;
        draft.customer = c->cod;  // as the registry spells it
        const InvoiceArchives a = archivesFor(d.kind);
        m_store.backupOnce(a.header);
        m_store.backupOnce(a.lines);
        write(draft, totals, out.footer, deadlines);
        out.deadlinesWritten = deadlines;
    } catch (const StoreError& e) {
        out.error = e.message();
    }
    return out;
}

void FreeInvoice::write(const FreeInvoiceDraft& d, const DocumentTotals& totals,
                        const InvoiceFooter& footer, bool deadlines) {
    const InvoiceArchives a = archivesFor(d.kind);
    InvoiceRegistration invoices(m_store, m_settings, a);
    const NextNumber numbering(m_store, a.header, QStringLiteral("fattura"));
    const QString header = m_store.table(a.header);
    const QString lines = m_store.table(a.lines);
    // A proforma sells nothing yet: the goods leave with the invoice it becomes.
    const bool stock = d.stock != FreeInvoiceStock::None && !isProforma(d.kind);
    StockArchives sa = StockArchives::fromSettings(m_settings);
    StockOps ops(m_store, sa);
    if (stock) {
        m_store.table(sa.warehouse);
        m_store.table(sa.movements);
    }
    if (deadlines) m_store.table(a.deadlines);
    const std::optional<Customer> c = customer(d.customer);

    Transaction tx(m_store);
    numbering.claim(d.number);
    m_store.exec(QStringLiteral("INSERT INTO %1 (id, fattura, bolla, cod_cli, data, tipodoc, piva, "
                                "cf, rif, ordine, extension) VALUES (?, ?, 0, ?, ?, ?, ?, ?, '', "
                                "'', '')")
                     .arg(header),
                 {InvoiceRegistration::lastCounter(m_store, header) + 1, d.number, d.customer,
                  dateOrNull(d.date), d.kind, c ? c->piva : QString(), c ? c->cf : QString()});
    if (d.refersTo > 0)
        m_store.exec(
            QStringLiteral("UPDATE %1 SET fatt_rif = ?, data_rif = ? WHERE rowid = ?").arg(header),
            {d.refersTo, dateOrNull(d.refersToDate), m_store.lastInsertId()});

    // Many rows per statement: a long invoice is a few statements, not one per line.
    constexpr int kRowsPerStatement = 40;
    const QString head = QStringLiteral(
                             "INSERT INTO %1 (id, des, cod, cod_cli, fattura, prezzonett, "
                             "prezzotot, perc_iva, prezzo, sconto, quant, peso, data, unitamis, "
                             "flag) VALUES ")
                             .arg(lines);
    const QString one = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, '')");
    qint64 id = InvoiceRegistration::lastCounter(m_store, lines);
    for (qsizetype first = 0; first < d.lines.size(); first += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, d.lines.size() - first);
        QStringList values;
        QVariantList params;
        for (qsizetype i = first; i < first + count; ++i) {
            const FreeInvoiceLine& l = d.lines[i];
            values << one;
            params << ++id << l.des << l.cod.trimmed() << d.customer << d.number << l.netPrice()
                   << l.amount().toDouble() << l.rate.percent() << l.price.toDouble() << l.sconto
                   << l.quant << dateOrNull(d.date) << l.unitamis;
        }
        m_store.exec(head + values.join(u", "), params);
    }

    if (stock) {
        const bool back = d.stock == FreeInvoiceStock::GiveBack;
        const qint64 lastOld = ops.lastMovementRowid();
        const QString note =
            QStringLiteral("%1 n. %2 del %3").arg(d.kind).arg(d.number).arg(dmy(d.date));
        for (const FreeInvoiceLine& l : d.lines) {
            if (!l.isArticle() || l.quant == 0) continue;
            const QString code = l.cod.trimmed();
            const bool moved = back ? ops.giveBack(code, l.quant) : ops.unload(code, l.quant);
            if (!moved) throw StoreError(StockOps::unknownArticleMessage(code));
            Movement m;
            m.cod = code;
            m.des = l.des;
            m.data = d.date;
            m.codCli = d.customer;
            m.percIva = l.rate.percent();
            m.prezzo = l.netPrice();
            m.quant = l.quant;  // the cause tells the direction
            m.causale = d.kind.left(35);
            m.note = note.left(80);
            ops.appendMovement(m);
        }
        ops.renumberMovements(lastOld);
    }
    invoices.updateHeader(d.number, d.customer, totals, footer);
    if (deadlines) invoices.insertDeadlines(d.number, d.customer, footer);
    tx.commit();
}

}  // namespace zel
