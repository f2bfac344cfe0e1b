#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

#include "invoices/InvoiceBrowser.h"
#include "ui/AppContext.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace zel {

class DateEdit;

// What the invoice browser asks of the e-invoice export, which lives above the invoices.
struct EInvoiceRequest {
    InvoiceArchives archives;
    std::optional<InvoiceKey> invoice;  // else every invoice dated from..to
    QDate from, to;
    QString folder;  // empty: the configured one
};
struct EInvoiceResult {
    QString summary;  // the Italian list of files written and invoices refused
    bool complete = false;
};
using EInvoiceExporter = std::function<EInvoiceResult(AppContext&, const EInvoiceRequest&)>;

// "Esporta fattura elettronica": the current invoice or every invoice of a period, and
// the folder the files go to.
class Tfrm_esporta_fpa : public QDialog {
    Q_OBJECT
public:
    // current: the browser's invoice, if any, with its date; from/to: the period offered.
    Tfrm_esporta_fpa(const std::optional<InvoiceKey>& current, const QDate& currentDate, const QDate& from,
                     const QDate& to, const QString& folder, QWidget* parent = nullptr);

    // The choice as a request, once confirmed.
    EInvoiceRequest request(const InvoiceArchives& archives) const;
    // Checks the choice; false with the reason shown.
    bool btn_fpa_esportaClick();

private:
    std::optional<InvoiceKey> m_current;
    QRadioButton* rb_fpa_corrente = nullptr;
    QRadioButton* rb_fpa_periodo = nullptr;
    DateEdit* edt_fpa_dal = nullptr;
    DateEdit* edt_fpa_al = nullptr;
    QLineEdit* edt_fpa_cartella = nullptr;
};

}  // namespace zel
