#pragma once

#include <QByteArray>
#include <QString>

namespace zel::test {

// Validates FatturaPA files against the schema copied in tests/einvoice/data with
// libxml2, offline. Returns the validator's errors, empty when the file is valid.
QString schemaErrors(const QByteArray& xml);
QString schemaErrorsOfFile(const QString& path);
QString einvoiceDataPath(const QString& name);

}  // namespace zel::test
