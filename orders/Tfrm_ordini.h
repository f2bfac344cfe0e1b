#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "orders/OrderArchive.h"
#include "report/PageModel.h"
#include "ui/AppContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace zel {

class DateEdit;
class PictureView;
class Tfrm_cerca;

// A new customer or supplier order: counterpart, lines, delivery dates and save.
class Tfrm_ordini : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ordini(AppContext& ctx, QWidget* parent = nullptr);
    ~Tfrm_ordini() override;

    // Opens the article card on an unknown code; the line is written either way.
    std::function<void(const QString& code, const QString& des)> runArticleCard;
    // Opens the customer card for a counterpart not on file.
    std::function<void()> runCustomerCard;
    // Shows the print of the saved order with its copies; the preview unless replaced.
    std::function<void(report::PageModel, int copies)> showPreview;
    // Shows the search dialog modally; tests replace it to answer in its place.
    std::function<void(Tfrm_cerca&)> runSearch;

    // Fresh number, today's date, first page.
    void prepare();

    void btn_avantiClick();
    void cmb_articoloSelect();
    void Btn_confermaClick();
    void btn_registra_fatturaClick();
    void btn_stampaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void loadParties();
    void loadArticles();
    void partyChosen();
    void recompute();
    QString partyCode() const;
    QString path(const char16_t* key) const;
    OrderArchive archive() const;
    OrderKind kind() const;
    void showTotals();
    Tfrm_cerca& searchDialog();
    void openPartySearch(bool byName);
    void openArticleSearch(bool byDescription);
    int quantityDecimals() const;

    AppContext& m_ctx;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_number = nullptr;
    DateEdit* m_date = nullptr;
    QComboBox* m_party = nullptr;
    QLabel* m_partyName = nullptr;
    QList<QLabel*> m_partyFields;  // telephone, mobile, street, town, VAT, fiscal code, ...
    QRadioButton* m_customer = nullptr;
    QRadioButton* m_supplier = nullptr;
    QTableWidget* m_earlier = nullptr;
    QComboBox* m_article = nullptr;
    QCheckBox* m_underStock = nullptr;
    QLineEdit* m_des = nullptr;
    PictureView* m_picture = nullptr;
    QLabel* m_priceLabel = nullptr;
    QLabel* m_partyKind = nullptr;
    QLabel* m_partyShown = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_vat = nullptr;
    QLineEdit* m_quant = nullptr;
    QLineEdit* m_weight = nullptr;
    QLineEdit* m_parcels = nullptr;
    QLineEdit* m_rif = nullptr;
    QLineEdit* m_agent = nullptr;
    QLabel* m_finalPrice = nullptr;
    QLabel* m_vatPrice = nullptr;
    QLabel* m_stock = nullptr;
    QLabel* m_onOrder = nullptr;
    QWidget* m_stockPanel = nullptr;
    QWidget* m_processingPanel = nullptr;
    QLabel* m_processingNames[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_processing[6] = {};  // kilograms and cost of each of the three kinds
    std::unique_ptr<Tfrm_cerca> m_ownSearch;
    QLabel* m_totals = nullptr;
    QTableWidget* m_lines = nullptr;
    DateEdit* m_cons[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_save = nullptr;
    QPushButton* m_print = nullptr;
    QLineEdit* m_copies = nullptr;
    QCheckBox* m_extraLogo = nullptr;
    qint64 m_savedNumber = 0;

    QList<OrderLine> m_draftLines;
    Money m_amount;
    double m_totalQuant = 0;
    double m_totalWeight = 0;
    qint64 m_totalParcels = 0;
    double m_totalProcessing[6] = {};
    bool m_saved = false;
};

}  // namespace zel
