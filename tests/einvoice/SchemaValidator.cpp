#include "tests/einvoice/SchemaValidator.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QFile>

namespace zel::test {

namespace {

void collect(void* context, const xmlError* error) {
    auto* out = static_cast<QString*>(context);
    *out += QStringLiteral("riga %1: %2")
                .arg(error->line)
                .arg(QString::fromUtf8(error->message).trimmed());
    *out += u'\n';
}

// The schema, parsed once per run.
xmlSchemaPtr schema() {
    static xmlSchemaPtr parsed = [] {
        const QByteArray path =
            QFile::encodeName(einvoiceDataPath(QStringLiteral("fatturapa.xsd")));
        xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewParserCtxt(path.constData());
        xmlSchemaPtr s = xmlSchemaParse(ctxt);
        xmlSchemaFreeParserCtxt(ctxt);
        return s;
    }();
    return parsed;
}

}  // namespace

QString einvoiceDataPath(const QString& name) {
    return QStringLiteral(ZELVARIN_SOURCE_DIR "/tests/einvoice/data/") + name;
}

QString schemaErrors(const QByteArray& xml) {
    if (!schema()) return QStringLiteral("schema non leggibile");
    QString errors;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), "fattura.xml",
                                  nullptr, XML_PARSE_NONET);
    if (!doc) return QStringLiteral("XML non leggibile");
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema());
    xmlSchemaSetValidStructuredErrors(
        valid, [](void* ctx, xmlErrorPtr e) { collect(ctx, e); }, &errors);
    const int rc = xmlSchemaValidateDoc(valid, doc);
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(doc);
    if (rc != 0 && errors.isEmpty()) errors = QStringLiteral("non valido (%1)").arg(rc);
    return errors;
}

QString schemaErrorsOfFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("file mancante: ") + path;
    return schemaErrors(f.readAll());
}

}  // namespace zel::test
