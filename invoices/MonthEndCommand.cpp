#include "invoices/MonthEndCommand.h"

#include <cstdio>

#include "invoices/MonthEndInvoicing.h"
#include "store/BatchSession.h"
#include "store/Store.h"

namespace zel {

namespace {

constexpr int kExitArchive = 3;

void say(const QString& text) { BatchSession::say(text); }

}  // namespace

int runMonthEndBatch(const MonthEndRequest& r) {
    BatchSession session(r.base);
    if (const int refused = session.open(kExitMonthEndBusy, kExitArchive)) return refused;
    const QDate invoiceDate = r.invoiceDate.isValid() ? r.invoiceDate : r.to;
    try {
        Store store(session.dataFolder());
        MonthEndInvoicing run(store, session.settings(), r.from, r.to);
        const MonthEndInvoicing::Outcome out =
            run.run(invoiceDate, MonthEndInvoicing::defaultKind());
        for (const QString& s : out.skipped) say(s);
        if (!out.refusals.isEmpty()) {
            for (const QString& s : out.refusals) say(s);
            say(QStringLiteral("Nessuna fattura emessa."));
            return kExitMonthEndRefused;
        }
        if (out.made.isEmpty()) {
            say(MonthEndInvoicing::nothingMessage());
            return 0;
        }
        for (const MonthEndInvoicing::Made& m : out.made)
            std::fprintf(
                stdout, "%s\n",
                qUtf8Printable(
                    QStringLiteral("%1\t%2\t%3").arg(m.number).arg(m.customer, m.total.format())));
        say(QStringLiteral("Fatture emesse: %1.").arg(out.made.size()));
        return 0;
    } catch (const StoreError& e) {
        say(QStringLiteral("Nessuna fattura emessa: %1").arg(e.message()));
        return kExitArchive;
    }
}

}  // namespace zel
