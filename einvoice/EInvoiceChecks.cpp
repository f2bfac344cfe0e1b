#include "einvoice/EInvoiceChecks.h"

#include <QRegularExpression>
#include <cmath>

#include "einvoice/EInvoiceXml.h"

namespace zel::einvoice {

namespace {

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

QStringList missingCompanyData(const Party& c) {
    QStringList missing;
    if (blank(c.name) && (blank(c.firstName) || blank(c.lastName)))
        missing << QStringLiteral("denominazione (o nome e cognome)");
    if (blank(c.vatNumber)) missing << QStringLiteral("partita IVA");
    static const QRegularExpression regime(QStringLiteral("^RF(0[1-9]|1[0-9]|20)$"));
    if (!regime.match(c.regime.trimmed()).hasMatch()) missing << QStringLiteral("regime fiscale");
    if (blank(c.address)) missing << QStringLiteral("indirizzo");
    static const QRegularExpression cap(QStringLiteral("^[0-9]{5}$"));
    if (!cap.match(c.cap.trimmed()).hasMatch()) missing << QStringLiteral("CAP");
    if (blank(c.city)) missing << QStringLiteral("comune");
    static const QRegularExpression nation(QStringLiteral("^[A-Z]{2}$"));
    if (!nation.match(c.nation).hasMatch()) missing << QStringLiteral("nazione (due lettere)");
    static const QRegularExpression province(QStringLiteral("^([A-Z]{2})?$"));
    if (!province.match(c.province).hasMatch())
        missing << QStringLiteral("provincia (due lettere)");
    static const QRegularExpression fiscal(QStringLiteral("^([A-Z0-9]{11,16})?$"));
    if (!fiscal.match(c.fiscalCode).hasMatch()) missing << QStringLiteral("codice fiscale valido");
    return missing;
}

// |expected - stated| within a cent, the exchange system's tolerance.
bool withinCent(long double expectedCents, Money stated) {
    return std::fabs(expectedCents - static_cast<long double>(stated.cents())) <= 1.0L + 1e-6L;
}

}  // namespace

bool validDestination(const QString& code) {
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{6,7}$"));
    return re.match(code).hasMatch();
}

bool validPec(const QString& pec) {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)+$"));
    return re.match(pec.trimmed()).hasMatch();
}

