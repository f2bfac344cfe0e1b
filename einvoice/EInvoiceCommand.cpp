#include "einvoice/EInvoiceCommand.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "core/InstanceLock.h"
#include "core/Paths.h"
#include "einvoice/EInvoiceExport.h"
#include "settings/Settings.h"
#include "store/Store.h"

namespace zel::einvoice {

namespace {

void say(const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }

}  // namespace

int runBatch(const BatchRequest& r) {
    InstanceLock lock(r.base);
    if (!lock.tryLock()) {
        say(lock.refusal());
        return kExitBusy;
    }
    if (!QFileInfo(dataDir(r.base)).isDir()) {
        say(QStringLiteral("La cartella dei dati %1 non esiste.")
                .arg(QDir::toNativeSeparators(dataDir(r.base))));
        return kExitArchive;
    }
    Settings settings(r.base);
    settings.load();
    try {
        Store store(dataDir(r.base));
        EInvoiceExport exporter(store, settings);
        const ExportOutcome out = exporter.exportRange(r.from, r.to, r.folder);
        say(EInvoiceExport::summaryText(out));
        if (!out.failure.isEmpty()) return kExitArchive;
        return out.refused.isEmpty() ? 0 : kExitRefused;
    } catch (const StoreError& e) {
        say(QStringLiteral("Esportazione non eseguita: %1").arg(e.message()));
        return kExitArchive;
    }
}

}  // namespace zel::einvoice
