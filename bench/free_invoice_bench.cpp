#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>

#include "bench/BenchSupport.h"
#include "bench/Generator.h"
#include "core/Paths.h"
#include "invoices/FreeInvoice.h"
#include "warehouse/StockOps.h"

namespace {

constexpr int kLines = 200;
const QDate kDate(2026, 2, 10);

// On the shared archives (100,000 articles, 50,000 partners, 1,000,000 movement lines).
struct Fixture : zel::bench::LargeBaseFixture {
    zel::InvoiceArchives invoices;
    zel::StockArchives stock;
    Fixture() {
        invoices = zel::InvoiceArchives::fromSettings(*settings);
        stock = zel::StockArchives::fromSettings(*settings);
    }
};

Fixture& fixture() { return zel::bench::once<Fixture>(); }

QString code(int i) {
    return QStringLiteral("ART%1").arg(1 + (i * 487) % 100000, 6, 10, QLatin1Char('0'));
}

// 200 article lines at the three rates, unloaded from stock, with two deadlines.
zel::FreeInvoiceDraft draft(qint64 number) {
    zel::FreeInvoiceDraft d;
    d.customer = QStringLiteral("00042");
    d.kind = QStringLiteral("Fattura accompagnatoria");
    d.number = number;
    d.date = kDate;
    d.paymentMethod = QStringLiteral("Bonifico Bancario");
    d.paymentTerm = QStringLiteral("30-60 GG F.M.");
    d.stock = zel::FreeInvoiceStock::Unload;
    d.writeDeadlines = true;
    const qint64 rates[3] = {2200, 1000, 400};
    for (int i = 0; i < kLines; ++i)
        d.lines.append({code(i), QStringLiteral("Articolo di prova"), QStringLiteral("Pz"),
                        1.0 + i % 4, zel::UnitPrice(1240 + i, 2), 0,
                        zel::VatRate::fromHundredths(rates[i % 3])});
    return d;
}

// The free invoice registered: header, 200 lines, 200 stock updates with their movement
// rows, two deadlines, one transaction.
void BM_FreeInvoice200LinesWithStock(benchmark::State& state) {
    Fixture& f = fixture();
    zel::FreeInvoice invoice(*f.store, *f.settings);
    for (auto _ : state) {
        const zel::FreeInvoiceOutcome out =
            invoice.registerInvoice(draft(invoice.proposeNumber(QStringLiteral("Fattura"))));
        if (!out.ok()) state.SkipWithError(out.error.toUtf8().constData());
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_FreeInvoice200LinesWithStock)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same writes in plain SQLite with prepared statements: header, 200 lines, 200 stock
// updates by code, 200 movement rows, two deadlines, one transaction.
void BM_FreeInvoice200LinesWithStockRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    zel::bench::RawDb raw({{f.invoices.header, "h"},
                           {f.invoices.lines, "l"},
                           {f.stock.warehouse, "w"},
                           {f.stock.movements, "m"},
                           {f.invoices.deadlines, "s"}});
    auto table = [](const char* alias, const QString& path) {
        return QStringLiteral("%1.\"%2\"").arg(QString::fromLatin1(alias), zel::fileStem(path));
    };
    const QByteArray line =
        QStringLiteral(
            "INSERT INTO %1 (fattura, cod_cli, cod, des, quant, prezzo, prezzonett, "
            "prezzotot, perc_iva, unitamis) VALUES (999999, '00042', ?, 'Articolo di "
            "prova', ?, ?, ?, ?, ?, 'Pz')")
            .arg(table("l", f.invoices.lines))
            .toUtf8();
    const QByteArray unload =
        QStringLiteral(
            "UPDATE %1 SET qsc = COALESCE(qsc, 0) + ?, psc = COALESCE(psc, 0), csc = "
            "COALESCE(csc, 0) WHERE cod = ?")
            .arg(table("w", f.stock.warehouse))
            .toUtf8();
    const QByteArray movement =
        QStringLiteral(
            "INSERT INTO %1 (bolla, cod, des, data, cod_cli, quant, causale, fattura) "
            "VALUES (0, ?, 'Articolo di prova', '2026-02-10', '00042', ?, 'Fattura "
            "accompagnatoria', 'X')")
            .arg(table("m", f.stock.movements))
            .toUtf8();
    for (auto _ : state) {
        raw.exec(QStringLiteral("BEGIN"));
        raw.exec(QStringLiteral("INSERT INTO %1 (fattura, cod_cli, data, tot_fatt) VALUES "
                                "(999999, '00042', '2026-02-10', 1)")
                     .arg(table("h", f.invoices.header)));
        sqlite3_stmt* ins = nullptr;
        sqlite3_stmt* upd = nullptr;
        sqlite3_stmt* mov = nullptr;
        sqlite3_prepare_v2(raw.db, line.constData(), -1, &ins, nullptr);
        sqlite3_prepare_v2(raw.db, unload.constData(), -1, &upd, nullptr);
        sqlite3_prepare_v2(raw.db, movement.constData(), -1, &mov, nullptr);
        for (int i = 0; i < kLines; ++i) {
            const QByteArray c = code(i).toUtf8();
            const double q = 1.0 + i % 4, p = (1240 + i) / 100.0;
            sqlite3_bind_text(ins, 1, c.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 2, q);
            sqlite3_bind_double(ins, 3, p);
            sqlite3_bind_double(ins, 4, p);
            sqlite3_bind_double(ins, 5, q * p);
            sqlite3_bind_double(ins, 6, 22);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            sqlite3_bind_double(upd, 1, q);
            sqlite3_bind_text(upd, 2, c.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(upd);
            sqlite3_reset(upd);
            sqlite3_bind_text(mov, 1, c.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(mov, 2, q);
            sqlite3_step(mov);
            sqlite3_reset(mov);
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(upd);
        sqlite3_finalize(mov);
        for (const char* due : {"2026-03-31", "2026-04-30"})
            raw.exec(QStringLiteral("INSERT INTO %1 (data, cod_cli, avere, fattura) VALUES "
                                    "('%2', '00042', 1, 999999)")
                         .arg(table("s", f.invoices.deadlines), QString::fromLatin1(due)));
        raw.exec(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_FreeInvoice200LinesWithStockRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return zel::bench::runBenchmarks(argc, argv); }
