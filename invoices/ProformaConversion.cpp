#include "invoices/ProformaConversion.h"

#include <QSet>

#include "core/Clock.h"
#include "ddt/DdtArchive.h"
#include "documents/DocumentTotals.h"
#include "documents/DueDates.h"
#include "documents/NextNumber.h"
#include "invoices/InvoiceRegistration.h"
#include "settings/Settings.h"
#include "store/Store.h"

namespace zel {

namespace {

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QStringList upperColumns(Store& store, const QString& path) {
    QStringList names;
    for (const ColumnInfo& c : store.columns(path)) names << c.name.toUpper();
    return names;
}

// The columns both archives have, but those the copy writes itself.
QStringList shared(Store& store, const QString& from, const QString& to, const QSet<QString>& own) {
    const QStringList target = upperColumns(store, to);
    QStringList out;
    for (const QString& c : upperColumns(store, from))
        if (target.contains(c) && !own.contains(c)) out << c;
    return out;
}

void insertRow(Store& store, const QString& path, const QStringList& columns,
               const QVariantList& values) {
    QStringList names, marks;
    for (const QString& c : columns) {
        names << Store::quoteName(c);
        marks << QStringLiteral("?");
    }
    store.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(store.table(path), names.join(u", "), marks.join(u", ")),
               values);
}

qint64 lastId(Store& store, const QString& path) {
    return store.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM %1").arg(store.table(path)))
        .toLongLong();
}

double figure(const QVariantMap& row, QStringView column) { return rowValue(row, column).toDouble(); }
QString text(const QVariantMap& row, QStringView column) {
    return rowValue(row, column).toString().trimmed();
}

}  // namespace

ProformaConversion::ProformaConversion(Store& store, const Settings& settings)
    : m_store(store),
      m_settings(settings),
      m_target(invoiceArchivesOfYear(settings, Clock::today().year())) {}

qint64 ProformaConversion::proposeNumber() const {
    return NextNumber(m_store, m_target.header, QStringLiteral("FATTURA")).propose();
}

QString ProformaConversion::question(qint64 proforma, qint64 number, const QDate& date) {
    return QStringLiteral("Trasformare la fattura proforma n. %1 nella fattura n. %2 del %3?")
        .arg(proforma)
        .arg(number)
        .arg(dmy(date));
}

QString ProformaConversion::doneMessage(qint64 proforma, const ProformaConversionOutcome& out) {
    QString text = QStringLiteral("La fattura proforma n. %1 è diventata la fattura n. %2 del %3, totale € %4.")
                       .arg(proforma)
                       .arg(out.number)
                       .arg(dmy(out.date), out.total.format());
    if (out.deadlines > 0)
        text += QStringLiteral("\r\nScadenze registrate: %1.").arg(out.deadlines);
    return text;
}

