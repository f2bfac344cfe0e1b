#include "quotes/Tfrm_scorre_prev.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "documents/VatRates.h"
#include "report/PreviewWindow.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"

namespace zel {

namespace {

const QString kTitle = QStringLiteral("Scorrimento preventivi");
const QString kFilterCustomer = QStringLiteral("Filtra\n\rqs cliente");
const QString kRemoveFilter = QStringLiteral("Elimina\n\rfiltro");

enum LineColumn { kCod, kDes, kQuant, kPrezzo, kSconto, kIva, kImporto, kLineColumns };

QString plain(double v) {
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> typed(const QString& text) {
    const auto v = decimal::parse(text, 6);
    if (!v) return std::nullopt;
    return static_cast<double>(*v) / 1e6;
}

QStringList cellsOf(const QuoteLine& l) {
    return {l.cod,
            l.des,
            plain(l.quant),
            plain(l.prezzo),
            plain(l.sconto),
            VatRate::fromDouble(l.percIva).text(),
            l.amount().format()};
}

}  // namespace

Tfrm_scorre_prev::Tfrm_scorre_prev(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tfrm_scorre_prev"));
    setWindowTitle(QStringLiteral("Zelvarin - Scorrimento preventivi"));
    auto* v = new QVBoxLayout(this);
    auto button = [this](QBoxLayout* row, const QString& name, const QString& text,
                         void (Tfrm_scorre_prev::*slot)()) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        row->addWidget(b);
        return b;
    };