QStringList check(const Document& d) {
    QStringList out;
    const QStringList missing = missingCompanyData(d.company);
    if (!missing.isEmpty())
        out << QStringLiteral(
                   "Dati della ditta per la fattura elettronica incompleti: manca %1 "
                   "(Setup, pagina \"Fattura elettronica\").")
                   .arg(missing.join(QStringLiteral(", ")));
    if (blank(d.transmitterId))
        out << QStringLiteral(
            "Manca l'identificativo del trasmittente (o la partita IVA della ditta).");

    const Party& c = d.customer;
    const QString who =
        c.name.trimmed().isEmpty() ? (c.firstName + u' ' + c.lastName).trimmed() : c.name.trimmed();
    if (blank(c.vatNumber) && blank(c.fiscalCode))
        out << QStringLiteral("Il cliente %1 non ha né partita IVA né codice fiscale.").arg(who);
    if (blank(who)) out << QStringLiteral("Il cliente non ha nome o ragione sociale.");
    if (blank(c.address)) out << QStringLiteral("Il cliente %1 non ha l'indirizzo.").arg(who);
    if (blank(c.cap))
        out << QStringLiteral("Il cliente %1 non ha il CAP.").arg(who);
    else if (!QRegularExpression(QStringLiteral("^[0-9]{5}$")).match(c.cap.trimmed()).hasMatch())
        out << QStringLiteral("Il CAP del cliente %1 non è valido: %2.").arg(who, c.cap.trimmed());
    if (blank(c.city)) out << QStringLiteral("Il cliente %1 non ha il comune.").arg(who);
    if (!QRegularExpression(QStringLiteral("^([A-Z0-9]{11,16})?$")).match(c.fiscalCode).hasMatch())
        out << QStringLiteral("Il codice fiscale del cliente %1 non è valido: %2.")
                   .arg(who, c.fiscalCode);
    if (!QRegularExpression(QStringLiteral("^[A-Z]{2}$")).match(c.nation).hasMatch())
        out << QStringLiteral("La nazione del cliente %1 non è valida: %2 (due lettere).")
                   .arg(who, c.nation);
    if (c.vatNumber.size() > 28)
        out << QStringLiteral("La partita IVA del cliente %1 è troppo lunga.").arg(who);

    if (d.destination.isEmpty())
        out << QStringLiteral("Il cliente %1 non ha né il codice destinatario SDI né la PEC.")
                   .arg(who);
    else if (!validDestination(d.destination))
        out << QStringLiteral(
                   "Il codice destinatario SDI \"%1\" del cliente %2 non è valido: servono 7 "
                   "lettere o cifre (6 per la pubblica amministrazione).")
                   .arg(d.destination, who);
    if (!d.pec.isEmpty() && !validPec(d.pec))
        out << QStringLiteral("La PEC \"%1\" del cliente %2 non è valida.").arg(d.pec, who);

    if (d.lines.isEmpty()) out << QStringLiteral("La fattura non ha righe.");
    for (const Line& l : d.lines) {
        if (l.rate.hundredths() == 0 && l.natura.isEmpty())
            out << QStringLiteral(
                       "La riga %1 (%2) è a IVA 0%: manca la Natura (titolo di esenzione senza "
                       "voce nell'archivio nature IVA).")
                       .arg(l.number)
                       .arg(latinText(l.description, 40));
        // The line total: quantity × unit price after its discount, within a cent.
        long double expected = static_cast<long double>(l.price) / 1e6L;  // cents
        if (l.hasQuantity) expected *= static_cast<long double>(l.quantity) / 1e8L;
        if (l.discountHundredths != 0)
            expected *= 1.0L - static_cast<long double>(l.discountHundredths) / 10000.0L;
        if (!withinCent(expected, l.total))
            out << QStringLiteral(
                       "La riga %1 (%2): il totale %3 non è quantità × prezzo unitario (%4).")
                       .arg(l.number)
                       .arg(latinText(l.description, 40), amountText(l.total),
                            amountText(Money::fromCents(std::llround(expected))));
    }
    Money documentSum;
    for (const Summary& s : d.summaries) {
        Money lines;
        for (const Line& l : d.lines)
            if (l.rate == s.rate && l.natura == s.natura) lines += l.total;
        const QString name = s.natura.isEmpty()
                                 ? QStringLiteral("IVA %1%").arg(s.rate.text())
                                 : QStringLiteral("IVA %1% %2").arg(s.rate.text(), s.natura);
        if (lines != s.taxable)
            out << QStringLiteral(
                       "Riepilogo %1: l'imponibile %2 non è la somma delle sue righe (%3).")
                       .arg(name, amountText(s.taxable), amountText(lines));
        const long double tax = static_cast<long double>(s.taxable.cents()) *
                                static_cast<long double>(s.rate.hundredths()) / 10000.0L;
        if (!withinCent(tax, s.tax))
            out << QStringLiteral("Riepilogo %1: l'imposta %2 non è imponibile × aliquota (%3).")
                       .arg(name, amountText(s.tax),
                            amountText(Money::fromCents(std::llround(tax))));
        if (s.rate.hundredths() == 0 && (s.natura.isEmpty() || blank(s.reference)))
            out << QStringLiteral("Riepilogo %1: mancano la Natura o il riferimento normativo.")
                       .arg(name);
        documentSum += s.taxable + s.tax;
    }
    for (const Line& l : d.lines) {
        bool summarised = false;
        for (const Summary& s : d.summaries)
            summarised = summarised || (l.rate == s.rate && l.natura == s.natura);
        if (!summarised) {
            out << QStringLiteral("La riga %1 non ha il suo riepilogo IVA.").arg(l.number);
            break;
        }
    }
    if (documentSum != d.total)
        out << QStringLiteral(
                   "Il totale del documento %1 non è imponibile più imposta più importi esenti "
                   "(%2).")
                   .arg(amountText(d.total), amountText(documentSum));
    return out;
}

}  // namespace zel::einvoice
