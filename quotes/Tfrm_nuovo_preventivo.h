#pragma once

#include <QDialog>
#include <QHash>
#include <memory>

#include "quotes/QuoteArchive.h"
#include "quotes/Trpt_preventivo.h"
#include <functional>
#include "ui/AppContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QWidget;

namespace zel {

class DateEdit;
class PictureView;
class Tfrm_cerca;

// "Zelvarin - Nuovo preventivo": the customer and the lines on the first page, the
// summary and the saving on the second. The lines wait in the working table until saved.
class Tfrm_nuovo_preventivo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_nuovo_preventivo(AppContext& ctx, QWidget* parent = nullptr);
    ~Tfrm_nuovo_preventivo() override;

    // What every showing does: an empty working table, the lists and the number.
    void prepare();

    // Handlers, public so that callers and tests drive them as the buttons do.
    void cmb_cod_cliSelect();
    void btn_conferma_clienteClick();
    void cmb_articoloSelect();
    void Btn_confermaClick();
    void btn_cancella_rigaClick();
    void btn_avantiClick();
    void btn_indietroClick();
    void btn_registra_preventivoClick();
    void btn_nuovo_preventivoClick();
    void btn_azzera_campiClick();
    void btn_uscitaClick();
    void btn_stampa_prevClick();

    // The customer card, to type a new customer; set by the program.
    std::function<void()> runCustomerCard;
    void btn_nuovo_clienteClick();
    // Shows the search dialog (modally by default); tests replace it.
    std::function<void(Tfrm_cerca&)> runSearch;
    void btn_cerca_nomeClick();
    void cmb_categoria_prevSelect();
    void cmb_scadenzaSelect();

    // Shows the print of the saved quote (the preview); tests replace it.
    std::function<void(const QuotePrintData&, const QuotePrintOptions&, Trpt_preventivo::Model)>
        showPrint;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QWidget* buildFirstPage();
    QWidget* buildSecondPage();
    void fillCustomers();
    void fillArticles();
    void clearCustomerFields();
    void clearLineFields();
    void recomputeLine();
    void refreshLines();
    void showSummary();
    QString customerCode() const;
    QuoteLine lineFromFields(QString* error) const;
    Tfrm_cerca& searchDialog();
    void searchArticle(bool byDescription);
    bool offerNewCustomer();
    void fillCategories();
    QuoteArchive& archive();

    AppContext& m_ctx;
    std::unique_ptr<QuoteArchive> m_archive;
    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_number = nullptr;
    DateEdit* m_date = nullptr;
    QComboBox* m_customer = nullptr;
    QLabel* m_marker = nullptr;
    QHash<QString, QLineEdit*> m_fields;  // customer fields by column
    QWidget* m_linePanel = nullptr;
    QComboBox* m_article = nullptr;
    QLineEdit* m_des = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_quant = nullptr;
    QLineEdit* m_discount = nullptr;
    QComboBox* m_vat = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_altText = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_picturePath = nullptr;
    PictureView* m_picture = nullptr;
    PictureView* m_photo = nullptr;
    QLabel* m_nameLabel = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_fiscal = nullptr;
    std::unique_ptr<Tfrm_cerca> m_ownSearch;
    QCheckBox* m_altPrint = nullptr;
    QHash<QString, QLabel*> m_lineFigures;
    QTableWidget* m_grid = nullptr;
    QHash<QString, QLabel*> m_summary;
    QLineEdit* m_subject = nullptr;
    QComboBox* m_payment = nullptr;
    QComboBox* m_term = nullptr;
    QCheckBox* m_dueOn[3] = {};
    DateEdit* m_due[3] = {};
    DateEdit* m_validity = nullptr;
    QHash<QString, QLineEdit*> m_headerTexts;  // delivery, signature, order type, notes
    QHash<QString, QPushButton*> m_buttons;
    QList<qint64> m_rowids;
    QString m_exemption;
    QComboBox* m_printModel = nullptr;
    QHash<QString, QCheckBox*> m_printOptions;
    QSpinBox* m_copies = nullptr;
    qint64 m_saved = 0;  // the number of the quote saved last, printed by btn_stampa_prev
};

}  // namespace zel
