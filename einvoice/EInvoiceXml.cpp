#include "einvoice/EInvoiceXml.h"

#include <QXmlStreamWriter>

namespace zel::einvoice {

namespace {

constexpr char16_t kNamespace[] = u"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
constexpr char16_t kDs[] = u"http://www.w3.org/2000/09/xmldsig#";
constexpr char16_t kXsi[] = u"http://www.w3.org/2001/XMLSchema-instance";
constexpr int kDescription = 1000;
constexpr int kReferenceText = 60;
constexpr int kCausale = 200;

// Signs with a plain form the Latin types accept.
QString plainForm(char32_t c) {
    switch (c) {
        case 0x20AC:
            return QStringLiteral("EUR");
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x2032:
            return QStringLiteral("'");
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x2033:
            return QStringLiteral("\"");
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
            return QStringLiteral("-");
        case 0x2026:
            return QStringLiteral("...");
        case 0x2022:
        case 0x00B7:
            return QStringLiteral("*");
        case 0x0152:
            return QStringLiteral("OE");
        case 0x0153:
            return QStringLiteral("oe");
        case 0x0141:
            return QStringLiteral("L");
        case 0x0142:
            return QStringLiteral("l");
        case 0x0110:
            return QStringLiteral("D");
        case 0x0111:
            return QStringLiteral("d");
        case 0x0131:
            return QStringLiteral("i");
        case 0x2122:
            return QStringLiteral("TM");
        default:
            return {};
    }
}

QString transliterate(const QString& text, char16_t highest) {
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        if (c == u'\t' || c == u'\r' || c == u'\n' || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out += u' ';
            continue;
        }
        if (c <= highest) {
            out += QChar(static_cast<char16_t>(c));
            continue;
        }
        QString plain = plainForm(c);
        if (plain.isEmpty()) {
            // Compatibility decomposition without the marks: "ő" "o", "²" "2", "ﬁ" "fi".
            const QString decomposed =
                QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
            for (const QChar d : decomposed)
                if (d.unicode() <= highest && d.category() != QChar::Mark_NonSpacing &&
                    d.unicode() >= 0x20)
                    plain += d;
        }
        if (plain.isEmpty() && highest < 0xFF && c <= 0xFF) {
            // Latin-1 letters in a Basic Latin field: their base letter.
            const QString decomposed =
                QString(QChar(static_cast<char16_t>(c))).normalized(QString::NormalizationForm_KD);
            for (const QChar d : decomposed)
                if (d.unicode() <= highest && d.unicode() >= 0x20) plain += d;
        }
        out += plain.isEmpty() ? QStringLiteral("?") : plain;
    }
    return out;
}

QString clip(QString s, int maxLength) {
    s = s.simplified();
    if (maxLength > 0 && s.size() > maxLength) s = s.left(maxLength).trimmed();
    return s;
}

void text(QXmlStreamWriter& w, const QString& name, const QString& value) {
    w.writeTextElement(name, value);
}

void optional(QXmlStreamWriter& w, const QString& name, const QString& value) {
    if (!value.isEmpty()) w.writeTextElement(name, value);
}

void writeParty(QXmlStreamWriter& w, const Party& p, bool company) {
    w.writeStartElement(QStringLiteral("DatiAnagrafici"));
    if (!p.vatNumber.isEmpty()) {
        w.writeStartElement(QStringLiteral("IdFiscaleIVA"));
        text(w, QStringLiteral("IdPaese"), basicText(p.country, 2).toUpper());
        text(w, QStringLiteral("IdCodice"), basicText(p.vatNumber, 28));
        w.writeEndElement();
    }
    optional(w, QStringLiteral("CodiceFiscale"), basicText(p.fiscalCode, 16).toUpper());
    w.writeStartElement(QStringLiteral("Anagrafica"));
    if (!p.name.trimmed().isEmpty() || p.lastName.trimmed().isEmpty()) {
        text(w, QStringLiteral("Denominazione"), latinText(p.name, 80));
    } else {
        text(w, QStringLiteral("Nome"), latinText(p.firstName, 60));
        text(w, QStringLiteral("Cognome"), latinText(p.lastName, 60));
    }
    w.writeEndElement();
    if (company) text(w, QStringLiteral("RegimeFiscale"), basicText(p.regime, 4));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Sede"));
    text(w, QStringLiteral("Indirizzo"), latinText(p.address, 60));
    optional(w, QStringLiteral("NumeroCivico"), basicText(p.streetNumber, 8));
    text(w, QStringLiteral("CAP"), basicText(p.cap, 5));
    text(w, QStringLiteral("Comune"), latinText(p.city, 60));
    optional(w, QStringLiteral("Provincia"), basicText(p.province, 2).toUpper());
    text(w, QStringLiteral("Nazione"), basicText(p.nation, 2).toUpper());
    w.writeEndElement();
}

}  // namespace