    // Filters.
    auto* filters = new QGroupBox(QStringLiteral("Filtri"));
    auto* fg = new QGridLayout(filters);
    m_fromOn = new QCheckBox(QStringLiteral("Dal"));
    m_fromOn->setObjectName(QStringLiteral("chk_dal"));
    m_from = new DateEdit;
    m_from->setObjectName(QStringLiteral("dt_dal"));
    m_toOn = new QCheckBox(QStringLiteral("Al"));
    m_toOn->setObjectName(QStringLiteral("chk_al"));
    m_to = new DateEdit;
    m_to->setObjectName(QStringLiteral("dt_al"));
    fg->addWidget(m_fromOn, 0, 0);
    fg->addWidget(m_from, 0, 1);
    fg->addWidget(m_toOn, 0, 2);
    fg->addWidget(m_to, 0, 3);
    int cell = 0;
    for (const auto& [name, label] :
         {std::pair{u"edt_f_cod_cli", u"Codice cliente"},
          std::pair{u"edt_f_nome_cli", u"Nome cliente"},
          std::pair{u"edt_f_tipodoc", u"Tipo documento"}, std::pair{u"edt_f_oggetto", u"Oggetto"},
          std::pair{u"edt_f_pagam", u"Pagamento"}, std::pair{u"edt_f_agente", u"Agente"},
          std::pair{u"edt_f_banca", u"Banca"}, std::pair{u"edt_f_piva", u"Partita IVA"}}) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromUtf16(name));
        m_filterEdits.insert(e->objectName(), e);
        fg->addWidget(new QLabel(QString::fromUtf16(label)), 1 + cell / 4, (cell % 4) * 2);
        fg->addWidget(e, 1 + cell / 4, (cell % 4) * 2 + 1);
        ++cell;
    }
    auto* filterButtons = new QHBoxLayout;
    button(filterButtons, QStringLiteral("btn_filtra"), QStringLiteral("Imposta filtri"),
           &Tfrm_scorre_prev::btn_filtraClick);
    button(filterButtons, QStringLiteral("btn_reset_filtri"), QStringLiteral("Azzera filtri"),
           &Tfrm_scorre_prev::btn_reset_filtriClick);
    fg->addLayout(filterButtons, 3, 0, 1, 8);
    v->addWidget(filters);

    // Search, customer filter, count, navigation.
    auto* find = new QHBoxLayout;
    m_find = new QLineEdit;
    m_find->setObjectName(QStringLiteral("edt_cerca_num"));
    m_find->setMaximumWidth(90);
    connect(m_find, &QLineEdit::returnPressed, this, [this] { btn_cerca_numClick(); });
    find->addWidget(m_find);
    button(find, QStringLiteral("btn_cerca_num"), QStringLiteral("Cerca num."),
           &Tfrm_scorre_prev::btn_cerca_numClick);
    m_customerFilter = button(find, QStringLiteral("btn_filtra_cli"), kFilterCustomer,
                              &Tfrm_scorre_prev::btn_filtra_cliClick);
    m_customerSum = new QLabel;
    m_customerSum->setObjectName(QStringLiteral("lbl_totale_cliente"));
    find->addWidget(m_customerSum);
    find->addStretch();
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("lbl_conta"));
    find->addWidget(m_count);
    button(find, QStringLiteral("btn_inizio"), QStringLiteral("Inizio"),
           &Tfrm_scorre_prev::btn_inizioClick);
    button(find, QStringLiteral("btn_precedente"), QStringLiteral("Indietro"),
           &Tfrm_scorre_prev::btn_precedenteClick);
    button(find, QStringLiteral("btn_successivo"), QStringLiteral("Avanti"),
           &Tfrm_scorre_prev::btn_successivoClick);
    button(find, QStringLiteral("btn_fine"), QStringLiteral("Fine"),
           &Tfrm_scorre_prev::btn_fineClick);
    v->addLayout(find);

    m_list = new QuoteListModel(this);
    m_master = new QTableView;
    m_master->setObjectName(QStringLiteral("grid_preventivi"));
    m_master->setModel(m_list);
    m_master->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_master->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_master->setSelectionMode(QAbstractItemView::SingleSelection);
    m_master->verticalHeader()->setDefaultSectionSize(20);
    m_master->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_master->horizontalHeader()->setSectionResizeMode(QuoteListModel::Nome, QHeaderView::Stretch);
    m_master->installEventFilter(this);
    connect(m_master->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showQuote(); });
    v->addWidget(m_master, 2);

    m_lines = new QTableWidget(0, kLineColumns);
    m_lines->setObjectName(QStringLiteral("grid_dettagli"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                                        QStringLiteral("Quantità"), QStringLiteral("Prezzo"),
                                        QStringLiteral("Sconto"), QStringLiteral("IVA"),
                                        QStringLiteral("Importo")});
    m_lines->horizontalHeader()->setSectionResizeMode(kDes, QHeaderView::Stretch);
    m_lines->installEventFilter(this);
    connect(m_lines, &QTableWidget::cellChanged, this,
            [this](int row, int column) { lineEdited(row, column); });
    v->addWidget(m_lines, 2);
    auto* lineNav = new QHBoxLayout;
    button(lineNav, QStringLiteral("btn_voce_prec"), QStringLiteral("Voce precedente"),
           &Tfrm_scorre_prev::btn_voce_precClick);
    button(lineNav, QStringLiteral("btn_voce_succ"), QStringLiteral("Voce successiva"),
           &Tfrm_scorre_prev::btn_voce_succClick);
    button(lineNav, QStringLiteral("btn_cancella_riga"),
           QStringLiteral("Cancella elemento selezionato"),
           &Tfrm_scorre_prev::btn_cancella_rigaClick);
    lineNav->addStretch();
    v->addLayout(lineNav);

    // A new line.
    auto* add = new QHBoxLayout;
    for (const auto& [name, hint] :
         {std::pair{u"edt_cod_voce", u"Codice"}, std::pair{u"edt_des_voce", u"Descrizione"},
          std::pair{u"edt_quant_voce", u"Quantità"}, std::pair{u"edt_prezzo_voce", u"Prezzo"},
          std::pair{u"edt_sconto_voce", u"Sconto %"}}) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromUtf16(name));
        e->setPlaceholderText(QString::fromUtf16(hint));
        m_newLine.insert(e->objectName(), e);
        add->addWidget(e, e->objectName() == u"edt_des_voce" ? 3 : 1);
    }
    connect(m_newLine[QStringLiteral("edt_cod_voce")], &QLineEdit::editingFinished, this,
            [this] { articleTyped(); });
    m_newVat = new QComboBox;
    m_newVat->setObjectName(QStringLiteral("cmb_iva_voce"));
    m_newVat->setEditable(true);
    add->addWidget(m_newVat);
    button(add, QStringLiteral("btn_aggiungi_voce"), QStringLiteral("Aggiungi nuovo elemento"),
           &Tfrm_scorre_prev::btn_aggiungi_voceClick);
    m_confirmLine = button(add, QStringLiteral("btn_conferma_voce"), QStringLiteral("Conferma"),
                           &Tfrm_scorre_prev::btn_conferma_voceClick);
    m_confirmLine->setEnabled(false);
    v->addLayout(add);

    // The header of the current quote, written by "Aggiorna e Ricalcola".
    auto* card = new QGroupBox(QStringLiteral("Scheda preventivo"));
    auto* cg = new QGridLayout(card);
    m_quoteDate = new DateEdit;
    m_quoteDate->setObjectName(QStringLiteral("dt_data_prev"));
    cg->addWidget(new QLabel(QStringLiteral("Data")), 0, 0);
    cg->addWidget(m_quoteDate, 0, 1);
    int at = 1;
    for (const auto& [name, label] :
         {std::pair{u"edt_oggetto", u"Oggetto"}, std::pair{u"edt_pagam", u"Pagamento"},
          std::pair{u"edt_ordine", u"Tipo di ordine"}, std::pair{u"edt_consegna", u"Consegna"},
          std::pair{u"edt_banca", u"Banca"}, std::pair{u"edt_note", u"Note"},
          std::pair{u"edt_note2", u"Note 2"}}) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromUtf16(name));
        m_headerEdits.insert(e->objectName(), e);
        cg->addWidget(new QLabel(QString::fromUtf16(label)), at / 4, (at % 4) * 2);
        cg->addWidget(e, at / 4, (at % 4) * 2 + 1);
        ++at;
    }
    for (int i = 0; i < 3; ++i) {
        m_dueOn[i] = new QCheckBox(QStringLiteral("Scadenza %1").arg(i + 1));
        m_dueOn[i]->setObjectName(QStringLiteral("chk_scad%1").arg(i));
        m_due[i] = new DateEdit;
        m_due[i]->setObjectName(QStringLiteral("dt_scad%1").arg(i));
        cg->addWidget(m_dueOn[i], 2, i * 2);
        cg->addWidget(m_due[i], 2, i * 2 + 1);
    }
    v->addWidget(card);

    auto* figures = new QFormLayout;
    for (const auto& [name, label] :
         {std::pair{u"lbl_imponibile", u"Imponibile"}, std::pair{u"lbl_iva1", u"Iva 1"},
          std::pair{u"lbl_iva2", u"Iva 2"}, std::pair{u"lbl_iva3", u"Iva 3"},
          std::pair{u"lbl_iva_tot", u"Totale IVA"}, std::pair{u"lbl_totale", u"Totale"}}) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromUtf16(name));
        m_figures.insert(l->objectName(), l);
        figures->addRow(QString::fromUtf16(label), l);
    }
    v->addLayout(figures);

    auto* row = new QHBoxLayout;
    button(row, QStringLiteral("btn_aggiorna"), QStringLiteral("Aggiorna e\r\nRicalcola"),
           &Tfrm_scorre_prev::btn_aggiornaClick);
    button(row, QStringLiteral("btn_cancella_preventivo"), QStringLiteral("Elimina\r\nPreventivo"),
           &Tfrm_scorre_prev::btn_cancella_preventivoClick);
    button(row, QStringLiteral("btn_duplica"), QStringLiteral("Duplica questo\r\npreventivo"),
           &Tfrm_scorre_prev::btn_duplicaClick);
    m_printModel = new QComboBox;
    m_printModel->setObjectName(QStringLiteral("cmb_modello"));
    m_printModel->addItems({QStringLiteral("Predefinito"), QStringLiteral("Semplice")});
    row->addWidget(m_printModel);
    m_copies = new QSpinBox;
    m_copies->setObjectName(QStringLiteral("n_copie"));
    m_copies->setRange(1, 10);
    m_copies->setPrefix(QStringLiteral("Copie: "));
    row->addWidget(m_copies);
    m_blackWhite = new QCheckBox(QStringLiteral("Stampa in bianco/nero"));
    m_blackWhite->setObjectName(QStringLiteral("chk_bianco_nero"));
    row->addWidget(m_blackWhite);
    button(row, QStringLiteral("btn_stampa"), QStringLiteral("Stampa\r\nPreventivo"),
           &Tfrm_scorre_prev::btn_stampaClick);
    button(row, QStringLiteral("btn_crea_fattura"),
           QStringLiteral("Crea fattura\r\ndal preventivo"),
           &Tfrm_scorre_prev::btn_crea_fatturaClick);
    button(row, QStringLiteral("btn_crea_ordine"), QStringLiteral("Crea ordine\r\nda preventivo"),
           &Tfrm_scorre_prev::btn_crea_ordineClick);
    v->addLayout(row);
}

