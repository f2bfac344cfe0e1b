#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Generator.h"
#include "core/Paths.h"
#include "quotes/QuoteArchive.h"
#include "quotes/Tfrm_scorre_prev.h"
#include "quotes/Trpt_preventivo.h"

namespace {

constexpr int kQuotes = 20000;
constexpr int kLinesPerQuote = 5;
constexpr qint64 kPrintedQuote = 900000;  // 40 lines, printed to PDF

struct Fixture : zel::bench::LargeBaseFixture {
    zel::QuoteArchives archives;
    QTemporaryDir out;
    Fixture() {
        archives = zel::QuoteArchives::fromSettings(*settings);
        const QString h = store->table(archives.header);
        const QString l = store->table(archives.lines);
        if (store->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(h)).toLongLong() >= kQuotes)
            return;
        // Quotes 1..20000 over the generated customers, five lines each.
        store->exec(
            QStringLiteral(
                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                "INSERT INTO %1 (fattura, data, cod_cli, nome_cli, tipodoc, oggetto, imp_tot, "
                "imp_glob, iva19, iva_tot, tot_fatt, ID) SELECT x, '2026-11-30', "
                "printf('C%05d', x % 50000), printf('Cliente %d', x), 'Preventivo', "
                "'Fornitura', 100, 100, 22, 22, 122, x FROM n")
                .arg(h),
            {kQuotes});
        store->exec(
            QStringLiteral(
                "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x + 1 < ?) "
                "INSERT INTO %1 (fattura, data, cod_cli, cod, des, unitamis, quant, prezzo, "
                "sconto, prezzonett, prezzotot, perc_iva, ID) SELECT 1 + x / %2, '2026-11-30', "
                "printf('C%05d', (1 + x / %2) % 50000), printf('ART%06d', x % 100000), "
                "'Articolo', 'N.', 2, 10, 0, 10, 20, 22, 1 + x % %2 FROM n")
                .arg(l)
                .arg(kLinesPerQuote),
            {kQuotes * kLinesPerQuote});
        store->exec(
            QStringLiteral(
                "INSERT INTO %1 (fattura, data, cod_cli, nome_cli, tipodoc, imp_tot, imp_glob, "
                "iva19, iva_tot, tot_fatt) VALUES (?, '2026-12-01', 'C00001', 'Cliente 1', "
                "'Preventivo', 800, 800, 176, 176, 976)")
                .arg(h),
            {kPrintedQuote});
        store->exec(
            QStringLiteral(
                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40) "
                "INSERT INTO %1 (fattura, data, cod_cli, cod, des, note, unitamis, quant, prezzo, "
                "sconto, prezzonett, prezzotot, perc_iva, ID) SELECT ?, '2026-12-01', 'C00001', "
                "printf('ART%06d', x), printf('Articolo di prova numero %d', x), "
                "'Nota estesa della voce', 'N.', 2, 10, 0, 10, 20, 22, x FROM n")
                .arg(l),
            {kPrintedQuote});
    }
};

Fixture& fixture() { return zel::bench::once<Fixture>(); }

// Plain SQLite on the same files, for the figures beside ours.
struct Raw : zel::bench::RawDb {
    explicit Raw(const Fixture& f)
        : RawDb(QDir(f.out.path()).filePath(QStringLiteral("raw_main.db")),
                {{f.archives.header, "h"},
                 {f.archives.lines, "l"},
                 {f.archives.working, "t"},
                 {f.settings->text(u"Path", u"Archivio anagrafica"), "a"}}) {
        exec("PRAGMA h.synchronous=FULL; PRAGMA l.synchronous=FULL; PRAGMA t.synchronous=FULL");
    }
};

using zel::bench::tableOf;

zel::QuoteLine lineNumber(int i) {
    zel::QuoteLine l;
    l.cod = QStringLiteral("ART%1").arg(i * 997 % 100000, 6, 10, QLatin1Char('0'));
    l.des = QStringLiteral("Articolo %1").arg(i);
    l.unitamis = QStringLiteral("N.");
    l.quant = 3;
    l.prezzo = 10;
    l.sconto = 10;
    l.percIva = 22;
    return l;
}

