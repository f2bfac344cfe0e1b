#include "invoices/Tfrm_fattura_libera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "documents/DueDates.h"
#include "invoices/InvoiceFooterPanel.h"
#include "invoices/InvoiceWidgets.h"
#include "invoices/TQRfatt.h"
#include "registry/Tfrm_cerca.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"
#include "warehouse/StockOps.h"

namespace zel {

namespace {

const QString kAccompanying = QStringLiteral("Fattura accompagnatoria");

using invoicewidgets::button;
using invoicewidgets::edit;

QComboBox* combo(QWidget* parent, const char* name, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    return c;
}

// A typed number ("1,5", "" = 0) with up to six decimals; nothing when it is no number.
std::optional<double> numberOf(const QLineEdit* e) {
    const auto v = decimal::parse(e->text(), 6);
    if (!v) return std::nullopt;
    return static_cast<double>(*v) / 1e6;
}

QString numberText(double v) {
    QString s = QString::number(v, 'f', 6);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.'))) s.chop(1);
    return s.replace(u'.', u',');
}

}  // namespace

Tfrm_fattura_libera::Tfrm_fattura_libera(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_totals(VatRates(*ctx.settings)) {
    setObjectName(QStringLiteral("Tfrm_fattura_libera"));
    setWindowTitle(QStringLiteral("Fattura libera"));
    runSearch = [](Tfrm_cerca& dialog) { dialog.execModal(); };
    buildUi();
}

Tfrm_fattura_libera::~Tfrm_fattura_libera() {
    // A focused edit going with the window emits editingFinished: not into a window gone.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

Tfrm_cerca& Tfrm_fattura_libera::searchDialog() {
    if (m_ctx.windows) return m_ctx.windows->window<Tfrm_cerca>();
    if (!m_ownSearch) m_ownSearch = std::make_unique<Tfrm_cerca>(m_ctx, this);
    return *m_ownSearch;
}

FreeInvoice Tfrm_fattura_libera::rule() const { return FreeInvoice(*m_ctx.store, *m_ctx.settings); }

void Tfrm_fattura_libera::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* head = new QGroupBox(QStringLiteral("Intestazione"), this);
    head->setObjectName(QStringLiteral("grp_intestazione"));
    auto* h = new QGridLayout(head);
    edt_cod_cli = edit(this, QStringLiteral("edt_cod_cli"));
    edt_cod_cli->setMaxLength(20);
    edt_nome = edit(this, QStringLiteral("edt_nome"), true);
    lbl_marker_cliente = new QLabel(this);
    lbl_marker_cliente->setObjectName(QStringLiteral("lbl_marker_cliente"));
    lbl_marker_cliente->setFixedSize(12, 12);
    auto* btn_cerca_cli = button(this, "btn_cerca_cli", QStringLiteral("Cerca"));
    auto* btn_nuovo_cliente = button(this, "btn_nuovo_cliente", QStringLiteral("Nuovo cliente"));
    cmb_tipodoc = combo(this, "cmb_tipodoc", false);
    cmb_tipodoc->addItems(FreeInvoice::kinds());
    edt_num_fatt = edit(this, QStringLiteral("edt_num_fatt"));
    edt_data_fatt = new DateEdit(this);
    edt_data_fatt->setObjectName(QStringLiteral("edt_data_fatt"));
    h->addWidget(new QLabel(QStringLiteral("Codice cliente"), this), 0, 0);
    h->addWidget(edt_cod_cli, 0, 1);
    h->addWidget(lbl_marker_cliente, 0, 2);
    h->addWidget(btn_cerca_cli, 0, 3);
    h->addWidget(edt_nome, 0, 4, 1, 3);
    h->addWidget(btn_nuovo_cliente, 0, 7);
    h->addWidget(new QLabel(QStringLiteral("Documento"), this), 1, 0);
    h->addWidget(cmb_tipodoc, 1, 1, 1, 3);
    h->addWidget(new QLabel(QStringLiteral("Fattura n."), this), 1, 4);
    h->addWidget(edt_num_fatt, 1, 5);
    h->addWidget(new QLabel(QStringLiteral("Data"), this), 1, 6);
    h->addWidget(edt_data_fatt, 1, 7);
    root->addWidget(head);

    auto* linesBox = new QGroupBox(QStringLiteral("Righe della fattura"), this);
    linesBox->setObjectName(QStringLiteral("grp_righe"));
    auto* l = new QGridLayout(linesBox);
    edt_cod_art = edit(this, QStringLiteral("edt_cod_art"));
    edt_cod_art->setMaxLength(20);
    auto* btn_cerca_cod = button(this, "btn_cerca_cod", QStringLiteral("Cerca codice"));
    memo_articolo = edit(this, QStringLiteral("memo_articolo"));
    memo_articolo->setMaxLength(70);
    auto* btn_cerca_des = button(this, "btn_cerca_des", QStringLiteral("Cerca descrizione"));
    cmb_unitamis = combo(this, "cmb_unitamis", true);
    cmb_unitamis->addItems({QStringLiteral("N."), QStringLiteral("Pz."), QStringLiteral("Kg."),
                            QStringLiteral("Mt."), QStringLiteral("Ore")});
    edt_quant = edit(this, QStringLiteral("edt_quant"));
    edt_prezzo = edit(this, QStringLiteral("edt_prezzo"));
    edt_sconto_riga = edit(this, QStringLiteral("edt_sconto_riga"));
    cmb_iva = combo(this, "cmb_iva", true);
    lbl_importo_riga = new QLabel(this);
    lbl_importo_riga->setObjectName(QStringLiteral("lbl_importo_riga"));
    l->addWidget(new QLabel(QStringLiteral("Articolo"), this), 0, 0);
    l->addWidget(edt_cod_art, 0, 1);
    l->addWidget(btn_cerca_cod, 0, 2);
    l->addWidget(new QLabel(QStringLiteral("Descrizione"), this), 0, 3);
    l->addWidget(memo_articolo, 0, 4, 1, 4);
    l->addWidget(btn_cerca_des, 0, 8);
    const std::pair<QString, QWidget*> row[] = {{QStringLiteral("U.M."), cmb_unitamis},
                                                {QStringLiteral("Quantità"), edt_quant},
                                                {QStringLiteral("Prezzo unitario"), edt_prezzo},
                                                {QStringLiteral("Sconto %"), edt_sconto_riga},
                                                {QStringLiteral("IVA %"), cmb_iva}};
    int col = 0;
    for (const auto& [label, w] : row) {
        l->addWidget(new QLabel(label, this), 1, col++);
        l->addWidget(w, 1, col++);
    }
    l->addWidget(new QLabel(QStringLiteral("Importo"), this), 2, 0);
    l->addWidget(lbl_importo_riga, 2, 1);
    btn_conferma_riga = button(this, "btn_conferma_riga", QStringLiteral("Conferma riga"));
    auto* btn_modifica_riga = button(this, "btn_modifica_riga", QStringLiteral("Modifica riga"));
    auto* btn_cancella_riga = button(this, "btn_cancella_riga", QStringLiteral("Cancella riga"));
    auto* btn_nuova_riga = button(this, "btn_nuova_riga", QStringLiteral("Nuova riga"));
    auto* lineButtons = new QHBoxLayout;
    for (QPushButton* b : {btn_conferma_riga, btn_modifica_riga, btn_cancella_riga, btn_nuova_riga})
        lineButtons->addWidget(b);
    l->addLayout(lineButtons, 2, 2, 1, 7);
    grid_righe = new QTableWidget(0, 8, this);
    grid_righe->setObjectName(QStringLiteral("grid_righe"));
    grid_righe->setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                                           QStringLiteral("U.M."), QStringLiteral("Quant."),
                                           QStringLiteral("Prz.unit."), QStringLiteral("Sc.%"),
                                           QStringLiteral("IVA"), QStringLiteral("Imponibile")});
    grid_righe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_righe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_righe->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_righe->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    l->addWidget(grid_righe, 3, 0, 1, 9);
    root->addWidget(linesBox, 1);