Tfrm_scorre_prev::~Tfrm_scorre_prev() = default;

QuoteArchive& Tfrm_scorre_prev::archive() {
    if (!m_archive) m_archive = std::make_unique<QuoteArchive>(*m_ctx.store, *m_ctx.settings);
    return *m_archive;
}

void Tfrm_scorre_prev::prepare() {
    m_archive.reset();
    m_newVat->clear();
    const VatRates rates(*m_ctx.settings);
    m_newVat->addItems(rates.choices());
    if (rates.defaultRate()) m_newVat->setCurrentText(rates.defaultRate()->text());
    m_customerFiltered.clear();
    m_customerFilter->setText(kFilterCustomer);
    m_customerSum->clear();
    select(m_filter, 0);
}

qint64 Tfrm_scorre_prev::current() const {
    return m_list->numberAt(m_master->currentIndex().row());
}

void Tfrm_scorre_prev::select(const QuoteFilter& filter, qint64 keep) {
    try {
        m_list->select(*m_ctx.store, archive().archives().header, filter);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    const int kept = keep ? m_list->rowOfNumber(keep) : -1;
    moveTo(kept >= 0 ? kept : m_list->rowCount() - 1);
    showCount();
}

void Tfrm_scorre_prev::showCount() {
    m_count->setText(QStringLiteral("Preventivi in elenco: %1").arg(m_list->rowCount()));
}

void Tfrm_scorre_prev::moveTo(int row) {
    if (m_list->rowCount() == 0) {
        m_master->setCurrentIndex({});
        showQuote();
        return;
    }
    row = std::clamp(row, 0, m_list->rowCount() - 1);
    const QModelIndex index = m_list->index(row, 0);
    if (index == m_master->currentIndex()) {
        showQuote();
        return;
    }
    m_master->setCurrentIndex(index);
    m_master->scrollTo(index);
}

void Tfrm_scorre_prev::btn_inizioClick() { moveTo(0); }
void Tfrm_scorre_prev::btn_precedenteClick() {
    moveTo(std::max(0, m_master->currentIndex().row() - 1));
}
void Tfrm_scorre_prev::btn_successivoClick() { moveTo(m_master->currentIndex().row() + 1); }
void Tfrm_scorre_prev::btn_fineClick() { moveTo(m_list->rowCount() - 1); }

void Tfrm_scorre_prev::btn_voce_precClick() {
    if (m_lines->rowCount() > 0) m_lines->setCurrentCell(std::max(0, m_lines->currentRow() - 1), 0);
}

void Tfrm_scorre_prev::btn_voce_succClick() {
    if (m_lines->rowCount() > 0)
        m_lines->setCurrentCell(std::min(m_lines->rowCount() - 1, m_lines->currentRow() + 1), 0);
}

bool Tfrm_scorre_prev::navigationKey(QKeyEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier)) return false;
    switch (e->key()) {
        case Qt::Key_Left:
            btn_precedenteClick();
            return true;
        case Qt::Key_Right:
            btn_successivoClick();
            return true;
        case Qt::Key_Home:
            btn_inizioClick();
            return true;
        case Qt::Key_End:
            btn_fineClick();
            return true;
        default:
            return false;
    }
}

