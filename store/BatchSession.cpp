#include "store/BatchSession.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "core/Paths.h"

namespace zel {

BatchSession::BatchSession(const QString& base) : m_base(base), m_lock(base), m_settings(base) {}

QString BatchSession::dataFolder() const { return dataDir(m_base); }

void BatchSession::say(const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }

int BatchSession::open(int busyExit, int archiveExit) {
    if (!m_lock.tryLock()) {
        say(m_lock.refusal());
        return busyExit;
    }
    if (!QFileInfo(dataFolder()).isDir()) {
        say(QStringLiteral("La cartella dei dati %1 non esiste.")
                .arg(QDir::toNativeSeparators(dataFolder())));
        return archiveExit;
    }
    m_settings.load();
    return 0;
}

}  // namespace zel
