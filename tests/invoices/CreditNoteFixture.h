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
        InvoiceRegistration reg(*store, *settings, InvoiceArchives::fromSettings(*settings));
        InvoicePlan plan = reg.plan(QStringLiteral("C1"),
                                    reg.ddtsOf(QStringLiteral("C1"), QDate(2026, 3, 1), QDate(2026, 3, 31)));
        const QDate date(2026, 12, 5);
        reg.registerLines(plan, 1, date, QStringLiteral("Fattura riepilogativa"));
        DocumentTotals t = plan.totals;
        t.setTaxableExpenses(Money::fromCents(1000));
        t.setExemptExpenses(Money::fromCents(200));
        InvoiceFooter f;
        f.date = date;
        f.tipodoc = QStringLiteral("Fattura riepilogativa");
        f.taxableExpenses = Money::fromCents(1000);
        f.exemptExpenses = Money::fromCents(200);
        f.paymentMethod = QStringLiteral("Ri.Ba.");
        f.paymentTerm = QStringLiteral("30-60-90-120 GG F.M.");
        f.dueDates = DueDates::dates(f.paymentTerm, date).value_or(QList<QDate>{});
        f.instalments = DueDates::instalments(t.total(), static_cast<int>(f.dueDates.size()));
        reg.complete(1, QStringLiteral("C1"), t, f);
        ASSERT_TRUE(reg.writeDeadlines(1, QStringLiteral("C1"), f));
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
