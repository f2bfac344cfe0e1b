#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "invoices/FreeInvoice.h"
#include "invoices/InvoicePrintOptions.h"
#include "ui/AppContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zel {

class DateEdit;
class InvoiceFooterPanel;
class Tfrm_cerca;

// "Fattura libera": an invoice typed line by line, without DDT. The header as the summary
// invoice has it, lines of the warehouse or of free text, running totals and due dates;
// registration writes the invoice, its stock and, when chosen, its deadlines at once.
class Tfrm_fattura_libera : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_fattura_libera(AppContext& ctx, QWidget* parent = nullptr);
    ~Tfrm_fattura_libera() override;

    static QString title() { return QStringLiteral("Zelvarin: Fattura libera"); }

    // What every showing does: an empty invoice with the next number.
    void FormShow();

    const QList<FreeInvoiceLine>& lines() const { return m_lines; }
    // The figures shown now.
    const DocumentTotals& totals() const { return m_totals; }
    std::optional<qint64> registeredNumber() const { return m_registered; }

    // The customer card, to type a new customer; set by the program.
    std::function<void()> runCustomerCard;
    // Shows the search dialog modally; tests replace it to pick in it.
    std::function<void(Tfrm_cerca&)> runSearch;
    // Shows the print of the registered invoice; tests replace it.
    std::function<void(const InvoicePrintData&, const InvoicePrintOptions&)> showPrint;

    // Handlers, public so the menu and the tests drive them like the widgets do.
    void edt_cod_cliExit();
    void btn_cerca_cliClick();
    void btn_nuovo_clienteClick();
    void cmb_tipodocChange();
    void edt_cod_artExit();
    void btn_cerca_codClick();
    void btn_cerca_desClick();
    void btn_conferma_rigaClick();
    void btn_modifica_rigaClick();
    void btn_cancella_rigaClick();
    void btn_nuova_rigaClick();
    void btn_registraClick();
    void btn_scadenzarioClick();
    void btn_stampaClick();
    void btn_nuovaClick();
    void btn_uscitaClick();

private:
    void buildUi();
    void clearLineFields();
    void refreshLines();
    void recalc();
    void recalcDueDates();
    void proposeNumber();
    void takeArticle(const FreeInvoiceArticle& a);
    int priceDecimals() const;
    // The draft as typed; error, when given, receives the first field that is not valid
    // (read as empty).
    FreeInvoiceDraft draft(QString* error = nullptr) const;
    FreeInvoice rule() const;
    Tfrm_cerca& searchDialog();

    AppContext& m_ctx;
    std::unique_ptr<Tfrm_cerca> m_ownSearch;  // without the program's single instance
    QList<FreeInvoiceLine> m_lines;
    int m_editing = -1;  // the line being changed, -1 for a new one
    int m_priceList = 0;
    QString m_articleTaken;  // the article whose fields the line holds
    DocumentTotals m_totals;
    std::optional<qint64> m_registered;
    QString m_registeredKind;
    QString m_registeredCustomer;
    InvoiceFooter m_registeredFooter;
    bool m_updating = false;

    QLineEdit* edt_cod_cli = nullptr;
    QLineEdit* edt_nome = nullptr;
    QLabel* lbl_marker_cliente = nullptr;
    QComboBox* cmb_tipodoc = nullptr;
    QLineEdit* edt_num_fatt = nullptr;
    DateEdit* edt_data_fatt = nullptr;

    QLineEdit* edt_cod_art = nullptr;
    QLineEdit* memo_articolo = nullptr;
    QComboBox* cmb_unitamis = nullptr;
    QLineEdit* edt_quant = nullptr;
    QLineEdit* edt_prezzo = nullptr;
    QLineEdit* edt_sconto_riga = nullptr;
    QComboBox* cmb_iva = nullptr;
    QLabel* lbl_importo_riga = nullptr;
    QPushButton* btn_conferma_riga = nullptr;
    QTableWidget* grid_righe = nullptr;

    InvoiceFooterPanel* m_footer = nullptr;
    QCheckBox* chk_scarico = nullptr;
    QCheckBox* chk_scadenzario = nullptr;
    QPushButton* btn_registra = nullptr;
    QPushButton* btn_scadenzario = nullptr;
    QPushButton* btn_stampa = nullptr;
};

}  // namespace zel