    auto* foot = new QGroupBox(QStringLiteral("Totali, pagamento e scadenze"), this);
    foot->setObjectName(QStringLiteral("grp_piede"));
    auto* f = new QVBoxLayout(foot);
    m_footer =
        new InvoiceFooterPanel(*m_ctx.settings, InvoiceFooterPanel::InstalmentText::Plain, this);
    chk_scarico = new QCheckBox(QStringLiteral("Scarica la merce dal magazzino"), this);
    chk_scarico->setObjectName(QStringLiteral("chk_scarico"));
    chk_scadenzario = new QCheckBox(QStringLiteral("Inserisci in scadenzario"), this);
    chk_scadenzario->setObjectName(QStringLiteral("chk_scadenzario"));
    auto* choices = new QHBoxLayout;
    choices->addWidget(chk_scarico);
    choices->addWidget(chk_scadenzario);
    f->addWidget(m_footer);
    f->addLayout(choices);
    root->addWidget(foot);

    auto* commands = new QHBoxLayout;
    btn_registra = button(this, "btn_registra", QStringLiteral("Registra\r\nfattura"));
    btn_scadenzario =
        button(this, "btn_scadenzario", QStringLiteral("Inserisci in \r\nscadenzario"));
    btn_stampa = button(this, "btn_stampa", QStringLiteral("Stampa"));
    auto* btn_nuova = button(this, "btn_nuova", QStringLiteral("Nuova\r\nfattura"));
    auto* btn_uscita = button(this, "btn_uscita", QStringLiteral("Uscita"));
    for (QPushButton* b : {btn_registra, btn_scadenzario, btn_stampa, btn_nuova, btn_uscita})
        commands->addWidget(b);
    root->addLayout(commands);