bool Tfrm_scorre_prev::eventFilter(QObject* watched, QEvent* e) {
    // The grids would move their own cursor on these keys; they move the quote here.
    if (e->type() == QEvent::KeyPress && navigationKey(static_cast<QKeyEvent*>(e))) return true;
    return QDialog::eventFilter(watched, e);
}

void Tfrm_scorre_prev::keyPressEvent(QKeyEvent* e) {
    if (navigationKey(e)) return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter in the number search runs the search only.
        if (focusWidget() != m_find) btn_aggiornaClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tfrm_scorre_prev::showFigures(const QuoteFigures& f) {
    m_figures[QStringLiteral("lbl_imponibile")]->setText(f.taxable.format());
    for (int i = 0; i < 3; ++i)
        m_figures[QStringLiteral("lbl_iva%1").arg(i + 1)]->setText(f.vat[i].format());
    m_figures[QStringLiteral("lbl_iva_tot")]->setText(f.vatTotal.format());
    m_figures[QStringLiteral("lbl_totale")]->setText(f.total.format());
}

void Tfrm_scorre_prev::showQuote() {
    const qint64 n = current();
    m_filling = true;
    m_shown.clear();
    try {
        if (n) m_shown = archive().linesOf(n);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    m_lines->setRowCount(static_cast<int>(m_shown.size()));
    for (int i = 0; i < m_shown.size(); ++i) {
        const QStringList cells = cellsOf(m_shown[i]);
        for (int c = 0; c < kLineColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == kImporto) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_lines->setItem(i, c, item);
        }
    }
    if (!m_shown.isEmpty()) m_lines->setCurrentCell(0, 0);
    m_filling = false;
    for (QLabel* l : std::as_const(m_figures)) l->clear();
    std::optional<QuoteHeaderEdit> h;
    try {
        if (n) h = archive().headerOf(n);
        if (n)
            if (const auto f = archive().storedFigures(n)) showFigures(*f);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    const QuoteHeaderEdit shown = h.value_or(QuoteHeaderEdit{});
    m_quoteDate->setDate(shown.date);
    auto set = [this](const char16_t* name, const QString& text) {
        m_headerEdits[QString::fromUtf16(name)]->setText(text);
    };
    set(u"edt_oggetto", shown.oggetto);
    set(u"edt_pagam", shown.pagam);
    set(u"edt_ordine", shown.ordine);
    set(u"edt_consegna", shown.consegna);
    set(u"edt_banca", shown.banca);
    set(u"edt_note", shown.note);
    set(u"edt_note2", shown.note2);
    for (int i = 0; i < 3; ++i) {
        m_due[i]->setDate(shown.dates[i]);
        m_dueOn[i]->setChecked(h && shown.flags[i]);
    }
}

void Tfrm_scorre_prev::lineEdited(int row, int column) {
    if (m_filling || row < 0 || row >= m_shown.size()) return;
    QuoteLine l = m_shown[row];
    const QString text = m_lines->item(row, column)->text();
    QString refusal;
    if (column == kCod) {
        l.cod = text;
    } else if (column == kDes) {
        l.des = text;
    } else if (column == kIva) {
        const auto rate = VatRate::parse(text);
        const VatRates rates(*m_ctx.settings);
        if (!rate)
            refusal = QStringLiteral("Aliquota IVA non valida: %1").arg(text);
        else if (rate->hundredths() != 0 && !rates.isConfigured(*rate))
            refusal = VatRates::notConfiguredMessage(QStringLiteral("riga %1").arg(row + 1), *rate);
        else
            l.percIva = rate->percent();
    } else {
        const auto v = typed(text);
        if (!v)
            refusal = QStringLiteral("Valore non valido: %1").arg(text);
        else if (column == kQuant)
            l.quant = *v;
        else if (column == kPrezzo)
            l.prezzo = *v;
        else if (column == kSconto)
            l.sconto = *v;
    }
    if (refusal.isEmpty()) {
        try {
            showFigures(archive().updateLine(current(), l));
            m_shown[row] = l;
            m_list->refresh();
        } catch (const StoreError& e) {
            refusal = QuoteArchive::writeErrorMessage(e.message());
        }
    }
    if (!refusal.isEmpty()) Dialogs::instance().warning(kTitle, refusal, this);
    // What is shown is what is stored; the items stay, as their own signal is running.
    const QStringList cells = cellsOf(m_shown[row]);
    m_filling = true;
    for (int c = 0; c < kLineColumns; ++c)
        if (QTableWidgetItem* item = m_lines->item(row, c)) item->setText(cells[c]);
    m_filling = false;
}

void Tfrm_scorre_prev::btn_filtraClick() {
    QuoteFilter f;
    if (m_fromOn->isChecked()) f.from = m_from->date();
    if (m_toOn->isChecked()) f.to = m_to->date();
    auto text = [this](const char16_t* name) {
        return m_filterEdits[QString::fromUtf16(name)]->text();
    };
    f.codCli = text(u"edt_f_cod_cli");
    f.nomeCli = text(u"edt_f_nome_cli");
    f.tipodoc = text(u"edt_f_tipodoc");
    f.oggetto = text(u"edt_f_oggetto");
    f.pagam = text(u"edt_f_pagam");
    f.agente = text(u"edt_f_agente");
    f.banca = text(u"edt_f_banca");
    f.piva = text(u"edt_f_piva");
    m_filter = f;
    m_customerFiltered.clear();
    m_customerFilter->setText(kFilterCustomer);
    m_customerSum->clear();
    select(m_filter, current());
}

void Tfrm_scorre_prev::btn_reset_filtriClick() {
    for (QLineEdit* e : std::as_const(m_filterEdits)) e->clear();
    m_fromOn->setChecked(false);
    m_toOn->setChecked(false);
    m_from->setDate({});
    m_to->setDate({});
    m_filter = {};
    m_customerFiltered.clear();
    m_customerFilter->setText(kFilterCustomer);
    m_customerSum->clear();
    select(m_filter, current());
}

void Tfrm_scorre_prev::btn_filtra_cliClick() {
    const qint64 keep = current();
    if (!m_customerFiltered.isEmpty()) {
        m_customerFiltered.clear();
        m_customerFilter->setText(kFilterCustomer);
        m_customerSum->clear();
        select(m_filter, keep);
        return;
    }
    const QString code = m_list->entry(m_master->currentIndex().row()).codCli.trimmed();
    if (code.isEmpty()) return;
    m_customerFiltered = code;
    QuoteFilter f;
    f.customer = code;
    select(f, keep);
    m_customerFilter->setText(kRemoveFilter);
    try {
        m_customerSum->setText(
            QuoteListModel::customerTaxable(*m_ctx.store, archive().archives().header, code)
                .format());
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
}

void Tfrm_scorre_prev::btn_aggiornaClick() {
    const qint64 n = current();
    if (!n) return;
    QuoteHeaderEdit h;
    h.date = m_quoteDate->date();
    auto text = [this](const char16_t* name) {
        return m_headerEdits[QString::fromUtf16(name)]->text();
    };
    h.oggetto = text(u"edt_oggetto");
    h.pagam = text(u"edt_pagam");
    h.ordine = text(u"edt_ordine");
    h.consegna = text(u"edt_consegna");
    h.banca = text(u"edt_banca").trimmed();
    h.note = text(u"edt_note");
    h.note2 = text(u"edt_note2");
    for (int i = 0; i < 3; ++i) {
        h.dates[i] = m_due[i]->date();
        h.flags[i] = m_dueOn[i]->isChecked();
    }
    try {
        showFigures(archive().updateHeader(n, h));
    } catch (const StoreError& e) {
        // What was typed stays in the fields.
        Dialogs::instance().error(kTitle, QuoteArchive::writeErrorMessage(e.message()), this);
        return;
    }
    m_list->refresh();
    showQuote();
}

void Tfrm_scorre_prev::btn_cerca_numClick() {
    bool ok = false;
    const qint64 n = m_find->text().trimmed().toLongLong(&ok);
    if (!ok || n <= 0 || m_list->rowCount() == 0) return;
    // The quote with that number when listed; else the n-th of the selection, with a warning.
    const int exact = m_list->rowOfNumber(n);
    if (exact >= 0) {
        moveTo(exact);
        return;
    }
    moveTo(static_cast<int>(std::min<qint64>(n, m_list->rowCount())) - 1);
    Dialogs::instance().warning(
        kTitle,
        QStringLiteral("Attenzione: numeri di preventivo non coincidenti.\r\n"
                       "Controllare la presenza di schede doppie o mancanti"),
        this);
}

void Tfrm_scorre_prev::articleTyped() {
    const QString code = m_newLine[QStringLiteral("edt_cod_voce")]->text().trimmed();
    const QString warehouse = m_ctx.settings->text(u"Path", u"Archivio Magazzino");
    if (code.isEmpty() || !Store::exists(warehouse)) return;
    try {
        const auto rows = m_ctx.store->rows(
            QStringLiteral(
                "SELECT COALESCE(des, ''), COALESCE(prezzo_ven, 0), COALESCE(iva, '') FROM %1 "
                "WHERE upper(cod) = ? LIMIT 1")
                .arg(m_ctx.store->table(warehouse)),
            {code.toUpper()});
        if (rows.isEmpty()) return;
        m_newLine[QStringLiteral("edt_des_voce")]->setText(rows[0][0].toString());
        m_newLine[QStringLiteral("edt_prezzo_voce")]->setText(
            Money::fromDouble(rows[0][1].toDouble()).editText());
        if (m_newLine[QStringLiteral("edt_quant_voce")]->text().trimmed().isEmpty())
            m_newLine[QStringLiteral("edt_quant_voce")]->setText(QStringLiteral("1"));
        const auto rate = VatRate::parse(rows[0][2].toString());
        if (rate && rate->hundredths() != 0) m_newVat->setCurrentText(rate->text());
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
}

void Tfrm_scorre_prev::btn_aggiungi_voceClick() {
    if (!current()) return;
    for (QLineEdit* e : std::as_const(m_newLine)) e->clear();
    const VatRates rates(*m_ctx.settings);
    if (rates.defaultRate()) m_newVat->setCurrentText(rates.defaultRate()->text());
    m_confirmLine->setEnabled(true);
    m_newLine[QStringLiteral("edt_cod_voce")]->setFocus();
}

void Tfrm_scorre_prev::btn_conferma_voceClick() {
    const qint64 n = current();
    if (!n) return;
    QuoteLine l;
    l.cod = m_newLine[QStringLiteral("edt_cod_voce")]->text().trimmed();
    l.des = m_newLine[QStringLiteral("edt_des_voce")]->text();
    QString refusal;
    for (const auto& [name, target] :
         {std::pair{u"edt_quant_voce", &l.quant}, std::pair{u"edt_prezzo_voce", &l.prezzo},
          std::pair{u"edt_sconto_voce", &l.sconto}}) {
        const QString text = m_newLine[QString::fromUtf16(name)]->text();
        const auto v = text.trimmed().isEmpty() ? std::optional<double>(0.0) : typed(text);
        if (!v)
            refusal = QStringLiteral("Valore non valido: %1").arg(text);
        else
            *target = *v;
    }
    const auto rate = VatRate::parse(m_newVat->currentText());
    const VatRates rates(*m_ctx.settings);
    if (!rate)
        refusal = QStringLiteral("Aliquota IVA non valida: %1").arg(m_newVat->currentText());
    else if (rate->hundredths() != 0 && !rates.isConfigured(*rate))
        refusal = VatRates::notConfiguredMessage(
            QStringLiteral("riga %1").arg(l.cod.isEmpty() ? l.des : l.cod), *rate);
    else
        l.percIva = rate->percent();
    if (l.cod.isEmpty() && l.des.trimmed().isEmpty())
        refusal = QStringLiteral("Indicare il codice o la descrizione della voce.");
    if (!refusal.isEmpty()) {
        Dialogs::instance().warning(kTitle, refusal, this);
        return;
    }
    try {
        archive().addLine(n, l);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QuoteArchive::writeErrorMessage(e.message()), this);
        return;
    }
    m_confirmLine->setEnabled(false);
    for (QLineEdit* e : std::as_const(m_newLine)) e->clear();
    m_list->refresh();
    showQuote();
    if (m_lines->rowCount() > 0) m_lines->setCurrentCell(m_lines->rowCount() - 1, 0);
}

void Tfrm_scorre_prev::btn_cancella_rigaClick() {
    const int row = m_lines->currentRow();
    if (!current() || row < 0 || row >= m_shown.size()) return;
    if (!Dialogs::instance().yesNo(MsgIcon::Question, kTitle,
                                   QStringLiteral("Conferma la cancellazione irreversibile "
                                                  "dell'elemento %1?")
                                       .arg(m_shown[row].des),
                                   this))
        return;
    try {
        archive().removeLine(current(), m_shown[row].rowid);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QuoteArchive::writeErrorMessage(e.message()), this);
    }
    m_list->refresh();
    showQuote();
}

void Tfrm_scorre_prev::btn_cancella_preventivoClick() {
    const qint64 n = current();
    if (!n) return;
    if (!Dialogs::instance().yesNo(
            MsgIcon::Question, kTitle,
            QStringLiteral("Sei sicuro di cancellare il preventivo n° %1 ?").arg(n), this))
        return;
    try {
        archive().removeQuote(n);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QuoteArchive::writeErrorMessage(e.message()), this);
        return;
    }
    // The selection is read again in full.
    btn_reset_filtriClick();
}

void Tfrm_scorre_prev::btn_duplicaClick() {
    const qint64 n = current();
    if (!n) return;
    if (Dialogs::instance().show(
            MsgIcon::Question, kTitle,
            QStringLiteral("Confermi la duplicazione del preventivo? \r\nIl nuovo "
                           "preventivo sarà creato identico all'originale"),
            static_cast<int>(DlgButton::Ok) | static_cast<int>(DlgButton::Cancel),
            DlgButton::Cancel, this) != DlgButton::Ok)
        return;
    qint64 copy = 0;
    try {
        copy = archive().duplicate(n);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QuoteArchive::writeErrorMessage(e.message()), this);
        return;
    }
    m_customerFiltered.clear();
    m_customerFilter->setText(kFilterCustomer);
    m_customerSum->clear();
    select(m_filter, copy);
    if (current() != copy) select(QuoteFilter{}, copy);
    Dialogs::instance().info(
        kTitle,
        QStringLiteral("Duplicazione avvenuta con successo! \r\nModificare il "
                       "preventivo come desiderato \r\ndalla finestra di Editing"),
        this);
}

