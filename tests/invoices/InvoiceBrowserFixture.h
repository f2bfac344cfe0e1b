#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "invoices/Tscorre_fatt.h"
#include "report/PageModel.h"
#include "tests/WindowFixture.h"
#include "tests/invoices/InvoiceTestData.h"
#include "ui/Dialogs.h"

namespace zel::test {

// The invoice browser over the seeded archives, driven through its widgets; the print
// preview is caught instead of shown.
class InvoiceBrowserFixture : public WindowFixture {
protected:
    void TearDown() override {
        window.reset();
        WindowFixture::TearDown();
    }
    void open() {
        window = std::make_unique<Tscorre_fatt>(ctx);
        window->showPreview = [this](const report::PageModel& m, int copies) {
            previewed = m.text();
            previewCopies = copies;
        };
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
    void type(const QString& name, const QString& text) {
        auto* e = w<QLineEdit>(name);
        e->clear();
        QTest::keyClicks(e, text);
    }
    QStringList listed(int column) {
        QStringList out;
        auto* grid = w<QTableView>(QStringLiteral("grid_fatture"));
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, column).data().toString();
        return out;
    }
    void selectNumber(qint64 n) {
        const QStringList numbers = listed(InvoiceListModel::Numero);
        const int row = static_cast<int>(numbers.indexOf(QString::number(n)));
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

    std::unique_ptr<InvoiceSeed> seed;
    std::unique_ptr<Tscorre_fatt> window;
    QString previewed;
    int previewCopies = 0;
};

}  // namespace zel::test
