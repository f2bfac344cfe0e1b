#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "bench/Generator.h"
#include "core/Paths.h"
#include "documents/DocumentTotals.h"
#include "einvoice/EInvoiceExport.h"
#include "invoices/InvoiceRegistration.h"

namespace {

constexpr int kInvoices = 1000;
constexpr int kLinesEach = 20;
constexpr qint64 kFirstNumber = 800001;
const QDate kDay(2026, 6, 15);

// On the shared archives (50,000 partners, 900,000 invoice lines) 1,000 invoices of 20
// lines at the three rates, dated one day, each to its own customer with an SDI code.
struct Fixture : zel::bench::LargeBaseFixture {
    zel::InvoiceArchives archives;
    Fixture() {
        const QList<QPair<QString, QString>> company{
            {QStringLiteral("Denominazione"), QStringLiteral("Ditta Esempio Srl")},
            {QStringLiteral("Partita IVA"), QStringLiteral("09876543210")},
            {QStringLiteral("Indirizzo"), QStringLiteral("Via Garibaldi 12")},
            {QStringLiteral("CAP"), QStringLiteral("10121")},
            {QStringLiteral("Comune"), QStringLiteral("Torino")},
            {QStringLiteral("IBAN"), QStringLiteral("IT60X0542811101000000123456")}};
        for (const auto& [key, value] : company) settings->setValue(u"FatturaPA", key, value);
        archives = zel::InvoiceArchives::fromSettings(*settings);
        // Every invoice has the same lines, so one total serves them all.
        zel::DocumentTotals totals{zel::VatRates(*settings)};
        for (int j = 0; j < kLinesEach; ++j)
            totals.addLine({QString(), 1.0 + j % 5, 2.55,
                            j % 3 == 0   ? 22.0
                            : j % 3 == 1 ? 10.0
                                         : 4.0});
        const auto numbers = zel::bench::numbersFromZero;
        const QString customer = QStringLiteral("printf('%05d', 1 + (i % 1000))");
        zel::Transaction tx(*store);
        store->exec(
            QStringLiteral("UPDATE ") + store->table(archives.registry) +
            QStringLiteral(" SET cod_sdi = 'ABC1234' WHERE cod_cli BETWEEN '00001' AND '01000'"));
        store->exec(
            numbers(kInvoices) + QStringLiteral("INSERT INTO ") + store->table(archives.header) +
                QStringLiteral(
                    " (FATTURA, COD_CLI, DATA, TIPODOC, TOT_FATT, PAGAM, CSCADPAG1) SELECT ") +
                QString::number(kFirstNumber) + QStringLiteral(" + i, ") + customer +
                QStringLiteral(
                    ", '2026-06-15', 'Fattura', ?, 'Bonifico Bancario', '2026-07-31' FROM n"),
            {totals.total().toDouble()});
        store->exec(
            numbers(kInvoices * kLinesEach) + QStringLiteral("INSERT INTO ") +
            store->table(archives.lines) +
            QStringLiteral(
                " (FATTURA, COD_CLI, COD, DES, QUANT, PREZZO, PREZZONETT, PREZZOTOT, PERC_IVA, "
                "UNITAMIS) SELECT ") +
            QString::number(kFirstNumber) +
            QStringLiteral(" + i / 20, printf('%05d', 1 + ((i / 20) % 1000)), "
                           "printf('ART%06d', 1 + i), 'Articolo di prova', "
                           "1 + (i % 20) % 5, 2.55, 2.55, 0, "
                           "CASE (i % 20) % 3 WHEN 0 THEN 22 WHEN 1 THEN 10 "
                           "ELSE 4 END, 'PZ' FROM n"));
        tx.commit();
    }
    void forget() {
        store->exec(QStringLiteral("UPDATE ") + store->table(archives.header) +
                        QStringLiteral(" SET file_fpa = NULL WHERE fattura >= ?"),
                    {kFirstNumber});
    }
};

Fixture& fixture() { return zel::bench::once<Fixture>(); }

// 1,000 invoices of 20 lines: read, checked, written as 1,000 files, names remembered in
// one transaction, progressive saved.
void BM_ExportThousandInvoices(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.forget();
        QTemporaryDir out;
        state.ResumeTiming();
        zel::einvoice::EInvoiceExport e(*f.store, *f.settings);
        const auto outcome = e.exportRange(kDay, kDay, out.path());
        state.counters["written"] = static_cast<double>(outcome.written.size());
        state.counters["refused"] = static_cast<double>(outcome.refused.size());
    }
}
BENCHMARK(BM_ExportThousandInvoices)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same reads and the names' update in plain SQLite: the day's headers, each one's
// lines and customer card through their indexes, then one transaction of updates.
void BM_ExportThousandInvoicesRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    zel::bench::RawDb raw(
        {{f.archives.header, "h"}, {f.archives.lines, "l"}, {f.archives.registry, "r"}});
    const QString h = zel::fileStem(f.archives.header), l = zel::fileStem(f.archives.lines),
                  r = zel::fileStem(f.archives.registry);
    const QByteArray heads = QStringLiteral(
                                 "SELECT fattura, cod_cli, tot_fatt FROM h.\"%1\" WHERE data >= "
                                 "'2026-06-15' AND data <= "
                                 "'2026-06-15' ORDER BY data, fattura")
                                 .arg(h)
                                 .toUtf8();
    const QByteArray lines =
        QStringLiteral(
            "SELECT cod, des, quant, prezzo, sconto, prezzonett, perc_iva, unitamis FROM l.\"%1\" "
            "WHERE fattura = ? AND cod_cli = ? ORDER BY rowid")
            .arg(l)
            .toUtf8();
    const QByteArray card =
        QStringLiteral("SELECT * FROM r.\"%1\" WHERE cod_cli = ? LIMIT 1").arg(r).toUtf8();
    const QByteArray update =
        QStringLiteral("UPDATE h.\"%1\" SET file_fpa = ? WHERE fattura = ? AND cod_cli = ?")
            .arg(h)
            .toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *hs = nullptr, *ls = nullptr, *cs = nullptr, *us = nullptr;
        sqlite3_prepare_v2(raw.db, heads.constData(), -1, &hs, nullptr);
        sqlite3_prepare_v2(raw.db, lines.constData(), -1, &ls, nullptr);
        sqlite3_prepare_v2(raw.db, card.constData(), -1, &cs, nullptr);
        sqlite3_prepare_v2(raw.db, update.constData(), -1, &us, nullptr);
        QList<QPair<qint64, QByteArray>> keys;
        double sum = 0;
        while (sqlite3_step(hs) == SQLITE_ROW) {
            const qint64 number = sqlite3_column_int64(hs, 0);
            const QByteArray code(reinterpret_cast<const char*>(sqlite3_column_text(hs, 1)));
            keys.append({number, code});
            sqlite3_bind_int64(ls, 1, number);
            sqlite3_bind_text(ls, 2, code.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(ls) == SQLITE_ROW) sum += sqlite3_column_double(ls, 5);
            sqlite3_reset(ls);
            sqlite3_bind_text(cs, 1, code.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(cs) == SQLITE_ROW) sum += sqlite3_column_bytes(cs, 1);
            sqlite3_reset(cs);
        }
        raw.exec(QStringLiteral("BEGIN"));
        for (const auto& [number, code] : keys) {
            const QByteArray name = "IT09876543210_" + QByteArray::number(number) + ".xml";
            sqlite3_bind_text(us, 1, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(us, 2, number);
            sqlite3_bind_text(us, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(us);
            sqlite3_reset(us);
        }
        raw.exec(QStringLiteral("COMMIT"));
        sqlite3_finalize(hs);
        sqlite3_finalize(ls);
        sqlite3_finalize(cs);
        sqlite3_finalize(us);
        state.counters["invoices"] = static_cast<double>(keys.size());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ExportThousandInvoicesRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return zel::bench::runBenchmarks(argc, argv); }
