#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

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

// Plain SQLite on the program's files, for the figures beside ours.
class RawDb {
public:
    // The main database in memory; archives come in through attach().
    RawDb();
    // The main database on disk, as the program's own connection has: a commit over several
    // attached files then goes through a super-journal, as ours does.
    explicit RawDb(const QString& mainFile);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* db = nullptr;

    void attach(const QString& path, const char* alias);
    // Runs statements, warning on failure (the figures would be wrong otherwise).
    void exec(const char* sql);
    void exec(const QString& sql) { exec(sql.toUtf8().constData()); }

    // A placeholder in run()'s texts, replaced by a table name.
    void name(const QString& placeholder, const QString& table);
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
