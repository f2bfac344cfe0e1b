#pragma once

#include <QDate>
#include <QString>

namespace zel::einvoice {

// The e-invoice export of a period without any window.
struct BatchRequest {
    QString base;
    QDate from, to;
    QString folder;  // empty: the configured one
};

inline constexpr int kExitRefused = 2;  // some invoice refused; the others were written
inline constexpr int kExitArchive = 3;  // an archive, the folder or the settings failed
inline constexpr int kExitBusy = 5;     // another Zelvarin works on the folder

// Writes the outcome (files written, invoices refused with their reasons) on standard
// error; returns the exit code.
int runBatch(const BatchRequest& request);

}  // namespace zel::einvoice
