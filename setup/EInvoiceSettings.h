#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

namespace zel {

class Settings;

namespace fpa {

struct Code {
    QStringView code;
    QStringView description;
};

// The schema's fiscal regimes (RegimeFiscale), RF01 first.
std::span<const Code> fiscalRegimes();
// The Natura codes an invoice may carry today: the bare N2, N3 and N6 are refused by
// the exchange system since 2021, only their sub-codes are offered.
std::span<const Code> naturaCodes();
bool isNaturaCode(const QString& code);

bool isValidCap(const QString& cap);            // 5 digits
bool isValidProvince(const QString& province);  // 2 letters
bool isValidCountry(const QString& country);    // 2 letters
// IBAN: country letters, check digits, 11 to 30 letters or digits (27 in all for
// Italy), and the check digits right (ISO 13616, mod 97). Spaces are ignored.
bool isValidIban(const QString& iban);

// Upper case for codes, no spaces in the IBAN, trimmed texts; empty country "IT".
void normalizeCompanyData(Settings& settings);
// One Italian line for each filled-in value of section [FatturaPA] that is wrong.
QStringList checkCompanyData(const Settings& settings);

}  // namespace fpa
}  // namespace zel