    connect(edt_cod_cli, &QLineEdit::editingFinished, this, &Tfrm_fattura_libera::edt_cod_cliExit);
    connect(btn_cerca_cli, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_cerca_cliClick);
    connect(btn_nuovo_cliente, &QPushButton::clicked, this,
            &Tfrm_fattura_libera::btn_nuovo_clienteClick);
    connect(cmb_tipodoc, &QComboBox::currentIndexChanged, this,
            &Tfrm_fattura_libera::cmb_tipodocChange);
    connect(edt_cod_art, &QLineEdit::editingFinished, this, &Tfrm_fattura_libera::edt_cod_artExit);
    connect(btn_cerca_cod, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_cerca_codClick);
    connect(btn_cerca_des, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_cerca_desClick);
    connect(btn_conferma_riga, &QPushButton::clicked, this,
            &Tfrm_fattura_libera::btn_conferma_rigaClick);
    connect(btn_modifica_riga, &QPushButton::clicked, this,
            &Tfrm_fattura_libera::btn_modifica_rigaClick);
    connect(btn_cancella_riga, &QPushButton::clicked, this,
            &Tfrm_fattura_libera::btn_cancella_rigaClick);
    connect(btn_nuova_riga, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_nuova_rigaClick);
    connect(grid_righe, &QTableWidget::cellDoubleClicked, this,
            &Tfrm_fattura_libera::btn_modifica_rigaClick);
    connect(btn_registra, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_registraClick);
    connect(btn_scadenzario, &QPushButton::clicked, this,
            &Tfrm_fattura_libera::btn_scadenzarioClick);
    connect(btn_stampa, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_stampaClick);
    connect(btn_nuova, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_nuovaClick);
    connect(btn_uscita, &QPushButton::clicked, this, &Tfrm_fattura_libera::btn_uscitaClick);

