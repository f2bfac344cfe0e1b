#include "einvoice/EInvoiceReader.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "ddt/DdtArchive.h"
#include "documents/DocumentTotals.h"
#include "einvoice/EInvoiceChecks.h"
#include "settings/Settings.h"
#include "store/Store.h"

namespace zel::einvoice {

namespace {

constexpr char16_t kSection[] = u"FatturaPA";
constexpr int kStoredPriceDecimals = 6;  // as DocumentTotals reads a stored net price
// Stamp duty is due when the amounts without VAT exceed this.
constexpr qint64 kStampThresholdCents = 7747;
constexpr char16_t kExemptExpensesNatura[] = u"N1";
constexpr char16_t kExemptExpensesReference[] = u"Escluse ex art. 15 DPR 633/72";

QString str(const QVariantMap& m, QStringView column) {
    return rowValue(m, column).toString().trimmed();
}
double num(const QVariantMap& m, QStringView column) { return rowValue(m, column).toDouble(); }
Money money(const QVariantMap& m, QStringView column) { return Money::fromDouble(num(m, column)); }

// A stored figure in 10^-8, as written: doubles hold 15 digits, so rounding the product
// is exact for any quantity or price a document holds.
qint64 units8(double v) { return std::llround(static_cast<long double>(v) * 1e8L); }

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The last configured rate: expenses and processing are taxed there.
VatRate expenseRate(const VatRates& rates) {
    const auto configured = rates.configured();
    for (auto it = configured.crbegin(); it != configured.crend(); ++it)
        if (it->has_value()) return **it;
    return VatRate();
}

QString digitsOnly(const QString& s) {
    QString out;
    for (const QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

// "IT 01234567890" and "01234567890" are the same VAT number.
QString bareVat(QString vat, const QString& country) {
    vat = vat.simplified().remove(u' ').toUpper();
    if (vat.size() > 2 && vat.startsWith(country)) vat = vat.mid(2);
    return vat;
}

// One invoice line as stored, the columns the e-invoice uses.
struct StoredLine {
    QString cod, des, unit;
    double quant = 0, prezzo = 0, sconto = 0, net = 0, rate = 0;
    double kg[3] = {0, 0, 0}, perKg[3] = {0, 0, 0};
};

}  // namespace

InvoiceReader::InvoiceReader(Store& store, const Settings& settings)
    : m_store(store), m_settings(settings) {}

Party InvoiceReader::company() const {
    const Settings& s = m_settings;
    Party p;
    p.nation = s.text(kSection, u"Nazione").trimmed().toUpper();
    if (p.nation.isEmpty()) p.nation = QStringLiteral("IT");
    p.country = p.nation;
    p.vatNumber = bareVat(s.text(kSection, u"Partita IVA"), p.country);
    p.fiscalCode = s.text(kSection, u"Codice fiscale").trimmed().toUpper();
    p.name = s.text(kSection, u"Denominazione").trimmed();
    p.firstName = s.text(kSection, u"Nome").trimmed();
    p.lastName = s.text(kSection, u"Cognome").trimmed();
    p.regime = s.text(kSection, u"Regime fiscale").trimmed().toUpper();
    p.address = s.text(kSection, u"Indirizzo").trimmed();
    p.streetNumber = s.text(kSection, u"Numero civico").trimmed();
    p.cap = s.text(kSection, u"CAP").trimmed();
    p.city = s.text(kSection, u"Comune").trimmed();
    p.province = s.text(kSection, u"Provincia").trimmed().toUpper();
    return p;
}

QString InvoiceReader::transmitterId() const {
    const QString id = m_settings.text(kSection, u"Id trasmittente").simplified().remove(u' ');
    return id.isEmpty() ? company().vatNumber : bareVat(id, QStringLiteral("IT"));
}

QString InvoiceReader::methodCode(const QString& payment) {
    static const struct {
        const char16_t* start;
        const char16_t* code;
    } kMethods[] = {
        {u"ri.ba", u"MP12"},
        {u"riba", u"MP12"},
        {u"ricevuta banc", u"MP12"},
        {u"bonifico", u"MP05"},
        {u"b.b.", u"MP05"},
        {u"bb ", u"MP05"},
        {u"contant", u"MP01"},
        {u"rimessa diretta", u"MP01"},
        {u"assegno circolare", u"MP03"},
        {u"assegno", u"MP02"},
        {u"cambiale", u"MP06"},
        {u"rid", u"MP09"},
        {u"sdd", u"MP19"},
        {u"mav", u"MP13"},
        {u"carta", u"MP08"},
        {u"bancomat", u"MP08"},
        {u"pagopa", u"MP23"},
        {u"fattura quietanzata", u"MP01"},
    };
    const QString p = payment.simplified().toLower() + u' ';
    for (const auto& m : kMethods)
        if (p.startsWith(QString::fromUtf16(m.start))) return QString::fromUtf16(m.code);
    return QStringLiteral("MP05");
}

QPair<QString, QString> InvoiceReader::natureOf(const QString& title) {
    if (!m_naturesRead) {
        m_naturesRead = true;
        const QString path = m_settings.text(u"Path", u"Archivio nature IVA");
        if (!path.trimmed().isEmpty() && m_store.usable(path))
            m_store.forEachRow(
                QStringLiteral(
                    "SELECT COALESCE(titolo, ''), COALESCE(natura, ''), COALESCE(riferimento, '') "
                    "FROM %1 ORDER BY rowid")
                    .arg(m_store.table(path)),
                {}, [this](const StoreRow& r) {
                    const QString key = r.text(0).simplified().toUpper();
                    if (!key.isEmpty() && !m_natures.contains(key))
                        m_natures.insert(key, {r.text(1).trimmed().toUpper(), r.text(2).trimmed()});
                });
    }
    return m_natures.value(title.simplified().toUpper());
}

std::optional<QVariantMap> InvoiceReader::header(const QString& path, const InvoiceKey& key) {
    QStringList& names = m_headerColumns[path];
    if (names.isEmpty())
        for (const ColumnInfo& c : m_store.columns(path)) names << c.name.toUpper();
    std::optional<QVariantMap> out;
    m_store.forEachRow(
        QStringLiteral("SELECT * FROM %1 WHERE fattura = ? AND upper(cod_cli) = upper(?) "
                       "ORDER BY rowid LIMIT 1")
            .arg(m_store.table(path)),
        {key.number, key.customer}, [&](const StoreRow& r) {
            QVariantMap m;
            for (int i = 0; i < names.size(); ++i) m.insert(names[i], r.value(i));
            out = std::move(m);
        });
    return out;
}

QVariantMap InvoiceReader::customerCard(const QString& registry, const QString& code) {
    if (code.isEmpty() || !m_store.usable(registry)) return {};
    if (m_registryColumns.isEmpty())
        for (const ColumnInfo& c : m_store.columns(registry)) m_registryColumns << c.name.toUpper();
    QVariantMap out;
    auto take = [&](const StoreRow& r) {
        for (int i = 0; i < m_registryColumns.size(); ++i)
            out.insert(m_registryColumns[i], r.value(i));
    };
    // The code as typed or in capitals finds the card through its index; any other
    // spelling is looked for the slow way.
    const QString table = m_store.table(registry);
    m_store.forEachRow(
        QStringLiteral("SELECT * FROM %1 WHERE cod_cli IN (?, upper(?)) ORDER BY rowid LIMIT 1")
            .arg(table),
        {code, code}, take);
    if (out.isEmpty())
        m_store.forEachRow(
            QStringLiteral(
                "SELECT * FROM %1 WHERE upper(cod_cli) = upper(?) ORDER BY rowid LIMIT 1")
                .arg(table),
            {code}, take);
    return out;
}

ReadInvoice InvoiceReader::read(const InvoiceArchives& archives, const InvoiceKey& key) {
    ReadInvoice out;
    out.number = key.number;
    out.customer = key.customer;
    const std::optional<QVariantMap> head = header(archives.header, key);
    if (!head) return out;
    out.found = true;
    const QVariantMap& h = *head;
    out.customer = str(h, u"COD_CLI");
    out.date = rowDate(h, u"DATA");
    out.fileName = str(h, u"FILE_FPA");
    const QString tipodoc = str(h, u"TIPODOC");
    Document& d = out.document;
    d.number = QString::number(key.number) + str(h, u"EXTENSION");
    d.date = out.date;
    d.label = QStringLiteral("%1 n. %2 del %3 (cliente %4)")
                  .arg(tipodoc.isEmpty() ? QStringLiteral("Fattura") : tipodoc, d.number,
                       dmy(out.date), out.customer);
    if (tipodoc.compare(QStringLiteral("Fattura proforma"), Qt::CaseInsensitive) == 0 ||
        archives.header.contains(QStringLiteral("proforma"), Qt::CaseInsensitive)) {
        out.refusals << QStringLiteral(
            "Una fattura proforma non si esporta come fattura elettronica.");
        return out;
    }
    if (!out.date.isValid()) out.refusals << QStringLiteral("La fattura non ha la data.");

    // Company and transmission.
    d.company = company();
    d.transmitterCountry = QStringLiteral("IT");
    d.transmitterId = transmitterId();

    // Customer.
    const QVariantMap r = customerCard(archives.registry, out.customer);
    if (r.isEmpty())
        out.refusals
            << QStringLiteral("Il cliente %1 non è più nell'anagrafica.").arg(out.customer);
    Party& c = d.customer;
    c.nation = str(r, u"NAZIONE").toUpper();
    if (c.nation.isEmpty()) c.nation = QStringLiteral("IT");
    c.country = c.nation;
    const bool foreign = c.nation != u"IT";
    c.vatNumber = bareVat(str(r, u"PIVA"), c.country);
    c.fiscalCode = str(r, u"CF").remove(u' ').toUpper();
    c.name = str(r, u"NOME");
    c.address = str(r, u"VIA");
    c.cap = str(r, u"CAP");
    c.city = str(r, u"CITTA");
    if (!foreign) c.province = str(r, u"PROV1").toUpper();
    if (foreign) {
        // Abroad the post code is not Italian: the schema's conventional one.
        if (!QRegularExpression(QStringLiteral("^[0-9]{5}$")).match(c.cap).hasMatch())
            c.cap = QStringLiteral("00000");
        if (c.vatNumber.isEmpty()) c.vatNumber = c.fiscalCode;
        c.fiscalCode.clear();
    }
    if (!QRegularExpression(QStringLiteral("^[A-Z]{2}$")).match(c.province).hasMatch())
        c.province.clear();
    const QString code = str(r, u"COD_SDI").toUpper();
    const QString pec = str(r, u"PEC");
    if (foreign) {
        d.destination = QStringLiteral("XXXXXXX");
    } else if (!code.isEmpty()) {
        d.destination = code;
        if (code == u"0000000") d.pec = pec;
    } else if (!pec.isEmpty()) {
        d.destination = QStringLiteral("0000000");
        d.pec = pec;
    } else if (c.vatNumber.isEmpty() && !c.fiscalCode.isEmpty()) {
        d.destination = QStringLiteral("0000000");  // a private customer
    }
    d.format = d.destination.size() == 6 ? QStringLiteral("FPA12") : QStringLiteral("FPR12");

    // Kind.
    if (tipodoc.compare(QStringLiteral("Nota di accredito"), Qt::CaseInsensitive) == 0)
        d.kind = QStringLiteral("TD04");
    else if (tipodoc.compare(QStringLiteral("Nota di addebito"), Qt::CaseInsensitive) == 0)
        d.kind = QStringLiteral("TD05");
    if (d.kind != u"TD01") {
        const qint64 linked = rowValue(h, u"FATT_RIF").toLongLong();
        if (linked > 0) {
            d.linkedNumber = QString::number(linked);
            d.linkedDate = rowDate(h, u"DATA_RIF");
        } else {
            out.refusals << QStringLiteral("La nota non indica la fattura a cui si riferisce.");
        }
    }
    for (const char16_t* n : {u"NOTE", u"NOTE2", u"NOTE3"})
        if (!str(h, n).isEmpty()) d.causale << str(h, n);

    // Lines and totals.
    const VatRates rates(m_settings);
    DocumentTotals totals(rates);
    const QString title = str(h, u"TITOLOESEN");
    const bool exempt = !title.isEmpty();
    QPair<QString, QString> titleNature;
    if (exempt) {
        titleNature = natureOf(title);
        if (titleNature.first.isEmpty())
            out.refusals << QStringLiteral(
                                "Il titolo di esenzione \"%1\" non ha una Natura nell'archivio "
                                "nature IVA.")
                                .arg(title);
    }
    static const QRegularExpression ddtHeading(
        QStringLiteral("^DDT n\\. ?(\\S+) del (\\d\\d/\\d\\d/\\d{4})$"));
    QMap<VatRate, Money> goodsByRate;
    int n = 0;
    QList<StoredLine> lines;
    m_store.forEachRow(
        QStringLiteral("SELECT COALESCE(cod, ''), COALESCE(des, ''), COALESCE(unitamis, ''), "
                       "COALESCE(quant, 0), "
                       "COALESCE(prezzo, 0), COALESCE(sconto, 0), COALESCE(prezzonett, 0), "
                       "COALESCE(perc_iva, 0), "
                       "COALESCE(ptropic, 0), COALESCE(pzincat, 0), COALESCE(pdorat, 0), "
                       "COALESCE(ctropic, 0), "
                       "COALESCE(czincat, 0), COALESCE(cdorat, 0) FROM %1 WHERE fattura = ? AND "
                       "upper(cod_cli) = upper(?) ORDER BY rowid")
            .arg(m_store.table(archives.lines)),
        {key.number, key.customer}, [&lines](const StoreRow& r) {
            StoredLine l;
            l.cod = r.text(0).trimmed();
            l.des = r.text(1).trimmed();
            l.unit = r.text(2).trimmed();
            double* figures[] = {&l.quant,    &l.prezzo,   &l.sconto,  &l.net,
                                 &l.rate,     &l.kg[0],    &l.kg[1],   &l.kg[2],
                                 &l.perKg[0], &l.perKg[1], &l.perKg[2]};
            for (int i = 0; i < 11; ++i) *figures[i] = r.value(3 + i).toDouble();
            lines.append(l);
        });
    for (const StoredLine& l : lines) {
        const double quant = l.quant;
        const double net = l.net;
        const QString& des = l.des;
        TotalsLine t{QStringLiteral("riga %1 (%2)").arg(n + 1).arg(des),
                     quant,
                     net,
                     l.rate,
                     l.kg[0],
                     l.perKg[0],
                     l.kg[1],
                     l.perKg[1],
                     l.kg[2],
                     l.perKg[2]};
        if (auto refusal = totals.addLine(t)) out.refusals << *refusal;
        if (decimal::scaled(quant, kStoredPriceDecimals) == 0) {
            const QRegularExpressionMatch m = ddtHeading.match(des);
            if (m.hasMatch()) {
                d.ddts.append({m.captured(1),
                               QDate::fromString(m.captured(2), QStringLiteral("dd/MM/yyyy")),
                               {}});
            } else if (!des.isEmpty()) {
                Line text;
                text.number = ++n;
                text.code = l.cod;
                text.description = des;
                d.lines.append(text);  // rate settled once the rates are known
            }
            continue;
        }
        Line x;
        x.number = ++n;
        x.code = l.cod;
        x.description = des;
        x.unit = l.unit;
        x.hasQuantity = true;
        const qint64 q = units8(quant);
        const qint64 netUnits = units8(net);
        x.total = Money::lineAmount(quant, decimal::scaled(net, kStoredPriceDecimals),
                                    kStoredPriceDecimals);
        // A returned article: the quantity stays positive, the price carries the sign.
        const qint64 sign = q < 0 ? -1 : 1;
        x.quantity = q * sign;
        x.price = netUnits * sign;
        // The list price and its discount, when they give the same total within a cent.
        const double gross = l.prezzo;
        const qint64 discount = decimal::scaled(l.sconto, 2);
        if (discount != 0 && discount < 10000 && gross != 0) {
            const long double expected = static_cast<long double>(gross) * quant *
                                         (1.0L - static_cast<long double>(discount) / 10000.0L) *
                                         100.0L;
            if (std::fabs(expected - static_cast<long double>(x.total.cents())) < 0.5L) {
                x.price = units8(gross) * sign;
                x.discountHundredths = discount;
            }
        }
        x.rate = VatRate::fromDouble(l.rate);
        goodsByRate[x.rate] += x.total;
        d.lines.append(x);
    }
    // Each DDT's lines: the goods after its heading.
    if (!d.ddts.isEmpty()) {
        int ddt = -1;
        int number = 0;
        for (const StoredLine& l : std::as_const(lines)) {
            const bool zero = decimal::scaled(l.quant, kStoredPriceDecimals) == 0;
            if (zero && ddtHeading.match(l.des).hasMatch()) {
                ++ddt;
                continue;
            }
            if (zero && l.des.isEmpty()) continue;
            ++number;
            if (!zero && ddt >= 0) d.ddts[ddt].lines.append(number);
        }
        d.kind = d.kind == u"TD01" ? QStringLiteral("TD24") : d.kind;
    }

    totals.setTaxableExpenses(money(h, u"SPESE"));
    totals.setExemptExpenses(money(h, u"SPESEESIVA"));
    totals.setGeneralProcessing(money(h, u"LAVORAZ"));
    totals.setDiscountPercent(num(h, u"SCONTO_PERC"));
    totals.setExemption(title);

    const VatRate extraRate = expenseRate(rates);
    auto addAmountLine = [&](const QString& des, Money amount, const VatRate& rate) {
        Line x;
        x.number = ++n;
        x.description = des;
        x.price = amount.cents() * decimal::scale(kFigureDecimals - 2);
        x.total = amount;
        x.rate = rate;
        d.lines.append(x);
        goodsByRate[rate] += amount;
    };
    for (int i = 0; i < 3; ++i)
        if (!totals.processingCost(i).isZero())
            addAmountLine(
                QStringLiteral("%1 (kg %2)")
                    .arg(m_settings.text(u"Magazzino", QString(QStringLiteral("Lavorazione ") +
                                                               QString::number(i + 1))),
                         decimal::format(decimal::scaled(totals.processingKg(i), 4), 4, false)),
                totals.processingCost(i), extraRate);
    if (!totals.generalProcessing().isZero())
        addAmountLine(QStringLiteral("Spese di lavorazione"), totals.generalProcessing(),
                      extraRate);
    if (!totals.taxableExpenses().isZero())
        addAmountLine(QStringLiteral("Spese imponibili"), totals.taxableExpenses(), extraRate);
    // The final discount of each rate as a line of its own, so each summary is its lines.
    const QMap<VatRate, Money> net = totals.netTaxableByRate();
    const QMap<VatRate, Money> gross = goodsByRate;
    for (auto it = gross.cbegin(); it != gross.cend(); ++it) {
        const Money discount = it.value() - net.value(it.key());
        if (!discount.isZero())
            addAmountLine(
                QStringLiteral("Sconto finale %1%")
                    .arg(decimal::format(decimal::scaled(totals.discountPercent(), 2), 2, false)),
                -discount, it.key());
    }
    // Zero-amount text lines take the first rate in use.
    const VatRate textRate = gross.isEmpty() ? extraRate : gross.firstKey();
    for (Line& x : d.lines)
        if (!x.hasQuantity && x.total.isZero() && x.price == 0) x.rate = textRate;
    // An exempt invoice charges no VAT on any line.
    for (Line& x : d.lines) {
        if (exempt) x.rate = VatRate();
        if (x.rate.hundredths() == 0) x.natura = exempt ? titleNature.first : QString();
    }
    if (!totals.exemptExpenses().isZero()) {
        Line x;
        x.number = ++n;
        x.description = QStringLiteral("Spese esenti IVA");
        x.price = totals.exemptExpenses().cents() * decimal::scale(kFigureDecimals - 2);
        x.total = totals.exemptExpenses();
        x.natura = QString::fromUtf16(kExemptExpensesNatura);
        d.lines.append(x);
    }

    // Summaries: one per rate and Natura, the VAT as the invoice computes it.
    for (const Line& x : std::as_const(d.lines)) {
        auto found = std::find_if(d.summaries.begin(), d.summaries.end(), [&x](const Summary& s) {
            return s.rate == x.rate && s.natura == x.natura;
        });
        if (found == d.summaries.end()) {
            Summary s;
            s.rate = x.rate;
            s.natura = x.natura;
            if (x.rate.hundredths() == 0)
                s.reference = x.natura == QString::fromUtf16(kExemptExpensesNatura) &&
                                      titleNature.first != x.natura
                                  ? QString::fromUtf16(kExemptExpensesReference)
                              : titleNature.second.isEmpty() ? title
                                                             : titleNature.second;
            d.summaries.append(s);
            found = d.summaries.end() - 1;
        }
        found->taxable += x.total;
    }
    std::sort(d.summaries.begin(), d.summaries.end(), [](const Summary& a, const Summary& b) {
        return a.rate != b.rate ? a.rate > b.rate : a.natura < b.natura;
    });
    Money exemptAmounts;
    for (Summary& s : d.summaries) {
        s.tax = exempt || s.rate.hundredths() == 0 ? Money() : totals.vatOf(s.rate);
        if (s.rate.hundredths() == 0) exemptAmounts += s.taxable;
    }
    d.stamp = exemptAmounts.cents() > kStampThresholdCents;
    // The total the invoice was registered with; the checks compare it with the summaries.
    d.total = rowValue(h, u"TOT_FATT").isNull() ? totals.total() : money(h, u"TOT_FATT");

    // Payment: one instalment per due date, split as the deadlines were.
    QList<QDate> dues;
    for (const char16_t* col : {u"CSCADPAG1", u"CSCADPAG2", u"CSCADPAG3", u"CSCADPAG4"})
        if (rowDate(h, col).isValid()) dues << rowDate(h, col);
    const QString method = methodCode(str(h, u"PAGAM"));
    const QList<Money> parts =
        dues.isEmpty() ? QList<Money>{d.total} : d.total.split(static_cast<int>(dues.size()));
    d.paymentTerms = parts.size() > 1 ? QStringLiteral("TP01") : QStringLiteral("TP02");
    const QString iban = m_settings.text(kSection, u"IBAN").simplified().remove(u' ').toUpper();
    const QString abi = digitsOnly(str(r, u"ABI")).right(5).rightJustified(5, u'0');
    const QString cab = digitsOnly(str(r, u"CAB")).right(5).rightJustified(5, u'0');
    for (int i = 0; i < parts.size(); ++i) {
        Payment p;
        p.method = method;
        p.due = dues.value(i);
        p.amount = parts[i];
        if (method == u"MP05" &&
            QRegularExpression(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"))
                .match(iban)
                .hasMatch())
            p.iban = iban;
        if (method == u"MP12") {
            p.bank = str(h, u"BANCA");
            if (!digitsOnly(str(r, u"ABI")).isEmpty() && abi != u"00000") p.abi = abi;
            if (!digitsOnly(str(r, u"CAB")).isEmpty() && cab != u"00000") p.cab = cab;
        }
        d.payments.append(p);
    }
    return out;
}

}  // namespace zel::einvoice
