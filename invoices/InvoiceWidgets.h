#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>

// Widgets named as the invoice windows find them (findChild by objectName).
namespace zel::invoicewidgets {

inline QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

inline QLineEdit* edit(QWidget* parent, const QString& name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

}  // namespace zel::invoicewidgets