    // The line's amount follows what is typed.
    for (QLineEdit* e : {edt_quant, edt_prezzo, edt_sconto_riga})
        connect(e, &QLineEdit::textChanged, this, [this] {
            const double q = numberOf(edt_quant).value_or(0);
            const double d = numberOf(edt_sconto_riga).value_or(0);
            const auto p = UnitPrice::parse(edt_prezzo->text(), priceDecimals());
            FreeInvoiceLine l;
            l.quant = q;
            l.sconto = d;
            l.price = p.value_or(UnitPrice(0, priceDecimals()));
            lbl_importo_riga->setText(l.amount().format());
        });
    // The totals and the due dates follow the footer.
    connect(m_footer, &InvoiceFooterPanel::expensesEdited, this, &Tfrm_fattura_libera::recalc);
    connect(m_footer, &InvoiceFooterPanel::termsChanged, this,
            &Tfrm_fattura_libera::recalcDueDates);
    connect(edt_data_fatt, &DateEdit::dateChanged, this, &Tfrm_fattura_libera::recalcDueDates);
}

int Tfrm_fattura_libera::priceDecimals() const {
    return std::clamp(m_ctx.settings->integer(u"DDT", u"Decimali prezzo articolo"), 2, 6);
}

void Tfrm_fattura_libera::FormShow() {
    const VatRates rates(*m_ctx.settings);
    cmb_iva->clear();
    cmb_iva->addItems(rates.choices());
    m_footer->offerExemptionTitles(*m_ctx.store);
    btn_nuovaClick();
}

void Tfrm_fattura_libera::proposeNumber() {
    try {
        edt_num_fatt->setText(QString::number(rule().proposeNumber(cmb_tipodoc->currentText())));
    } catch (const StoreError& e) {
        edt_num_fatt->clear();
        Dialogs::instance().error(title(), e.message(), this);
    }
}

void Tfrm_fattura_libera::btn_nuovaClick() {
    m_updating = true;
    m_registered.reset();
    m_lines.clear();
    m_editing = -1;
    m_priceList = 0;
    edt_cod_cli->clear();
    edt_nome->clear();
    lbl_marker_cliente->setStyleSheet(QString());
    cmb_tipodoc->setCurrentIndex(0);
    edt_data_fatt->setDate(Clock::today());
    m_footer->cmb_tipo_pagam->setCurrentIndex(0);
    m_footer->cmb_scadenza->setCurrentText(QStringLiteral("30 GG F.M."));
    m_footer->rb_shift[0]->setChecked(true);
    m_footer->edt_banca->clear();
    m_footer->clearExpenses();
    m_footer->setNotes(InvoiceRegistration::footerNotes(*m_ctx.store, m_ctx.base));
    m_footer->chk_pagato->setChecked(false);
    m_updating = false;
    cmb_tipodocChange();
    clearLineFields();
    refreshLines();
    btn_registra->setEnabled(true);
    btn_scadenzario->setEnabled(false);
    btn_stampa->setEnabled(false);
}

void Tfrm_fattura_libera::cmb_tipodocChange() {
    if (m_updating) return;
    const QString kind = cmb_tipodoc->currentText();
    const bool proforma = FreeInvoice::isProforma(kind);
    chk_scarico->setChecked(kind == kAccompanying);
    // A proforma sells nothing yet and is no receivable: no stock, no deadlines.
    chk_scarico->setEnabled(!proforma);
    chk_scadenzario->setChecked(!proforma);
    chk_scadenzario->setEnabled(!proforma);
    if (!m_registered) proposeNumber();
}

