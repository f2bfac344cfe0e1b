#include "bench/BenchSupport.h"

#include <cstring>

#include "bench/Generator.h"
#include "core/Paths.h"

namespace zel::bench {

LargeBaseFixture::LargeBaseFixture() : base(sharedLargeBase()) {
    settings = std::make_unique<Settings>(base);
    settings->load();
    store = std::make_unique<Store>(dataDir(base));
    ctx = AppContext{base, settings.get(), store.get(), nullptr};
}

RawDb::RawDb(std::initializer_list<Attached> archives) {
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    for (const Attached& a : archives) attach(a);
}

RawDb::RawDb(const QString& mainFile, std::initializer_list<Attached> archives) {
    sqlite3_open_v2(mainFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    for (const Attached& a : archives) attach(a);
}

RawDb::~RawDb() { sqlite3_close(db); }

void RawDb::attach(const Attached& a) {
    exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
             .arg(resolvePath(a.archive), QString::fromLatin1(a.alias)));
    if (!a.placeholder.isEmpty()) m_names.append({a.placeholder, fileStem(a.archive)});
}

void RawDb::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        qWarning("raw sqlite: %s", err);
        sqlite3_free(err);
    }
}

int RawDb::run(const char* text, qint64 a, const char* b) {
    QString s = QString::fromUtf8(text);
    for (const auto& [placeholder, table] : m_names) s.replace(placeholder, table);
    const QByteArray sql = s.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    if (a >= 0) sqlite3_bind_int64(st, 1, a);
    if (b) sqlite3_bind_text(st, 2, b, -1, SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_finalize(st);
    return rows;
}

std::vector<std::pair<qint64, qint64>> RawDb::keyPairs(const QByteArray& sql, size_t reserve) {
    std::vector<std::pair<qint64, qint64>> ids;
    ids.reserve(reserve);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        ids.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    return ids;
}

size_t RawDb::textLength(const QByteArray& sql, int column) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    size_t n = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        n += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
    sqlite3_finalize(st);
    return n;
}

QString numbersFromZero(int count) {
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
           QString::number(count - 1) + QStringLiteral(") ");
}

QByteArray tableOf(const QString& path) { return fileStem(path).toUtf8(); }

}  // namespace zel::bench
