#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "bench/Generator.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "ui/AppContext.h"

namespace zel::bench {

// The shared large base opened as the program opens it: settings loaded, one store, a context.
struct LargeBaseFixture {
    QString base;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Store> store;
    AppContext ctx;
    LargeBaseFixture();
};

// The large base with a browser window on it, closed after the benchmarks while the
// application still exists, and a folder for what the benchmarks print.
template <class Window>
struct BrowserFixture : LargeBaseFixture {
    std::unique_ptr<Window> window;
    QTemporaryDir out;
    // Once the archives are seeded: the window reads them as it opens.
    void openWindow() {
        window = std::make_unique<Window>(ctx);
        onBenchmarksDone([this] { window.reset(); });
    }
};

// One value per benchmark fixture, made on first use (the large base is costly to seed).
template <class Fixture>
Fixture& once() {
    static Fixture f;
    return f;
}

// An archive seen by the plain connection.
struct Attached {
    QString archive;  // as the settings write it
    const char* alias;
    QString placeholder = {};  // stands for its table in RawDb::run()'s texts
};

// Plain SQLite on the program's files, for the figures beside ours.
class RawDb {
public:
    // The main database in memory.
    explicit RawDb(std::initializer_list<Attached> archives = {});
    // The main database on disk, as the program's own connection has: a commit over several
    // attached files then goes through a super-journal, as ours does.
    RawDb(const QString& mainFile, std::initializer_list<Attached> archives);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* db = nullptr;

    void attach(const Attached& a);
    // Runs statements, warning on failure (the figures would be wrong otherwise).
    void exec(const char* sql);
    void exec(const QString& sql) { exec(sql.toUtf8().constData()); }

    // Steps through every row of a text with placeholders; returns how many.
    int run(const char* text, qint64 a = -1, const char* b = nullptr);

    // Every row's (column 0, column 1) integers.
    std::vector<std::pair<qint64, qint64>> keyPairs(const QByteArray& sql, size_t reserve);
    // Total length of one text column over every row.
    size_t textLength(const QByteArray& sql, int column);

private:
    QList<QPair<QString, QString>> m_names;
};

// "WITH RECURSIVE n(i) ..." counting i from 0 to count - 1, to seed rows in one statement.
QString numbersFromZero(int count);

// The table name SQLite gives an archive file.
QByteArray tableOf(const QString& path);

}  // namespace zel::bench
