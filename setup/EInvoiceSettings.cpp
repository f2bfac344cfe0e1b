#include "setup/EInvoiceSettings.h"

#include <QRegularExpression>

#include "registry/PartnerRules.h"
#include "settings/Settings.h"

namespace zel::fpa {

namespace {

constexpr Code kRegimes[] = {
    {u"RF01", u"Regime ordinario"},
    {u"RF02", u"Regime dei contribuenti minimi (art. 1,c.96-117, L. 244/2007)"},
    {u"RF04", u"Agricoltura e attività connesse e pesca (artt. 34 e 34-bis, D.P.R. 633/1972)"},
    {u"RF05", u"Vendita sali e tabacchi (art. 74, c.1, D.P.R. 633/1972)"},
    {u"RF06", u"Commercio dei fiammiferi (art. 74, c.1, D.P.R. 633/1972)"},
    {u"RF07", u"Editoria (art. 74, c.1, D.P.R. 633/1972)"},
    {u"RF08", u"Gestione di servizi di telefonia pubblica (art. 74, c.1, D.P.R. 633/1972)"},
    {u"RF09", u"Rivendita di documenti di trasporto pubblico e di sosta (art. 74, c.1, D.P.R. 633/1972)"},
    {u"RF10", u"Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al D.P.R. 640/72 "
              u"(art. 74, c.6, D.P.R. 633/1972)"},
    {u"RF11", u"Agenzie di viaggi e turismo (art. 74-ter, D.P.R. 633/1972)"},
    {u"RF12", u"Agriturismo (art. 5, c.2, L. 413/1991)"},
    {u"RF13", u"Vendite a domicilio (art. 25-bis, c.6, D.P.R. 600/1973)"},
    {u"RF14", u"Rivendita di beni usati, di oggetti d’arte, d’antiquariato o da collezione (art. 36, D.L. 41/1995)"},
    {u"RF15", u"Agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione (art. 40-bis, D.L. 41/1995)"},
    {u"RF16", u"IVA per cassa P.A. (art. 6, c.5, D.P.R. 633/1972)"},
    {u"RF17", u"IVA per cassa (art. 32-bis, D.L. 83/2012)"},
    {u"RF18", u"Altro"},
    {u"RF19", u"Regime forfettario"},
    {u"RF20", u"Regime transfrontaliero di Franchigia IVA (Direttiva UE 2020/285)"},
};

constexpr Code kNature[] = {
    {u"N1", u"Escluse ex. art. 15 del D.P.R. 633/1972"},
    {u"N2.1", u"Non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72"},
    {u"N2.2", u"Non soggette - altri casi"},
    {u"N3.1", u"Non Imponibili - esportazioni"},
    {u"N3.2", u"Non Imponibili - cessioni intracomunitarie"},
    {u"N3.3", u"Non Imponibili - cessioni verso San Marino"},
    {u"N3.4", u"Non Imponibili - operazioni assimilate alle cessioni all'esportazione"},
    {u"N3.5", u"Non Imponibili - a seguito di dichiarazioni d'intento"},
    {u"N3.6", u"Non Imponibili - altre operazioni che non concorrono alla formazione del plafond"},
    {u"N4", u"Esenti"},
    {u"N5", u"Regime del margine/IVA non esposta in fattura"},
    {u"N6.1", u"Inversione contabile - cessione di rottami e altri materiali di recupero"},
    {u"N6.2", u"Inversione contabile - cessione di oro e argento ai sensi della legge 7/2000 nonché di oreficeria "
              u"usata ad OPO"},
    {u"N6.3", u"Inversione contabile - subappalto nel settore edile"},
    {u"N6.4", u"Inversione contabile - cessione di fabbricati"},
    {u"N6.5", u"Inversione contabile - cessione di telefoni cellulari"},
    {u"N6.6", u"Inversione contabile - cessione di prodotti elettronici"},
    {u"N6.7", u"Inversione contabile - prestazioni comparto edile e settori connessi"},
    {u"N6.8", u"Inversione contabile - operazioni settore energetico"},
    {u"N6.9", u"Inversione contabile - altri casi"},
    {u"N7", u"IVA assolta in altro stato UE (prestazione di servizi di telecomunicazioni, tele-radiodiffusione ed "
            u"elettronici ex art. 7-octies lett. a, b, art. 74-sexies DPR 633/72)"},
};

constexpr char16_t kSection[] = u"FatturaPA";

bool matches(const QString& text, const char* pattern) {
    const QRegularExpression re{QLatin1String(pattern)};
    return re.match(text).hasMatch();
}

}  // namespace

std::span<const Code> fiscalRegimes() { return kRegimes; }
std::span<const Code> naturaCodes() { return kNature; }

bool isNaturaCode(const QString& code) {
    for (const Code& c : kNature)
        if (c.code == code) return true;
    return false;
}

bool isValidCap(const QString& cap) { return matches(cap, "^[0-9]{5}$"); }
bool isValidProvince(const QString& province) { return matches(province, "^[A-Za-z]{2}$"); }
bool isValidCountry(const QString& country) { return matches(country, "^[A-Z]{2}$"); }

bool isValidIban(const QString& iban) {
    QString s = iban.toUpper();
    s.remove(u' ');
    if (!matches(s, "^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$")) return false;
    if (s.startsWith(u"IT") && s.size() != 27) return false;
    // The first four characters moved to the end, letters as 10..35: the number mod 97 is 1.
    const QString moved = s.mid(4) + s.left(4);
    int rest = 0;
    for (const QChar c : moved) {
        const int v = c.isDigit() ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        rest = v >= 10 ? (rest * 100 + v) % 97 : (rest * 10 + v) % 97;
    }
    return rest == 1;
}

void normalizeCompanyData(Settings& settings) {
    for (const QStringView key : {u"Denominazione", u"Nome", u"Cognome", u"Indirizzo", u"Numero civico", u"Comune",
                                  u"CAP", u"Partita IVA", u"Id trasmittente", u"Cartella"})
        settings.setValue(kSection, key, settings.text(kSection, key).trimmed());
    for (const QStringView key : {u"Codice fiscale", u"Provincia", u"Nazione", u"Regime fiscale"})
        settings.setValue(kSection, key, settings.text(kSection, key).trimmed().toUpper());
    if (settings.text(kSection, u"Nazione").isEmpty()) settings.setValue(kSection, u"Nazione", QStringLiteral("IT"));
    QString iban = settings.text(kSection, u"IBAN").toUpper();
    iban.remove(u' ');
    settings.setValue(kSection, u"IBAN", iban);
}

QStringList checkCompanyData(const Settings& settings) {
    QStringList out;
    const auto text = [&](QStringView key) { return settings.text(kSection, key).trimmed(); };
    const QString vat = text(u"Partita IVA");
    if (!vat.isEmpty() && !partner::isValidVatNumber(vat))
        out << QStringLiteral("La partita IVA deve avere 11 cifre, l'ultima di controllo: \"%1\" non è valida.").arg(vat);
    const QString cf = text(u"Codice fiscale").toUpper();
    if (!cf.isEmpty() && !partner::isValidFiscalCode(cf) && !partner::isValidVatNumber(cf))
        out << QStringLiteral("Il codice fiscale \"%1\" non è valido.").arg(cf);
    bool regime = false;
    for (const Code& c : kRegimes) regime = regime || c.code == text(u"Regime fiscale");
    if (!regime) out << QStringLiteral("Scegliere il regime fiscale dall'elenco.");
    const QString cap = text(u"CAP");
    if (!cap.isEmpty() && !isValidCap(cap))
        out << QStringLiteral("Il CAP deve avere 5 cifre: \"%1\" non è valido.").arg(cap);
    const QString province = text(u"Provincia");
    if (!province.isEmpty() && !isValidProvince(province))
        out << QStringLiteral("La provincia è la sigla di 2 lettere: \"%1\" non è valida.").arg(province);
    const QString country = text(u"Nazione").toUpper();
    if (!country.isEmpty() && !isValidCountry(country))
        out << QStringLiteral("La nazione è il codice di 2 lettere (IT): \"%1\" non è valida.").arg(country);
    const QString iban = text(u"IBAN");
    if (!iban.isEmpty() && !isValidIban(iban)) out << QStringLiteral("L'IBAN \"%1\" non è valido.").arg(iban);
    if (settings.integer(kSection, u"Progressivo") < 1)
        out << QStringLiteral("Il progressivo dei file deve essere almeno 1.");
    return out;
}

}  // namespace zel::fpa