void Tfrm_fattura_libera::edt_cod_cliExit() {
    const QString code = edt_cod_cli->text().trimmed();
    if (code.isEmpty()) {
        edt_nome->clear();
        lbl_marker_cliente->setStyleSheet(QStringLiteral("background: red"));
        return;
    }
    std::optional<FreeInvoice::Customer> c;
    try {
        c = rule().customer(code);
    } catch (const StoreError& e) {
        Dialogs::instance().error(title(), e.message(), this);
        return;
    }
    if (!c) {
        edt_nome->clear();
        m_priceList = 0;
        lbl_marker_cliente->setStyleSheet(QStringLiteral("background: red"));
        if (Dialogs::instance().yesNo(MsgIcon::Question,
                                      QStringLiteral("Codice cliente inesistente"),
                                      QStringLiteral("Non esiste il nome in anagrafica. Vuoi "
                                                     "aggiungerlo?"),
                                      this))
            btn_nuovo_clienteClick();
        return;
    }
    lbl_marker_cliente->setStyleSheet(QStringLiteral("background: green"));
    edt_cod_cli->setText(c->cod);
    edt_nome->setText(c->nome);
    m_priceList = c->listino;
    if (!c->pagam.isEmpty()) m_footer->cmb_tipo_pagam->setCurrentText(c->pagam);
    if (DueDates::dates(c->scadpag, Clock::today()))
        for (const QString& t : DueDates::terms())
            if (t.compare(c->scadpag.simplified(), Qt::CaseInsensitive) == 0)
                m_footer->cmb_scadenza->setCurrentText(t);
    if (!c->banca.isEmpty()) m_footer->edt_banca->setText(c->banca);
    m_footer->edt_art_esenzione->setText(c->artEsiva);
}

void Tfrm_fattura_libera::btn_cerca_cliClick() {
    Tfrm_cerca& d = searchDialog();
    d.setMode(QString());
    d.choosePage(Tfrm_cerca::Page::CustomerByName);
    d.prefill(edt_nome->text().trimmed());
    runSearch(d);
    if (d.outcome() != 1 || d.foundCode().isEmpty()) return;
    edt_cod_cli->setText(d.foundCode());
    edt_cod_cliExit();
}

void Tfrm_fattura_libera::btn_nuovo_clienteClick() {
    if (!runCustomerCard) return;
    runCustomerCard();
    // The card may have added the customer typed: read it again.
    if (!edt_cod_cli->text().trimmed().isEmpty()) {
        try {
            if (rule().customer(edt_cod_cli->text())) edt_cod_cliExit();
        } catch (const StoreError& e) {
            Dialogs::instance().error(title(), e.message(), this);
        }
    }
}

void Tfrm_fattura_libera::takeArticle(const FreeInvoiceArticle& a) {
    m_articleTaken = a.cod;
    edt_cod_art->setText(a.cod);
    memo_articolo->setText(a.des);
    if (!a.unitamis.isEmpty()) cmb_unitamis->setCurrentText(a.unitamis);
    edt_prezzo->setText(UnitPrice::fromDouble(a.price, priceDecimals()).format().remove(u'.'));
    if (numberOf(edt_quant).value_or(0) == 0) edt_quant->setText(QStringLiteral("1"));
    const VatRates rates(*m_ctx.settings);
    if (a.rate)
        cmb_iva->setCurrentText(a.rate->text());
    else if (rates.defaultRate())
        cmb_iva->setCurrentText(rates.defaultRate()->text());
}

void Tfrm_fattura_libera::edt_cod_artExit() {
    const QString code = edt_cod_art->text().trimmed();
    if (code.isEmpty()) return;
    try {
        if (const auto a = rule().article(code, m_priceList)) {
            // The same article left again keeps what was changed by hand.
            if (a->cod != m_articleTaken) takeArticle(*a);
            return;
        }
    } catch (const StoreError& e) {
        Dialogs::instance().error(title(), e.message(), this);
        return;
    }
    m_articleTaken.clear();
    Dialogs::instance().warning(title(), StockOps::unknownArticleMessage(code), this);
}

void Tfrm_fattura_libera::btn_cerca_codClick() {
    Tfrm_cerca& d = searchDialog();
    d.setMode(QString());
    d.choosePage(Tfrm_cerca::Page::ArticleByCode);
    d.prefill(edt_cod_art->text().trimmed());
    runSearch(d);
    if (d.outcome() != 1 || d.foundCode().isEmpty()) return;
    edt_cod_art->setText(d.foundCode());
    m_articleTaken.clear();
    edt_cod_artExit();
}

