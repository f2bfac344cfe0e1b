#pragma once

#include <QLabel>

#include "tests/invoices/InvoiceBrowserFixture.h"

namespace zel::test {

// Invoice 1 of C1 (the two DDT of the examples, dated 05/12/2026, with its four
// deadlines), invoice 2 of C2, and the invoice browser over them.
class CreditNoteFixture : public InvoiceBrowserFixture {
protected:
    void SetUp() override {
        InvoiceBrowserFixture::SetUp();
        seed = std::make_unique<InvoiceSeed>(base.file(QStringLiteral("Dati")));
        seed->twoDdtOfC1();
        registerC1();
        Probe::exec(seed->header(),
                    QStringLiteral("INSERT INTO fatture26 (fattura, cod_cli, data, tipodoc, imp_tot, "
                                   "iva_tot, tot_fatt) VALUES (2, 'C2', '2026-11-10', 'Fattura', 100, 22, 122)"));
    }
    void registerC1() {
        ExampleInvoice invoice;
        invoice.date = QDate(2026, 12, 5);
        registerExampleInvoice(*store, *settings, invoice);
    }
    QString allShown() { return Dialogs::instance().shownTexts().join(u'\n'); }
    QString fiscalSnapshot() { return Probe::dump(seed->header()) + Probe::dump(seed->lines()); }
};

}  // namespace zel::test
