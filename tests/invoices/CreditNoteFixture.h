#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "documents/DueDates.h"
#include "invoices/InvoiceRegistration.h"
#include "invoices/Tscorre_fatt.h"
#include "report/PageModel.h"
#include "tests/WindowFixture.h"
#include "tests/invoices/InvoiceTestData.h"
#include "ui/Dialogs.h"

namespace zel::test {

// Invoice 1 of C1 (the two DDT of the examples, dated 05/12/2026, with its four
// deadlines), invoice 2 of C2, and the invoice browser over them.
class CreditNoteFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        seed = std::make_unique<InvoiceSeed>(base.file(QStringLiteral("Dati")));
        seed->twoDdtOfC1();
        registerC1();
        Probe::exec(seed->header(),
                    QStringLiteral("INSERT INTO fatture26 (fattura, cod_cli, data, tipodoc, imp_tot, "
                                   "iva_tot, tot_fatt) VALUES (2, 'C2', '2026-11-10', 'Fattura', 100, 22, 122)"));
    }
    void TearDown() override {
        window.reset();
        WindowFixture::TearDown();
    }
    void registerC1() {
        ExampleInvoice invoice;
        invoice.date = QDate(2026, 12, 5);
        registerExampleInvoice(*store, *settings, invoice);
    }
    void open() {
        window = std::make_unique<Tscorre_fatt>(ctx);
        window->showPreview = [this](const report::PageModel& m, int) { previewed = m.text(); };
        window->FormShow();
        window->show();
    }
    template <class T>
    T* w(const QString& name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }
    QStringList listed(int column) {
        QStringList out;
        auto* grid = w<QTableView>(QStringLiteral("grid_fatture"));
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, column).data().toString();
        return out;
    }
    void selectNumber(qint64 n) {
        const int row = static_cast<int>(listed(InvoiceListModel::Numero).indexOf(QString::number(n)));
        ASSERT_GE(row, 0);
        auto* grid = w<QTableView>(QStringLiteral("grid_fatture"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
        ASSERT_EQ(window->currentKey()->number, n);
    }
    bool shown(const QString& part) {
        for (const QString& t : Dialogs::instance().shownTexts())
            if (t.contains(part)) return true;
        return false;
    }
    QString allShown() { return Dialogs::instance().shownTexts().join(u'\n'); }
    QString fiscalSnapshot() { return Probe::dump(seed->header()) + Probe::dump(seed->lines()); }

    std::unique_ptr<InvoiceSeed> seed;
    std::unique_ptr<Tscorre_fatt> window;
    QString previewed;
};

}  // namespace zel::test
