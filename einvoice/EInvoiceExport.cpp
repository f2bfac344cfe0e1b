#include "einvoice/EInvoiceExport.h"

#include "settings/Settings.h"
#include "store/Store.h"

namespace zel::einvoice {

EInvoiceExport::EInvoiceExport(Store& store, Settings& settings)
    : m_store(store), m_settings(settings) {}

ExportOutcome EInvoiceExport::exportInvoice(const InvoiceArchives&, const InvoiceKey&,
                                            const QString&) {
    ExportOutcome out;
    out.failure = QStringLiteral("Esportazione non disponibile.");
    return out;
}

ExportOutcome EInvoiceExport::exportRange(const QDate&, const QDate&, const QString&) {
    ExportOutcome out;
    out.failure = QStringLiteral("Esportazione non disponibile.");
    return out;
}

QString EInvoiceExport::defaultFolder() const {
    return m_settings.text(u"FatturaPA", u"Cartella");
}

QString EInvoiceExport::summaryText(const ExportOutcome& outcome) { return outcome.failure; }

}  // namespace zel::einvoice
