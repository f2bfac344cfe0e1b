#include "einvoice/EInvoiceExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

#include "core/Paths.h"
#include "einvoice/EInvoiceChecks.h"
#include "einvoice/EInvoiceReader.h"
#include "einvoice/EInvoiceXml.h"
#include "settings/Settings.h"
#include "store/Store.h"

namespace zel::einvoice {

namespace {

constexpr char16_t kSection[] = u"FatturaPA";
constexpr int kProgressiveWidth = 5;

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// 1 → "00001", 10 → "0000A": five letters or digits, 36^5 files before it wraps.
QString progressiveText(qint64 n) {
    return QString::number(n, 36)
        .toUpper()
        .rightJustified(kProgressiveWidth, u'0')
        .right(kProgressiveWidth);
}

// "IT01234567890_0000A.xml" → "0000A".
QString progressiveOf(const QString& fileName) {
    const QString stem = QFileInfo(fileName).completeBaseName();
    const qsizetype underscore = stem.lastIndexOf(u'_');
    return underscore < 0 ? stem.right(kProgressiveWidth) : stem.mid(underscore + 1);
}

struct Pending {
    InvoiceArchives archives;
    InvoiceKey key;
    QDate date;
    QString fileName;
    QString path;
    QString temporary;      // written here first
    bool remember = false;  // FILE_FPA to be written
};

// Flushes the file system holding the folder, and the folder's own entries.
bool syncFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Gives the temporary file its name, replacing at once a file of that name.
bool replaceFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

EInvoiceExport::EInvoiceExport(Store& store, Settings& settings)
    : m_store(store), m_settings(settings) {}

QString EInvoiceExport::defaultFolder() const {
    const QString folder = m_settings.text(kSection, u"Cartella").trimmed();
    if (folder.isEmpty())
        return QDir(m_settings.baseFolder()).filePath(QStringLiteral("FatturaPA"));
    return QDir(m_settings.baseFolder()).absoluteFilePath(folder);
}

ExportOutcome EInvoiceExport::exportInvoice(const InvoiceArchives& archives, const InvoiceKey& key,
                                            const QString& folder) {
    return run({{archives, key}}, folder);
}

ExportOutcome EInvoiceExport::exportRange(const QDate& from, const QDate& to,
                                          const QString& folder) {
    QList<QPair<InvoiceArchives, InvoiceKey>> invoices;
    ExportOutcome out;
    if (!from.isValid() || !to.isValid() || to < from) {
        out.failure = QStringLiteral("Periodo non valido.");
        return out;
    }
    try {
        for (int year = from.year(); year <= to.year(); ++year) {
            const InvoiceArchives a = invoiceArchivesOfYear(m_settings, year);
            if (!m_store.usable(a.header)) continue;
            m_store.forEachRow(
                QStringLiteral("SELECT fattura, COALESCE(cod_cli, '') FROM %1 WHERE data >= ? AND "
                               "data <= ? ORDER BY data, fattura, rowid")
                    .arg(m_store.table(a.header)),
                {from, to}, [&](const StoreRow& r) {
                    invoices.append({a, InvoiceKey{r.integer(0), r.text(1)}});
                });
        }
    } catch (const StoreError& e) {
        out.failure = QStringLiteral("Esportazione non eseguita: %1").arg(e.message());
        return out;
    }
    return run(invoices, folder);
}

ExportOutcome EInvoiceExport::run(const QList<QPair<InvoiceArchives, InvoiceKey>>& invoices,
                                  const QString& folderGiven) {
    ExportOutcome out;
    const QString folder = folderGiven.trimmed().isEmpty()
                               ? defaultFolder()
                               : QDir(QDir::currentPath()).absoluteFilePath(folderGiven);
    if (invoices.isEmpty()) return out;
    if (!QDir().mkpath(folder)) {
        out.failure = QStringLiteral("La cartella %1 non può essere creata.")
                          .arg(QDir::toNativeSeparators(folder));
        return out;
    }
    InvoiceReader reader(m_store, m_settings);
    const QString transmitter = reader.transmitterId();
    const qint64 firstProgressive =
        std::max<qint64>(1, m_settings.value(kSection, u"Progressivo").toLongLong());
    qint64 progressive = firstProgressive;
    QList<Pending> pending;
    QSet<QString> taken;  // file names remembered by invoices of the archives read
    QSet<QString> scanned;

    // Files are written under temporary names of our own and take their names only once
    // the archives remember them: a failure leaves the folder as it was.
    auto dropTemporaries = [&pending]() {
        for (const Pending& p : pending) QFile::remove(p.temporary);
    };
    try {
        for (const auto& [archives, key] : invoices) {
            if (!scanned.contains(archives.header)) {
                scanned.insert(archives.header);
                if (m_store.hasColumn(archives.header, QStringLiteral("FILE_FPA")))
                    m_store.forEachRow(
                        QStringLiteral("SELECT file_fpa FROM %1 WHERE COALESCE(file_fpa, '') <> ''")
                            .arg(m_store.table(archives.header)),
                        {}, [&taken](const StoreRow& r) {
                            taken.insert(r.text(0).trimmed().toUpper());
                        });
            }
            ReadInvoice inv = reader.read(archives, key);
            if (!inv.found) {
                out.refused.append({key.number,
                                    key.customer,
                                    {},
                                    QStringLiteral("La fattura non è nell'archivio.")});
                continue;
            }
            QStringList reasons = inv.refusals;
            if (reasons.isEmpty()) reasons = check(inv.document);
            if (!reasons.isEmpty()) {
                out.refused.append({inv.number, inv.customer, inv.date, reasons.join(u'\n')});
                continue;
            }
            Pending p{archives, {inv.number, inv.customer}, inv.date, inv.fileName, {}, {}, false};
            if (p.fileName.isEmpty()) {
                // A new file: the next progressive whose name is free in the folder and in
                // the archives, so no file of another invoice is ever overwritten.
                for (;;) {
                    p.fileName = QStringLiteral("IT%1_%2.xml")
                                     .arg(transmitter, progressiveText(progressive++));
                    if (!taken.contains(p.fileName.toUpper()) &&
                        !QFileInfo::exists(QDir(folder).filePath(p.fileName)))
                        break;
                }
                taken.insert(p.fileName.toUpper());
                p.remember = true;
            }
            p.path = QDir(folder).filePath(p.fileName);
            inv.document.progressive = progressiveOf(p.fileName);
            const QByteArray bytes = writeXml(inv.document);
            QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".zelvarin_XXXXXX.part")));
            file.setAutoRemove(false);
            const bool opened = file.open();
            if (opened) p.temporary = file.fileName();
            if (!opened || file.write(bytes) != bytes.size() || !file.flush()) {
                out.failure = QStringLiteral("Il file %1 non può essere scritto: %2")
                                  .arg(QDir::toNativeSeparators(p.path), file.errorString());
                file.close();
                if (opened) QFile::remove(p.temporary);
                dropTemporaries();
                out.written.clear();
                return out;
            }
            // A temporary file is private to its owner; the invoice is an ordinary file.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
            file.close();
            pending.append(p);
            out.written.append({inv.number, inv.customer, inv.date, p.fileName, p.path});
        }
        if (pending.isEmpty()) return out;
        // One flush of the folder's file system for all the files, not one per file.
        if (!syncFolder(folder)) {
            out.failure =
                QStringLiteral("I file nella cartella %1 non possono essere salvati su disco.")
                    .arg(QDir::toNativeSeparators(folder));
            dropTemporaries();
            out.written.clear();
            return out;
        }
        // Every invoice remembers its file, all or none.
        bool anyNew = false;
        for (const Pending& p : pending) anyNew = anyNew || p.remember;
        if (anyNew) {
            for (const QString& path : std::as_const(scanned)) m_store.backupOnce(path);
            Transaction tx(m_store);
            for (const Pending& p : pending) {
                if (!p.remember) continue;
                if (!m_store.hasColumn(p.archives.header, QStringLiteral("FILE_FPA")))
                    m_store.exec(QStringLiteral("ALTER TABLE %1 ADD FILE_FPA CHAR(40)")
                                     .arg(m_store.table(p.archives.header)));
                m_store.exec(QStringLiteral("UPDATE %1 SET file_fpa = ? WHERE fattura = ? AND "
                                            "upper(cod_cli) = upper(?)")
                                 .arg(m_store.table(p.archives.header)),
                             {p.fileName, p.key.number, p.key.customer});
            }
            tx.commit();
        }
    } catch (const StoreError& e) {
        dropTemporaries();
        out.written.clear();
        out.failure =
            QStringLiteral("Esportazione annullata, nessun file scritto: %1").arg(e.message());
        return out;
    }
    // The names: a new file takes a free name, a file exported before is replaced whole.
    QStringList unnamed;
    for (const Pending& p : pending)
        if (!replaceFile(p.temporary, p.path)) {
            unnamed << p.fileName;
            QFile::remove(p.temporary);
        }
    syncFolder(folder);
    if (!unnamed.isEmpty()) {
        out.written.erase(std::remove_if(out.written.begin(), out.written.end(),
                                         [&unnamed](const WrittenFile& w) {
                                             return unnamed.contains(w.fileName);
                                         }),
                          out.written.end());
        out.failure =
            QStringLiteral(
                "Questi file non hanno potuto prendere il loro nome (una nuova esportazione "
                "li riscrive): %1")
                .arg(unnamed.join(QStringLiteral(", ")));
    }
    if (progressive != firstProgressive) {
        m_settings.setValue(kSection, u"Progressivo", progressive);
        QString error;
        if (!m_settings.save(&error)) {
            // The files and their names stay: a later export skips names already taken.
            const QString note =
                QStringLiteral("Il progressivo dei file non è stato salvato: %1").arg(error);
            out.failure = out.failure.isEmpty() ? note : out.failure + u'\n' + note;
        }
    }
    return out;
}

QString EInvoiceExport::summaryText(const ExportOutcome& o) {
    QStringList lines;
    if (o.written.isEmpty() && o.refused.isEmpty() && o.failure.isEmpty())
        return QStringLiteral("Nessuna fattura da esportare.");
    if (!o.written.isEmpty()) {
        lines << QStringLiteral("File scritti: %1").arg(o.written.size());
        for (const WrittenFile& w : o.written)
            lines << QStringLiteral("  Fattura n. %1 del %2 (cliente %3): %4")
                         .arg(w.number)
                         .arg(dmy(w.date), w.customer, w.fileName);
    }
    if (!o.refused.isEmpty()) {
        lines << QStringLiteral("Fatture rifiutate: %1").arg(o.refused.size());
        for (const RefusedInvoice& r : o.refused) {
            lines << QStringLiteral("  Fattura n. %1 del %2 (cliente %3):")
                         .arg(r.number)
                         .arg(dmy(r.date), r.customer);
            for (const QString& reason : r.reason.split(u'\n'))
                lines << QStringLiteral("    ") + reason;
        }
    }
    if (!o.failure.isEmpty()) lines << o.failure;
    return lines.join(u'\n');
}

}  // namespace zel::einvoice