void Tfrm_fattura_libera::btn_cerca_desClick() {
    Tfrm_cerca& d = searchDialog();
    d.setMode(QString());
    d.choosePage(Tfrm_cerca::Page::ArticleByDescription);
    d.prefill(memo_articolo->text().trimmed());
    runSearch(d);
    if (d.outcome() != 1 || d.foundCode().isEmpty()) return;
    edt_cod_art->setText(d.foundCode());
    m_articleTaken.clear();
    edt_cod_artExit();
}

void Tfrm_fattura_libera::clearLineFields() {
    m_articleTaken.clear();
    for (QLineEdit* e : {edt_cod_art, memo_articolo, edt_quant, edt_prezzo, edt_sconto_riga})
        e->clear();
    cmb_unitamis->setCurrentIndex(0);
    const VatRates rates(*m_ctx.settings);
    cmb_iva->setCurrentText(rates.defaultRate() ? rates.defaultRate()->text() : QString());
    lbl_importo_riga->clear();
}

void Tfrm_fattura_libera::btn_conferma_rigaClick() {
    Dialogs& dlg = Dialogs::instance();
    FreeInvoiceLine l;
    l.cod = edt_cod_art->text().trimmed();
    l.des = memo_articolo->text().trimmed();
    l.unitamis = cmb_unitamis->currentText().trimmed();
    const auto quant = numberOf(edt_quant);
    const auto price = UnitPrice::parse(edt_prezzo->text(), priceDecimals());
    const auto discount = numberOf(edt_sconto_riga);
    const auto rate = VatRate::parse(cmb_iva->currentText());
    QString error;
    if (!quant)
        error = QStringLiteral("Quantità non valida: %1").arg(edt_quant->text());
    else if (!price)
        error = QStringLiteral("Prezzo non valido: %1").arg(edt_prezzo->text());
    else if (!discount)
        error = QStringLiteral("Sconto non valido: %1").arg(edt_sconto_riga->text());
    else if (!rate)
        error = QStringLiteral("Aliquota IVA non valida: %1").arg(cmb_iva->currentText());
    if (!error.isEmpty()) {
        dlg.warning(title(), error, this);
        return;
    }
    l.quant = *quant;
    l.price = *price;
    l.sconto = *discount;
    l.rate = *rate;
    const int index = m_editing >= 0 ? m_editing + 1 : static_cast<int>(m_lines.size()) + 1;
    if (const auto refusal = rule().checkLine(l, index)) {
        dlg.warning(title(), *refusal, this);
        return;
    }
    if (m_editing >= 0 && m_editing < m_lines.size())
        m_lines[m_editing] = l;
    else
        m_lines.append(l);
    m_editing = -1;
    clearLineFields();
    refreshLines();
    edt_cod_art->setFocus();
}

void Tfrm_fattura_libera::btn_modifica_rigaClick() {
    const int row = grid_righe->currentRow();
    if (row < 0 || row >= m_lines.size()) return;
    const FreeInvoiceLine& l = m_lines[row];
    m_editing = row;
    edt_cod_art->setText(l.cod);
    m_articleTaken = l.cod;
    memo_articolo->setText(l.des);
    cmb_unitamis->setCurrentText(l.unitamis);
    edt_quant->setText(numberText(l.quant));
    edt_prezzo->setText(l.price.format().remove(u'.'));
    edt_sconto_riga->setText(l.sconto == 0 ? QString() : numberText(l.sconto));
    cmb_iva->setCurrentText(l.rate.text());
    memo_articolo->setFocus();
}

void Tfrm_fattura_libera::btn_cancella_rigaClick() {
    const int row = grid_righe->currentRow();
    if (row < 0 || row >= m_lines.size()) return;
    m_lines.removeAt(row);
    if (m_editing == row) clearLineFields();
    m_editing = -1;
    refreshLines();
}

void Tfrm_fattura_libera::btn_nuova_rigaClick() {
    m_editing = -1;
    clearLineFields();
    edt_cod_art->setFocus();
}

