#pragma once

#include <QString>

#include "core/InstanceLock.h"
#include "settings/Settings.h"

namespace zel {

// What every batch command that writes does first: holds the base folder against another
// instance, finds its data folder and reads its settings.
class BatchSession {
public:
    explicit BatchSession(const QString& base);

    // 0 when the command may go on; otherwise busyExit (another instance holds the folder)
    // or archiveExit (no data folder), the reason already written on standard error.
    int open(int busyExit, int archiveExit);

    Settings& settings() { return m_settings; }
    QString dataFolder() const;

    // One line on standard error.
    static void say(const QString& text);

private:
    QString m_base;
    InstanceLock m_lock;
    Settings m_settings;
};

}  // namespace zel
