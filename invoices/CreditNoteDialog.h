#pragma once

#include <QDialog>
#include <QList>

#include "invoices/CreditNote.h"

class QCheckBox;
class QLabel;
class QTableWidget;

namespace zel {

// "Nota di credito": the invoice's lines to choose, their quantities and prices to
// lower, the give-back of the goods and the deadlines. Confirming checks every line;
// a refusal is told and the dialog stays open.
class CreditNoteDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { Scelta, Codice, Descrizione, Um, Fatturata, Quantita, PrezzoFatturato, Prezzo, Sconto, Iva, Imponibile, ColumnCount };

    CreditNoteDialog(const CreditNoteSource& source, qint64 number, const QString& customerName,
                     QWidget* parent = nullptr);

    static QString title() { return QStringLiteral("Nota di accredito"); }

    // The lines as shown, with what was typed; a cell that is no number leaves its
    // line's figure at -1 so check() refuses it.
    QList<CreditNoteLine> lines() const;
    bool giveBack() const;
    bool deadlines() const;

    void btn_confermaClick();
    void chooseAll(bool chosen);

private:
    void refreshTotal();

    CreditNoteSource m_source;
    QTableWidget* grid_righe_nota = nullptr;
    QCheckBox* chk_reso_magazzino = nullptr;
    QCheckBox* chk_scadenzario = nullptr;
    QLabel* lbl_totale_nota = nullptr;
};

}  // namespace zel