// The 200 lines typed into the working table, outside the measure.
void fillWorking(Fixture& f, zel::QuoteArchive& quotes) {
    quotes.clearWorking();
    zel::Transaction tx(*f.store);
    for (int i = 0; i < 200; ++i)
        quotes.appendWorking(lineNumber(i), QStringLiteral("C00001"), QDate(2026, 12, 11));
    tx.commit();
}

// Saving a 200-line quote: the working lines read and totalled, the number claimed, the
// header and the lines written and the working table emptied, committed.
void BM_QuoteSave200Lines(benchmark::State& state) {
    Fixture& f = fixture();
    zel::QuoteArchive quotes(*f.store, *f.settings);
    static qint64 number = 1000000;  // the runner calls this more than once
    for (auto _ : state) {
        state.PauseTiming();
        fillWorking(f, quotes);
        zel::QuoteHeader h;
        h.number = ++number;
        h.date = QDate(2026, 12, 11);
        h.codCli = QStringLiteral("C00001");
        h.nomeCli = QStringLiteral("Cliente 1");
        state.ResumeTiming();
        quotes.save(h);
    }
}
BENCHMARK(BM_QuoteSave200Lines)->Unit(benchmark::kMillisecond);

// The same in plain SQLite: the working lines read, the header and 200 prepared line
// inserts, the working table emptied, in one transaction.
void BM_QuoteSave200LinesRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    zel::QuoteArchive quotes(*f.store, *f.settings);
    Raw raw(f);
    const QByteArray ht = "h.\"" + tableOf(f.archives.header) + "\"";
    const QByteArray lt = "l.\"" + tableOf(f.archives.lines) + "\"";
    const QByteArray tt = "t.\"" + tableOf(f.archives.working) + "\"";
    const QByteArray head =
        "INSERT INTO " + ht +
        " (fattura, data, cod_cli, nome_cli, imp_tot, imp_glob, iva19, iva_tot, tot_fatt, "
        "tipodoc) VALUES (?, '2026-12-11', 'C00001', 'Cliente 1', 5400, 5400, 1188, 1188, 6588, "
        "'Preventivo')";
    const QByteArray line =
        "INSERT INTO " + lt +
        " (fattura, data, cod_cli, cod, des, unitamis, quant, prezzo, sconto, prezzonett, "
        "prezzotot, perc_iva, ID) VALUES (?, '2026-12-11', 'C00001', ?, ?, 'N.', 3, 10, 10, 9, "
        "27, 22, ?)";
    const QByteArray read =
        "SELECT rowid, cod, des, quant, prezzo, sconto, perc_iva FROM " + tt + " ORDER BY rowid";
    const QByteArray empty = "DELETE FROM " + tt;
    sqlite3_stmt *sh = nullptr, *sl = nullptr, *sr = nullptr;
    sqlite3_prepare_v2(raw.db, head.constData(), -1, &sh, nullptr);
    sqlite3_prepare_v2(raw.db, line.constData(), -1, &sl, nullptr);
    sqlite3_prepare_v2(raw.db, read.constData(), -1, &sr, nullptr);
    qint64 number = 2000000;
    for (auto _ : state) {
        state.PauseTiming();
        fillWorking(f, quotes);
        state.ResumeTiming();
        raw.exec("BEGIN");
        ++number;
        std::vector<std::pair<QByteArray, QByteArray>> lines;
        while (sqlite3_step(sr) == SQLITE_ROW)
            lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(sr, 1)),
                               reinterpret_cast<const char*>(sqlite3_column_text(sr, 2)));
        sqlite3_reset(sr);
        sqlite3_bind_int64(sh, 1, number);
        sqlite3_step(sh);
        sqlite3_reset(sh);
        int id = 0;
        for (const auto& [cod, des] : lines) {
            sqlite3_bind_int64(sl, 1, number);
            sqlite3_bind_text(sl, 2, cod.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(sl, 3, des.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(sl, 4, ++id);
            sqlite3_step(sl);
            sqlite3_reset(sl);
        }
        raw.exec(empty.constData());
        raw.exec("COMMIT");
    }
    sqlite3_finalize(sh);
    sqlite3_finalize(sl);
    sqlite3_finalize(sr);
}
BENCHMARK(BM_QuoteSave200LinesRawSqlite)->Unit(benchmark::kMillisecond);