void Tfrm_fattura_libera::refreshLines() {
    grid_righe->setRowCount(static_cast<int>(m_lines.size()));
    for (int i = 0; i < m_lines.size(); ++i) {
        const FreeInvoiceLine& l = m_lines[i];
        const QStringList cells{l.cod,
                                l.des,
                                l.unitamis,
                                numberText(l.quant),
                                l.price.format(),
                                l.sconto == 0 ? QString() : numberText(l.sconto),
                                l.rate.text(),
                                l.amount().format()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_righe->setItem(i, c, item);
        }
    }
    recalc();
}

FreeInvoiceDraft Tfrm_fattura_libera::draft(QString* error) const {
    FreeInvoiceDraft d;
    auto fail = [error](const QString& text) {
        if (error && error->isEmpty()) *error = text;
    };
    auto amount = [&](QLineEdit* e, const QString& label) {
        const auto m = Money::parse(e->text());
        if (!m) fail(QStringLiteral("Importo non valido in \"%1\": %2").arg(label, e->text()));
        return m.value_or(Money());
    };
    d.customer = edt_cod_cli->text().trimmed();
    d.kind = cmb_tipodoc->currentText();
    bool ok = false;
    d.number = edt_num_fatt->text().trimmed().toLongLong(&ok);
    if (!ok || d.number <= 0) {
        fail(QStringLiteral("Numero fattura non valido."));
        d.number = 0;
    }
    d.date = edt_data_fatt->date();
    if (!d.date.isValid()) fail(QStringLiteral("Indicare la data della fattura."));
    d.paymentMethod = m_footer->cmb_tipo_pagam->currentText().trimmed();
    d.paymentTerm = m_footer->cmb_scadenza->currentText();
    d.shiftDays = m_footer->shiftDays();
    d.bank = m_footer->edt_banca->text().trimmed();
    d.taxableExpenses = amount(m_footer->ed_spese_imp, QStringLiteral("Spese imponibili"));
    d.exemptExpenses = amount(m_footer->ed_spese_esiva, QStringLiteral("Spese es. IVA"));
    d.generalProcessing = amount(m_footer->ed_lavoraz, QStringLiteral("Spese lavoraz."));
    const auto discount = decimal::parse(m_footer->ed_sconto->text(), 2);
    if (!discount || *discount < 0 || *discount > 10000)
        fail(QStringLiteral("Sconto non valido: %1").arg(m_footer->ed_sconto->text()));
    else
        d.discountPercent = static_cast<double>(*discount) / 100.0;
    d.exemption = m_footer->edt_art_esenzione->text().trimmed();
    d.note1 = m_footer->edt_note[0]->text();
    d.note2 = m_footer->edt_note[1]->text();
    d.note3 = m_footer->edt_note[2]->text();
    d.lines = m_lines;
    d.stock = chk_scarico->isChecked() ? FreeInvoiceStock::Unload : FreeInvoiceStock::None;
    d.writeDeadlines = chk_scadenzario->isEnabled() && chk_scadenzario->isChecked();
    d.paid = m_footer->chk_pagato->isChecked();
    m_footer->readDueDates(d.dueDates, d.instalments, d.printDate, [&](QLineEdit* e, int i) {
        return amount(e, QStringLiteral("Scadenza %1").arg(i + 1));
    });
    return d;
}

void Tfrm_fattura_libera::recalc() {
    if (m_updating) return;
    m_totals = rule().totalsOf(draft());
    m_footer->showTotals(m_totals);
    recalcDueDates();
}

void Tfrm_fattura_libera::recalcDueDates() {
    if (m_updating) return;
    m_footer->recalcDueDates(m_totals.total(), edt_data_fatt->date());
}

