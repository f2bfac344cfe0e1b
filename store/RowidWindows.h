#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <functional>
#include <vector>

namespace zel {

// The rows of a long list read a window at a time: the rowids in display order stay in
// memory, the rows of a few windows are kept, the others are read again by rowid when
// they come back on screen. No statement stays open between calls.
template <class Entry>
class RowidWindows {
public:
    // Which windows make room for a new one once the cache is full.
    enum class Eviction {
        Oldest,  // the one read first: at most `cached` windows stay
        All,     // every one, once more than `cached` are kept
    };

    // Reads the rows whose rowid is among params (bound to inMarks, "?,?,..." for
    // `rowid IN (...)`) into byRowid. Not called for an empty window.
    using Read = std::function<void(const QString& inMarks, const QVariantList& params,
                                    QHash<qint64, Entry>& byRowid)>;
    // Completes the entry at a list position, found or not.
    using Complete = std::function<void(size_t position, Entry& entry)>;

    RowidWindows(int window, int cached, Eviction eviction)
        : m_window(window), m_cached(cached), m_eviction(eviction) {}

    int windowSize() const { return m_window; }
    size_t size() const { return m_rowids.size(); }
    bool empty() const { return m_rowids.empty(); }
    qint64 rowid(size_t position) const { return m_rowids[position]; }

    // New rowids; the rows read before are forgotten.
    void setRowids(std::vector<qint64> rowids) {
        m_rowids = std::move(rowids);
        forget();
    }
    void clear() { setRowids({}); }
    // Forgets the rows read, keeping the rowids: they are read again when asked.
    void forget() {
        m_cache.clear();
        m_order.clear();
    }

    int windowsRead() const { return m_windowsRead; }
    void resetWindowsRead() { m_windowsRead = 0; }

    // The rows of a window in the rowids' order; a rowid read finds no row for comes back
    // as a default entry. Throws what read throws, keeping the cache unchanged except for
    // an All eviction already made.
    const QList<Entry>& window(int block, const Read& read, const Complete& complete = {}) const {
        const auto it = m_cache.constFind(block);
        if (it != m_cache.constEnd()) return it.value();
        if (m_eviction == Eviction::All && m_cache.size() > m_cached) m_cache.clear();
        const size_t first = static_cast<size_t>(block) * static_cast<size_t>(m_window);
        const size_t last = std::min(m_rowids.size(), first + static_cast<size_t>(m_window));
        QStringList marks;
        QVariantList params;
        for (size_t i = first; i < last; ++i) {
            marks << QStringLiteral("?");
            params << m_rowids[i];
        }
        QHash<qint64, Entry> byRowid;
        if (!marks.isEmpty()) read(marks.join(u','), params, byRowid);
        QList<Entry> rows;
        rows.reserve(static_cast<qsizetype>(last > first ? last - first : 0));
        for (size_t i = first; i < last; ++i) {
            Entry e = byRowid.value(m_rowids[i]);
            if (complete) complete(i, e);
            rows.append(std::move(e));
        }
        ++m_windowsRead;
        if (m_eviction == Eviction::Oldest) {
            if (m_order.size() >= m_cached) m_cache.remove(m_order.takeFirst());
            m_order.append(block);
        }
        return m_cache.insert(block, std::move(rows)).value();
    }

private:
    int m_window;
    int m_cached;
    Eviction m_eviction;
    std::vector<qint64> m_rowids;
    mutable QHash<int, QList<Entry>> m_cache;  // block -> its rows
    mutable QList<int> m_order;                // blocks in the order they were read
    mutable int m_windowsRead = 0;
};

}  // namespace zel