QString latinText(const QString& s, int maxLength) {
    return clip(transliterate(s, 0xFF), maxLength);
}

QString basicText(const QString& s, int maxLength) {
    return clip(transliterate(s, 0x7E), maxLength);
}

QString amountText(Money m) { return decimal::format(m.cents(), 2, false).replace(u',', u'.'); }

QString rateText(const VatRate& r) {
    return decimal::format(r.hundredths(), 2, false).replace(u',', u'.');
}

QString figureText(qint64 units) {
    QString s = decimal::format(units, kFigureDecimals, false).replace(u',', u'.');
    const qsizetype point = s.indexOf(u'.');
    while (s.size() > point + 3 && s.endsWith(u'0')) s.chop(1);
    return s;
}

QByteArray writeXml(const Document& d) {
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeNamespace(QString::fromUtf16(kNamespace), QStringLiteral("p"));
    w.writeNamespace(QString::fromUtf16(kDs), QStringLiteral("ds"));
    w.writeNamespace(QString::fromUtf16(kXsi), QStringLiteral("xsi"));
    w.writeStartElement(QString::fromUtf16(kNamespace), QStringLiteral("FatturaElettronica"));
    w.writeAttribute(QStringLiteral("versione"), d.format);

    w.writeStartElement(QStringLiteral("FatturaElettronicaHeader"));
    w.writeStartElement(QStringLiteral("DatiTrasmissione"));
    w.writeStartElement(QStringLiteral("IdTrasmittente"));
    text(w, QStringLiteral("IdPaese"), basicText(d.transmitterCountry, 2).toUpper());
    text(w, QStringLiteral("IdCodice"), basicText(d.transmitterId, 28));
    w.writeEndElement();
    text(w, QStringLiteral("ProgressivoInvio"), basicText(d.progressive, 10));
    text(w, QStringLiteral("FormatoTrasmissione"), d.format);
    text(w, QStringLiteral("CodiceDestinatario"), d.destination);
    optional(w, QStringLiteral("PECDestinatario"), basicText(d.pec, 256));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("CedentePrestatore"));
    writeParty(w, d.company, true);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("CessionarioCommittente"));
    writeParty(w, d.customer, false);
    w.writeEndElement();
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("FatturaElettronicaBody"));
    w.writeStartElement(QStringLiteral("DatiGenerali"));
    w.writeStartElement(QStringLiteral("DatiGeneraliDocumento"));
    text(w, QStringLiteral("TipoDocumento"), d.kind);
    text(w, QStringLiteral("Divisa"), QStringLiteral("EUR"));
    text(w, QStringLiteral("Data"), d.date.toString(Qt::ISODate));
    text(w, QStringLiteral("Numero"), basicText(d.number, 20));
    if (d.stamp) {
        w.writeStartElement(QStringLiteral("DatiBollo"));
        text(w, QStringLiteral("BolloVirtuale"), QStringLiteral("SI"));
        text(w, QStringLiteral("ImportoBollo"), amountText(d.stampAmount));
        w.writeEndElement();
    }
    text(w, QStringLiteral("ImportoTotaleDocumento"), amountText(d.total));
    for (const QString& c : d.causale) {
        // A long note goes on in further Causale elements.
        const QString all = latinText(c, 0);
        for (qsizetype from = 0; from < all.size(); from += kCausale) {
            const QString part = all.mid(from, kCausale).trimmed();
            if (!part.isEmpty()) text(w, QStringLiteral("Causale"), part);
        }
    }
    w.writeEndElement();
    if (!d.linkedNumber.isEmpty()) {
        w.writeStartElement(QStringLiteral("DatiFattureCollegate"));
        text(w, QStringLiteral("IdDocumento"), basicText(d.linkedNumber, 20));
        if (d.linkedDate.isValid())
            text(w, QStringLiteral("Data"), d.linkedDate.toString(Qt::ISODate));
        w.writeEndElement();
    }
    for (const DdtReference& r : d.ddts) {
        w.writeStartElement(QStringLiteral("DatiDDT"));
        text(w, QStringLiteral("NumeroDDT"), basicText(r.number, 20));
        text(w, QStringLiteral("DataDDT"), r.date.toString(Qt::ISODate));
        for (int n : r.lines) text(w, QStringLiteral("RiferimentoNumeroLinea"), QString::number(n));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("DatiBeniServizi"));
    for (const Line& l : d.lines) {
        w.writeStartElement(QStringLiteral("DettaglioLinee"));
        text(w, QStringLiteral("NumeroLinea"), QString::number(l.number));
        if (!basicText(l.code, 35).isEmpty()) {
            w.writeStartElement(QStringLiteral("CodiceArticolo"));
            text(w, QStringLiteral("CodiceTipo"), QStringLiteral("Codice Art. fornitore"));
            text(w, QStringLiteral("CodiceValore"), basicText(l.code, 35));
            w.writeEndElement();
        }
        // The description whole: what does not fit goes on in further management data.
        QString description = latinText(l.description, 0);
        if (description.isEmpty()) description = QStringLiteral(".");
        text(w, QStringLiteral("Descrizione"), description.left(kDescription).trimmed());
        if (l.hasQuantity) text(w, QStringLiteral("Quantita"), figureText(l.quantity));
        optional(w, QStringLiteral("UnitaMisura"), basicText(l.unit, 10));
        text(w, QStringLiteral("PrezzoUnitario"), figureText(l.price));
        if (l.discountHundredths != 0) {
            w.writeStartElement(QStringLiteral("ScontoMaggiorazione"));
            text(w, QStringLiteral("Tipo"),
                 l.discountHundredths > 0 ? QStringLiteral("SC") : QStringLiteral("MG"));
            text(w, QStringLiteral("Percentuale"),
                 rateText(VatRate::fromHundredths(std::abs(l.discountHundredths))));
            w.writeEndElement();
        }
        text(w, QStringLiteral("PrezzoTotale"), amountText(l.total));
        text(w, QStringLiteral("AliquotaIVA"), rateText(l.rate));
        optional(w, QStringLiteral("Natura"), l.natura);
        for (qsizetype from = kDescription; from < description.size(); from += kReferenceText) {
            const QString part = description.mid(from, kReferenceText).trimmed();
            if (part.isEmpty()) continue;
            w.writeStartElement(QStringLiteral("AltriDatiGestionali"));
            text(w, QStringLiteral("TipoDato"), QStringLiteral("SEGUE"));
            text(w, QStringLiteral("RiferimentoTesto"), part);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    for (const Summary& s : d.summaries) {
        w.writeStartElement(QStringLiteral("DatiRiepilogo"));
        text(w, QStringLiteral("AliquotaIVA"), rateText(s.rate));
        optional(w, QStringLiteral("Natura"), s.natura);
        text(w, QStringLiteral("ImponibileImporto"), amountText(s.taxable));
        text(w, QStringLiteral("Imposta"), amountText(s.tax));
        text(w, QStringLiteral("EsigibilitaIVA"), QStringLiteral("I"));
        optional(w, QStringLiteral("RiferimentoNormativo"), latinText(s.reference, 100));
        w.writeEndElement();
    }
    w.writeEndElement();

    if (!d.payments.isEmpty()) {
        w.writeStartElement(QStringLiteral("DatiPagamento"));
        text(w, QStringLiteral("CondizioniPagamento"), d.paymentTerms);
        for (const Payment& p : d.payments) {
            w.writeStartElement(QStringLiteral("DettaglioPagamento"));
            text(w, QStringLiteral("ModalitaPagamento"), p.method);
            if (p.due.isValid())
                text(w, QStringLiteral("DataScadenzaPagamento"), p.due.toString(Qt::ISODate));
            text(w, QStringLiteral("ImportoPagamento"), amountText(p.amount));
            optional(w, QStringLiteral("IstitutoFinanziario"), latinText(p.bank, 80));
            optional(w, QStringLiteral("IBAN"), p.iban);
            optional(w, QStringLiteral("ABI"), p.abi);
            optional(w, QStringLiteral("CAB"), p.cab);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

}  // namespace zel::einvoice