ProformaConversionOutcome ProformaConversion::convert(const InvoiceArchives& proforma,
                                                      const InvoiceKey& key, qint64 number,
                                                      bool deadlines) {
    if (!m_store.usable(m_target.header) || !m_store.usable(m_target.lines))
        throw StoreError(QStringLiteral("L'archivio fatture dell'anno %1 non è disponibile.")
                             .arg(Clock::today().year()));
    InvoiceBrowser source(m_store, proforma);
    const std::optional<QVariantMap> head = source.header(key);
    if (!head)
        throw StoreError(QStringLiteral("La fattura proforma n. %1 non è più presente in archivio.")
                             .arg(key.number));
    const bool canMark = head->contains(QStringLiteral("FATT_RIF"));
    if (canMark && rowValue(*head, u"FATT_RIF").toLongLong() > 0)
        throw StoreError(
            QStringLiteral("La fattura proforma n. %1 è già stata trasformata nella fattura n. %2 del %3.")
                .arg(key.number)
                .arg(rowValue(*head, u"FATT_RIF").toLongLong())
                .arg(dmy(rowDate(*head, u"DATA_RIF"))));
    const QList<QVariantMap> lines = source.lines(key);
    if (lines.isEmpty())
        throw StoreError(
            QStringLiteral("La fattura proforma n. %1 non ha righe: non è stata trasformata.").arg(key.number));

    const QDate today = Clock::today();
    DocumentTotals totals{VatRates(m_settings)};
    QStringList refusals;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap& l = lines[i];
        const TotalsLine t{QStringLiteral("%1 (%2)").arg(i + 1).arg((text(l, u"COD") + u' ' + text(l, u"DES")).trimmed()),
                           figure(l, u"QUANT"),
                           figure(l, u"PREZZONETT"),
                           figure(l, u"PERC_IVA"),
                           figure(l, u"PTROPIC"),
                           figure(l, u"CTROPIC"),
                           figure(l, u"PZINCAT"),
                           figure(l, u"CZINCAT"),
                           figure(l, u"PDORAT"),
                           figure(l, u"CDORAT")};
        if (auto refusal = totals.addLine(t)) refusals << *refusal;
    }
    if (!refusals.isEmpty()) throw StoreError(refusals.join(QStringLiteral("\r\n")));
    totals.setTaxableExpenses(Money::fromDouble(figure(*head, u"SPESE")));
    totals.setExemptExpenses(Money::fromDouble(figure(*head, u"SPESEESIVA")));
    totals.setGeneralProcessing(Money::fromDouble(figure(*head, u"LAVORAZ")));
    totals.setDiscountPercent(figure(*head, u"SCONTO_PERC"));
    totals.setExemption(text(*head, u"TITOLOESEN"));

    // The footer as the proforma had it, dated today: its due dates follow the new date.
    InvoiceFooter f;
    f.date = today;
    f.tipodoc = kind();
    f.taxableExpenses = totals.taxableExpenses();
    f.exemptExpenses = totals.exemptExpenses();
    f.generalProcessing = totals.generalProcessing();
    f.discountPercent = totals.discountPercent();
    f.exemption = totals.exemption();
    f.paymentTerm = text(*head, u"SCADPAG");
    const QString pagam = text(*head, u"PAGAM");
    f.paymentMethod = !f.paymentTerm.isEmpty() && pagam.endsWith(f.paymentTerm)
                          ? pagam.chopped(f.paymentTerm.size()).trimmed()
                          : pagam;
    f.bank = text(*head, u"BANCA");
    f.note1 = text(*head, u"NOTE");
    f.note2 = text(*head, u"NOTE2");
    f.note3 = text(*head, u"NOTE3");
    f.gruppo = text(*head, u"GRUPPO");
    f.catFisc = text(*head, u"CAT_FISC");
    f.dueDates = DueDates::dates(f.paymentTerm, today).value_or(QList<QDate>{});
    if (deadlines && f.dueDates.isEmpty())
        throw StoreError(QStringLiteral("Termine di pagamento non valido: \"%1\"; le scadenze non "
                                        "possono essere calcolate.")
                             .arg(f.paymentTerm));
    f.instalments = DueDates::instalments(totals.total(), static_cast<int>(f.dueDates.size()));
    for (int i = 0; i < 4; ++i)
        f.printDate[i] = i == 0 || rowValue(*head, QStringLiteral("FLAGPAG%1").arg(i + 1)).toBool();

    const QStringList headerColumns =
        shared(m_store, proforma.header, m_target.header,
               {QStringLiteral("ROWID"), QStringLiteral("ID"), QStringLiteral("FATTURA"),
                QStringLiteral("DATA"), QStringLiteral("TIPODOC"), QStringLiteral("FATT_RIF"),
                QStringLiteral("DATA_RIF"), QStringLiteral("FILE_FPA")});
    const QStringList lineColumns =
        shared(m_store, proforma.lines, m_target.lines,
               {QStringLiteral("ROWID"), QStringLiteral("ID"), QStringLiteral("FATTURA"),
                QStringLiteral("DATA")});
    const QString customer = key.customer;
    InvoiceRegistration invoices(m_store, m_settings, m_target);
    const NextNumber numbering(m_store, m_target.header, QStringLiteral("FATTURA"));

    Transaction tx(m_store);
    numbering.claim(number);
    qint64 id = lastId(m_store, m_target.lines);
    for (const QVariantMap& l : lines) {
        QVariantList values{++id, number, today};
        for (const QString& c : lineColumns) values << l.value(c);
        insertRow(m_store, m_target.lines,
                  QStringList{QStringLiteral("ID"), QStringLiteral("FATTURA"), QStringLiteral("DATA")} +
                      lineColumns,
                  values);
    }
    QVariantList values{lastId(m_store, m_target.header) + 1, number, today, kind()};
    for (const QString& c : headerColumns) values << head->value(c);
    insertRow(m_store, m_target.header,
              QStringList{QStringLiteral("ID"), QStringLiteral("FATTURA"), QStringLiteral("DATA"),
                          QStringLiteral("TIPODOC")} +
                  headerColumns,
              values);
    invoices.updateHeader(number, customer, totals, f);
    if (deadlines) invoices.insertDeadlines(number, customer, f);
    if (canMark) {
        m_store.exec(QStringLiteral("UPDATE %1 SET fatt_rif = ?, data_rif = ? WHERE rowid = ?")
                         .arg(m_store.table(proforma.header)),
                     {number, today, rowValue(*head, u"ROWID")});
        if (m_store.changes() != 1)
            throw StoreError(QStringLiteral("La fattura proforma n. %1 non è più presente in archivio.")
                                 .arg(key.number));
    }
    tx.commit();
    return {number, today, totals.total(), deadlines ? static_cast<int>(f.dueDates.size()) : 0};
}

}  // namespace zel
