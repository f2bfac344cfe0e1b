#pragma once

#include <QDialog>
#include <QList>

#include "quotes/QuoteArchive.h"
#include "ui/AppContext.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace zel {

class DateEdit;

// "Zelvarin - Ordine da preventivo": the quote's lines to take into the order, then the
// order's number and delivery date; the customer order is written for the quote's customer.
class Tfrm_ordine_da_prev : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ordine_da_prev(AppContext& ctx, QWidget* parent = nullptr);
    ~Tfrm_ordine_da_prev() override;

    // The first page on a saved quote: every line chosen.
    void prepare(qint64 quote);

    void btn_avantiClick();
    void btn_indietroClick();
    void btn_registraClick();

    // The number of the order written last, 0 for none.
    qint64 registered() const { return m_registered; }

private:
    AppContext& m_ctx;
    qint64 m_quote = 0;
    qint64 m_registered = 0;
    QList<QuoteLine> m_lines;
    QStackedWidget* m_pages = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_quoteLabel = nullptr;
    QLabel* m_customer = nullptr;
    QLineEdit* m_number = nullptr;
    DateEdit* m_date = nullptr;
    DateEdit* m_delivery = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_register = nullptr;
};

}  // namespace zel
