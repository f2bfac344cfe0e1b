#pragma once

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

#include "quotes/QuoteArchive.h"
#include "quotes/QuoteListModel.h"
#include "quotes/Trpt_preventivo.h"
#include "ui/AppContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace zel {

class DateEdit;

// The quote browser: the selection of quotes above, the lines of the current one below.
// A changed, added or deleted line is written at once with the header's figures
// recomputed, each as one transaction.
class Tfrm_scorre_prev : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_scorre_prev(AppContext& ctx, QWidget* parent = nullptr);
    ~Tfrm_scorre_prev() override;

    // Reads the quotes again and shows the last one.
    void prepare();
    // The number of the quote shown, 0 for none.
    qint64 current() const;
    const QuoteListModel& list() const { return *m_list; }

    // Navigation over the quotes and over the current quote's lines.
    void moveTo(int row);
    void btn_inizioClick();
    void btn_precedenteClick();
    void btn_successivoClick();
    void btn_fineClick();
    void btn_voce_precClick();
    void btn_voce_succClick();

    void btn_filtraClick();
    void btn_reset_filtriClick();
    void btn_filtra_cliClick();
    void btn_aggiornaClick();
    void btn_cerca_numClick();
    void btn_aggiungi_voceClick();
    void btn_conferma_voceClick();
    void btn_cancella_rigaClick();
    void btn_cancella_preventivoClick();
    void btn_duplicaClick();
    void btn_stampaClick();
    void btn_crea_fatturaClick();
    void btn_crea_ordineClick();

    // Opens the invoice from a quote on a customer and quote; set by the program.
    std::function<void(const QString& customer, qint64 quote)> openInvoiceFromQuote;
    // Opens the order from a quote on a quote; set by the program.
    std::function<void(qint64 quote)> openOrderFromQuote;

    // Shows the print of the current quote (the preview); tests replace it.
    std::function<void(const QuotePrintData&, const QuotePrintOptions&, Trpt_preventivo::Model)>
        showPrint;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool navigationKey(QKeyEvent* e);
    void select(const QuoteFilter& filter, qint64 keep);
    void showQuote();
    void showFigures(const QuoteFigures& f);
    void showCount();
    void lineEdited(int row, int column);
    void articleTyped();
    QuoteArchive& archive();

    AppContext& m_ctx;
    std::unique_ptr<QuoteArchive> m_archive;
    QuoteListModel* m_list = nullptr;
    QTableView* m_master = nullptr;
    QTableWidget* m_lines = nullptr;
    QLineEdit* m_find = nullptr;
    QHash<QString, QLabel*> m_figures;
    QHash<QString, QLineEdit*> m_filterEdits;
    QCheckBox* m_fromOn = nullptr;
    QCheckBox* m_toOn = nullptr;
    DateEdit* m_from = nullptr;
    DateEdit* m_to = nullptr;
    QPushButton* m_customerFilter = nullptr;
    QLabel* m_customerSum = nullptr;
    QLabel* m_count = nullptr;
    QHash<QString, QLineEdit*> m_newLine;
    // The current quote's header fields.
    DateEdit* m_quoteDate = nullptr;
    QHash<QString, QLineEdit*> m_headerEdits;
    QCheckBox* m_dueOn[3] = {};
    DateEdit* m_due[3] = {};
    QComboBox* m_newVat = nullptr;
    QPushButton* m_confirmLine = nullptr;
    QList<QuoteLine> m_shown;
    QComboBox* m_printModel = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_blackWhite = nullptr;
    QuoteFilter m_filter;        // the fields' filter
    QString m_customerFiltered;  // the customer of the per-customer filter, empty when off
    bool m_filling = false;
};

}  // namespace zel
