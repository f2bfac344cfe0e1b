#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <optional>
#include <vector>

#include "documents/Money.h"
#include "store/RowidWindows.h"

namespace zel {

class Store;

// The browser's selection: each filled field narrows it; texts match anywhere, without
// regard to case.
struct QuoteFilter {
    QDate from, to;  // invalid: no bound
    QString codCli, nomeCli, tipodoc, oggetto, pagam, agente, banca, piva;
    QString customer;  // exact customer code (the per-customer filter); empty: every one
};

struct QuoteListEntry {
    qint64 rowid = 0;
    qint64 number = 0;
    QDate date;
    QString codCli, nome, tipodoc, oggetto;
    Money taxable, total;
};

// The quote headers in number order over an archive that can hold tens of thousands of
// quotes: the selection reads only rowids and numbers, the rows a window at a time.
class QuoteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kWindow = 256;
    enum Column { Numero, Data, Cliente, Nome, Oggetto, Imponibile, Totale, ColumnCount };

    explicit QuoteListModel(QObject* parent = nullptr);

    // Throws StoreError.
    void select(Store& store, const QString& headerPath, const QuoteFilter& filter);
    // The sum of the taxable amounts of a customer's quotes.
    static Money customerTaxable(Store& store, const QString& headerPath, const QString& customer);

    // The rows are read again from the archive; the selection stays.
    void refresh();

    QuoteListEntry entry(int row) const;
    qint64 numberAt(int row) const;
    int rowOfNumber(qint64 number) const;  // -1 when not listed
    int windowsRead() const { return m_rows.windowsRead(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    const QList<QuoteListEntry>& window(int block) const;

    Store* m_store = nullptr;
    QString m_header;
    RowidWindows<QuoteListEntry> m_rows{kWindow, 8, RowidWindows<QuoteListEntry>::Eviction::All};
    std::vector<qint64> m_numbers;
};

}  // namespace zel