void Tfrm_scorre_prev::btn_stampaClick() {
    const qint64 n = current();
    if (!n) return;
    std::optional<QuotePrintData> data;
    try {
        data = Trpt_preventivo::load(*m_ctx.store, *m_ctx.settings, n);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
        return;
    }
    if (!data) {
        Dialogs::instance().warning(kTitle, Trpt_preventivo::missingMessage(n), this);
        return;
    }
    if (data->customer.isEmpty())
        Dialogs::instance().warning(
            QStringLiteral("Codice cliente non trovato"),
            QStringLiteral("Non ho trovato il cliente con codice %1\n\rVerranno utilizzati i dati "
                           "inseriti in preventivo")
                .arg(data->header.value(QStringLiteral("COD_CLI")).toString().trimmed()),
            this);
    const auto model = m_printModel->currentIndex() == 1 ? Trpt_preventivo::Model::Simple
                                                         : Trpt_preventivo::Model::Full;
    QuotePrintOptions o;
    o.copies = m_copies->value();
    o.theme =
        QuotePrintOptions::themeOf(m_ctx.settings->integer(u"Preventivi", u"Colore sfondo totale"));
    if (m_blackWhite->isChecked()) o.theme = QuotePrintOptions::Theme::BlackWhite;
    // The selection and the position are the same after the print.
    const qint64 keep = n;
    if (showPrint)
        showPrint(*data, o, model);
    else
        report::PreviewWindow::run(Trpt_preventivo(*m_ctx.settings, model).render(*data, o),
                                   o.copies, this);
    if (current() != keep) {
        const int row = m_list->rowOfNumber(keep);
        if (row >= 0) moveTo(row);
    }
}

void Tfrm_scorre_prev::btn_crea_fatturaClick() {
    const qint64 n = current();
    if (!n || !openInvoiceFromQuote) return;
    openInvoiceFromQuote(m_list->entry(m_master->currentIndex().row()).codCli.trimmed(), n);
    m_list->refresh();
    showQuote();
}

void Tfrm_scorre_prev::btn_crea_ordineClick() {
    const qint64 n = current();
    if (!n || !openOrderFromQuote) return;
    openOrderFromQuote(n);
}

}  // namespace zel
