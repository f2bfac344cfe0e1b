#include "einvoice/EInvoiceCommand.h"

#include "einvoice/EInvoiceExport.h"
#include "store/BatchSession.h"
#include "store/Store.h"

namespace zel::einvoice {

int runBatch(const BatchRequest& r) {
    BatchSession session(r.base);
    if (const int refused = session.open(kExitBusy, kExitArchive)) return refused;
    try {
        Store store(session.dataFolder());
        EInvoiceExport exporter(store, session.settings());
        const ExportOutcome out = exporter.exportRange(r.from, r.to, r.folder);
        BatchSession::say(EInvoiceExport::summaryText(out));
        if (!out.failure.isEmpty()) return kExitArchive;
        return out.refused.isEmpty() ? 0 : kExitRefused;
    } catch (const StoreError& e) {
        BatchSession::say(QStringLiteral("Esportazione non eseguita: %1").arg(e.message()));
        return kExitArchive;
    }
}

}  // namespace zel::einvoice