// The quote browser opening over 20,000 quotes: the selection, the last quote with its
// lines and figures, and the first screen of rows.
void BM_QuoteBrowserOpen(benchmark::State& state) {
    Fixture& f = fixture();
    zel::Tfrm_scorre_prev w(f.ctx);
    w.resize(1000, 700);
    auto* view = w.findChild<QTableView*>(QStringLiteral("grid_preventivi"));
    for (auto _ : state) {
        w.prepare();
        for (int r = 0; r < 30; ++r) benchmark::DoNotOptimize(view->model()->index(r, 3).data());
    }
    state.counters["rows"] = view->model()->rowCount();
}
BENCHMARK(BM_QuoteBrowserOpen)->Unit(benchmark::kMillisecond);

// The same in plain SQLite: every key in number order, the last quote's header and lines,
// and the first 256 rows' texts.
void BM_QuoteBrowserOpenRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    Raw raw(f);
    const QByteArray ht = "h.\"" + tableOf(f.archives.header) + "\"";
    const QByteArray lt = "l.\"" + tableOf(f.archives.lines) + "\"";
    const QByteArray keys =
        "SELECT rowid, fattura FROM " + ht + " WHERE fattura > 0 ORDER BY fattura, rowid";
    const QByteArray first =
        "SELECT fattura, data, cod_cli, nome_cli, oggetto, imp_tot, tot_fatt FROM " + ht +
        " WHERE fattura > 0 ORDER BY fattura, rowid LIMIT 256";
    const QByteArray lines = "SELECT cod, des, quant FROM " + lt + " WHERE fattura = ?";
    for (auto _ : state) {
        const auto ids = raw.keyPairs(keys, kQuotes + 1000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw.db, lines.constData(), -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, ids.empty() ? 0 : ids.back().second);
        size_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++n;
        sqlite3_finalize(st);
        n += raw.textLength(first, 3);
        benchmark::DoNotOptimize(ids.data());
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_QuoteBrowserOpenRawSqlite)->Unit(benchmark::kMillisecond);

// A 40-line quote to PDF on the full layout: header, customer and lines read, pages laid
// out and written.
void BM_QuotePdf(benchmark::State& state) {
    Fixture& f = fixture();
    const QString file = QDir(f.out.path()).filePath(QStringLiteral("preventivo.pdf"));
    const zel::Trpt_preventivo layout(*f.settings, zel::Trpt_preventivo::Model::Full);
    for (auto _ : state) {
        const auto data = zel::Trpt_preventivo::load(*f.store, *f.settings, kPrintedQuote);
        QString error;
        if (!data || !layout.exportPdf(*data, zel::QuotePrintOptions{}, file, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(BM_QuotePdf)->Unit(benchmark::kMillisecond);

// The reads of the print in plain SQLite: header, customer and lines.
void BM_QuotePdfRawSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    Raw raw(f);
    const QByteArray reads[] = {
        "SELECT * FROM h.\"" + tableOf(f.archives.header) + "\" WHERE fattura = ?",
        "SELECT * FROM a.\"" + tableOf(f.settings->text(u"Path", u"Archivio anagrafica")) +
            "\" WHERE cod_cli = 'C00001'",
        "SELECT * FROM l.\"" + tableOf(f.archives.lines) + "\" WHERE fattura = ? ORDER BY rowid"};
    for (auto _ : state) {
        size_t n = 0;
        for (const QByteArray& sql : reads) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw.db, sql.constData(), -1, &st, nullptr);
            if (sqlite3_bind_parameter_count(st) > 0) sqlite3_bind_int64(st, 1, kPrintedQuote);
            while (sqlite3_step(st) == SQLITE_ROW)
                n += static_cast<size_t>(sqlite3_column_count(st));
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_QuotePdfRawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zel::bench::runBenchmarks(argc, argv); }
