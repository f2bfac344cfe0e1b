#pragma once

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

#include "report/PageModel.h"
#include "ui/AppContext.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace zel {

class DateEdit;
class OrderLinesModel;
class Tfrm_cerca;

// Order lines browsed, filtered, edited one at a time and deleted by whole orders.
class Tfrm_scorre_ordini : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_scorre_ordini(AppContext& ctx, QWidget* parent = nullptr);
    ~Tfrm_scorre_ordini() override;

    void FormShow();
    void btn_filtraClick();
    void btn_elimina_ordineClick();
    void btn_stampa_ordineClick();
    void btn_stampa_elencoClick();
    void btn_aggiungiClick();
    void btn_confermaClick();
    void btn_annullaClick();
    void btn_elimina_rigaClick();

    // Shows a print; the maximised preview unless replaced.
    std::function<void(report::PageModel)> showPreview;
    // Shows the search dialog modally; tests replace it to answer in its place.
    std::function<void(Tfrm_cerca&)> runSearch;
    // The order number of the current line, 0 without one.
    qint64 currentOrder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    Tfrm_cerca& searchDialog();
    void openSearch(QLineEdit* target);
    void reload();
    void move(int to);
    void showCurrentLine();
    qint64 currentRowid() const;
    void reloadAt(qint64 rowid);
    void loadOrderNumbers();

    AppContext& m_ctx;
    OrderLinesModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLineEdit* m_fArticle = nullptr;
    QLineEdit* m_fCustomer = nullptr;
    QLineEdit* m_fSupplier = nullptr;
    QLineEdit* m_fDes = nullptr;
    QLineEdit* m_fOrder = nullptr;
    QLineEdit* m_fAgent = nullptr;
    QLineEdit* m_fNote = nullptr;
    QCheckBox* m_fDates = nullptr;
    DateEdit* m_fFrom = nullptr;
    DateEdit* m_fTo = nullptr;
    QCheckBox* m_extraLogo = nullptr;
    QComboBox* m_orderList = nullptr;  // every order number, to jump to its first line
    QRadioButton* m_fCustomers = nullptr;
    QRadioButton* m_fSuppliers = nullptr;
    QPushButton* m_filter = nullptr;
    QPushButton* m_panelToggle = nullptr;
    QGroupBox* m_panel = nullptr;
    bool m_filtered = false;
    bool m_appending = false;
    QHash<QString, QLineEdit*> m_edit;
    DateEdit* m_dates[4] = {};  // order date, then the three delivery dates
    std::unique_ptr<Tfrm_cerca> m_ownSearch;
};

}  // namespace zel