void Tfrm_fattura_libera::btn_registraClick() {
    if (m_registered) return;
    Dialogs& dlg = Dialogs::instance();
    QString error;
    const FreeInvoiceDraft d = draft(&error);
    if (d.customer.isEmpty()) error = QStringLiteral("Indicare il codice del cliente.");
    if (!error.isEmpty()) {
        dlg.warning(title(), error, this);
        return;
    }
    FreeInvoice invoice = rule();
    const FreeInvoiceOutcome out = invoice.registerInvoice(d);
    if (!out.ok()) {
        dlg.error(title(), QStringLiteral("La fattura non è stata registrata.\r\n") + out.error,
                  this);
        return;
    }
    m_registered = out.number;
    m_registeredKind = d.kind;
    m_registeredFooter = out.footer;
    m_registeredCustomer = d.customer;
    try {
        if (const auto c = invoice.customer(d.customer)) m_registeredCustomer = c->cod;
    } catch (const StoreError&) {
        // The code as typed finds the invoice as well.
    }
    btn_registra->setEnabled(false);
    btn_stampa->setEnabled(true);
    btn_scadenzario->setEnabled(!FreeInvoice::isProforma(d.kind) && !out.deadlinesWritten);
    QString text = QStringLiteral("La fattura n. %1 è stata registrata.").arg(out.number);
    if (out.deadlinesWritten)
        text += QStringLiteral("\r\n") + InvoiceRegistration::deadlinesMessage(out.footer);
    dlg.info(title(), text, this);
}

void Tfrm_fattura_libera::btn_scadenzarioClick() {
    if (!m_registered || FreeInvoice::isProforma(m_registeredKind)) return;
    const InvoiceFooter& f = m_registeredFooter;
    Money sum;
    for (const Money& m : f.instalments) sum += m;
    try {
        const InvoiceArchives a = rule().archivesFor(m_registeredKind);
        const QVariant stored = m_ctx.store->scalar(
            QStringLiteral(
                "SELECT tot_fatt FROM %1 WHERE fattura = ? AND upper(cod_cli) = upper(?) "
                "LIMIT 1")
                .arg(m_ctx.store->table(a.header)),
            {*m_registered, m_registeredCustomer});
        const Money total = Money::fromDouble(stored.toDouble());
        if (f.dueDates.isEmpty() || sum != total) {
            Dialogs::instance().warning(
                title(),
                QStringLiteral("Le rate (€ %1) non corrispondono al totale della fattura (€ %2): "
                               "scadenze non registrate.")
                    .arg(sum.format(), total.format()),
                this);
            return;
        }
        InvoiceRegistration registration(*m_ctx.store, *m_ctx.settings, a);
        if (!registration.writeDeadlines(*m_registered, m_registeredCustomer, f)) {
            Dialogs::instance().info(
                title(), InvoiceRegistration::deadlinesThereMessage(*m_registered), this);
            return;
        }
        btn_scadenzario->setEnabled(false);
        Dialogs::instance().info(title(), InvoiceRegistration::deadlinesMessage(f), this);
    } catch (const StoreError& e) {
        Dialogs::instance().error(
            title(), QStringLiteral("Le scadenze non sono state registrate.\n") + e.message(),
            this);
    }
}

void Tfrm_fattura_libera::btn_stampaClick() {
    if (!m_registered) return;
    std::optional<InvoicePrintData> data;
    try {
        data = TQRfatt::load(*m_ctx.store, rule().archivesFor(m_registeredKind),
                             {*m_registered, m_registeredCustomer});
    } catch (const StoreError& e) {
        Dialogs::instance().error(title(), e.message(), this);
        return;
    }
    if (!data) {
        Dialogs::instance().warning(
            title(), QStringLiteral("La fattura n. %1 non è più nell'archivio.").arg(*m_registered),
            this);
        return;
    }
    const InvoicePrintOptions options = InvoicePrintOptions::fromSettings(*m_ctx.settings);
    if (showPrint) {
        showPrint(*data, options);
        return;
    }
    TQRfatt(*m_ctx.settings).preview(*data, options, this);
}

void Tfrm_fattura_libera::btn_uscitaClick() {
    if (!m_registered && !m_lines.isEmpty() &&
        !Dialogs::instance().yesNo(MsgIcon::Question, QStringLiteral("Uscita da fattura libera"),
                                   QStringLiteral("Confermi l'uscita dall'inserimento?\r\nTutti i "
                                                  "dati inseriti saranno persi \r\ne dovranno "
                                                  "essere reinseriti."),
                                   this))
        return;
    reject();
}

}  // namespace zel
