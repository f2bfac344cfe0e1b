#pragma once

#include <QWidget>

#include "store/Store.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace zel {

// The exemption titles and the Natura each one carries on an electronic invoice, with its
// legal reference. Each addition, change or deletion is written at once, one row each.
class NatureIvaPage : public QWidget {
    Q_OBJECT
public:
    NatureIvaPage(Store& store, QString path, QWidget* parent = nullptr);

    void reload();
    QTableWidget* grid() const { return m_grid; }

    // Each returns false with the reason shown when nothing was written.
    bool btn_natura_aggiungiClick();
    bool btn_natura_modificaClick();
    bool btn_natura_eliminaClick();

private:
    void showSelected();
    qint64 selectedRowid() const;
    // The typed row, or an Italian message in error; rowid is the row being changed.
    bool typedRow(qint64 rowid, QVariantList* values, QString* error);
    // select: the row to select afterwards, -1 the inserted one, 0 none.
    bool write(const QString& sql, const QVariantList& params, qint64 select);

    Store& m_store;
    QString m_path;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_title = nullptr;
    QComboBox* m_natura = nullptr;
    QLineEdit* m_reference = nullptr;
};

}  // namespace zel
