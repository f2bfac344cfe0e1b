#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>

#include "quotes/QuoteArchive.h"
#include "tests/WindowFixture.h"

namespace zel::test {

// A quote line as typed: code, quantity, price, discount and VAT rate.
struct QuoteLineSeed {
    const char16_t* cod;
    double quant;
    double prezzo;
    double sconto;
    double percIva;
};

// A base holding quotes registered as the new-quote window registers them: the lines typed
// into the working table, then the header saved.
class QuoteFixture : public WindowFixture {
protected:
    // At 22% with a 10% discount, at 10%, and at 4%.
    static constexpr QuoteLineSeed kA1{u"A1", 3.0, 10.0, 10.0, 22.0};
    static constexpr QuoteLineSeed kA2{u"A2", 1.0, 100.0, 0.0, 10.0};
    static constexpr QuoteLineSeed kA3{u"A3", 1.0, 5.0, 0.0, 4.0};

    // Customer C1's quote of that number and date.
    static QuoteHeader quoteHeader(qint64 number, QDate date, const QString& nomeCli = {}) {
        QuoteHeader h;
        h.number = number;
        h.date = date;
        h.codCli = QStringLiteral("C1");
        h.nomeCli = nomeCli;
        return h;
    }
    // `describe` adds what a test shows of each line (description, unit).
    void registerQuote(const QuoteHeader& h, std::initializer_list<QuoteLineSeed> seeds,
                       const std::function<void(QuoteLine&)>& describe = {}) {
        QuoteArchive quotes(*store, *settings);
        quotes.clearWorking();
        for (const QuoteLineSeed& s : seeds) {
            QuoteLine l;
            l.cod = QString::fromUtf16(s.cod);
            l.quant = s.quant;
            l.prezzo = s.prezzo;
            l.sconto = s.sconto;
            l.percIva = s.percIva;
            if (describe) describe(l);
            quotes.appendWorking(l, h.codCli, h.date);
        }
        quotes.save(h);
    }
};

// The same with a quote window, driven through its widgets and closed before the base goes.
template <class Window>
class QuoteWindowFixture : public QuoteFixture {
protected:
    void TearDown() override {
        window.reset();
        QuoteFixture::TearDown();
    }
    template <class T>
    T* child(const QString& name) const {
        T* w = window->template findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name) const {
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    }
    // What was in the field goes, as when the user selects it all and types over it.
    void typeIn(const QString& name, const QString& text) const {
        QLineEdit* e = child<QLineEdit>(name);
        e->clear();
        QTest::keyClicks(e, text);
    }
    std::unique_ptr<Window> window;
};

}  // namespace zel::test
