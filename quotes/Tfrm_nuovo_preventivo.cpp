#include "quotes/Tfrm_nuovo_preventivo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Paths.h"
#include "documents/DueDates.h"
#include "registry/Tfrm_cerca.h"
#include "ui/PictureView.h"
#include "ui/TrayNotice.h"
#include "documents/VatRates.h"
#include "settings/Settings.h"
#include "store/Store.h"
#include "ui/DateEdit.h"
#include "report/PreviewWindow.h"
#include "ui/Dialogs.h"

namespace zel {

namespace {

const QString kTitle = QStringLiteral("Zelvarin - Nuovo preventivo");

double numberOf(const QLineEdit* e) {
    const auto v = decimal::parse(e->text(), 6);
    return v ? static_cast<double>(*v) / 1e6 : 0.0;
}

// Customer columns copied into the header fields.
const char16_t* const kCustomerColumns[] = {u"tel",   u"cell",  u"nome", u"via", u"citta", u"prov1",
                                            u"cap",   u"email", u"piva", u"cf",  u"cod_cli"};
constexpr int kCustomerColumnCount = sizeof(kCustomerColumns) / sizeof(kCustomerColumns[0]);

const QString kAllCategories = QStringLiteral("- Tutte le categorie -");

}  // namespace

Tfrm_nuovo_preventivo::Tfrm_nuovo_preventivo(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("Tfrm_nuovo_preventivo"));
    setWindowTitle(kTitle);
    runSearch = [](Tfrm_cerca& dialog) { dialog.execModal(); };
    buildUi();
}

Tfrm_nuovo_preventivo::~Tfrm_nuovo_preventivo() = default;

QuoteArchive& Tfrm_nuovo_preventivo::archive() {
    if (!m_archive) m_archive = std::make_unique<QuoteArchive>(*m_ctx.store, *m_ctx.settings);
    return *m_archive;
}

void Tfrm_nuovo_preventivo::buildUi() {
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("page_preventivo"));
    m_pages->addWidget(buildFirstPage());
    m_pages->addWidget(buildSecondPage());
    layout->addWidget(m_pages);
    auto* exit = new QPushButton(QStringLiteral("Uscita"), this);
    exit->setObjectName(QStringLiteral("btn_uscita"));
    connect(exit, &QPushButton::clicked, this, [this] { btn_uscitaClick(); });
    layout->addWidget(exit);
}

QWidget* Tfrm_nuovo_preventivo::buildFirstPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* head = new QFormLayout;
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edt_num_prev"));
    head->addRow(QStringLiteral("Numero"), m_number);
    m_date = new DateEdit;
    m_date->setObjectName(QStringLiteral("edt_data"));
    head->addRow(QStringLiteral("Data"), m_date);
    auto* customerRow = new QHBoxLayout;
    m_customer = new QComboBox;
    m_customer->setObjectName(QStringLiteral("cmb_cod_cli"));
    m_customer->setEditable(true);
    connect(m_customer, &QComboBox::activated, this, [this] { cmb_cod_cliSelect(); });
    m_marker = new QLabel;
    m_marker->setObjectName(QStringLiteral("lbl_marker_cliente"));
    m_marker->setFixedSize(12, 12);
    customerRow->addWidget(m_customer, 1);
    customerRow->addWidget(m_marker);
    head->addRow(QStringLiteral("Cliente"), customerRow);
    for (const char16_t* c : kCustomerColumns) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("edt_") + QString::fromUtf16(c));
        m_fields.insert(QString::fromUtf16(c), e);
        if (QStringView(c) == u"nome") {
            // A double click on the label or on the code searches the customer by name.
            m_nameLabel = new QLabel(QStringLiteral("Nome"));
            m_nameLabel->setObjectName(QStringLiteral("lbl_nome"));
            m_nameLabel->installEventFilter(this);
            head->addRow(m_nameLabel, e);
        } else {
            head->addRow(QString::fromUtf16(c), e);
        }
    }
    m_fields[QStringLiteral("cod_cli")]->installEventFilter(this);
    m_customer->lineEdit()->installEventFilter(this);
    v->addLayout(head);
    m_photo = new PictureView;
    m_photo->setObjectName(QStringLiteral("img_foto_cliente"));
    m_photo->setFixedSize(120, 90);
    v->addWidget(m_photo);
    auto* searchName = new QPushButton(QStringLiteral("Cerca per nome"));
    searchName->setObjectName(QStringLiteral("btn_cerca_nome"));
    connect(searchName, &QPushButton::clicked, this, [this] { btn_cerca_nomeClick(); });
    v->addWidget(searchName);
    auto* newCustomer = new QPushButton(QStringLiteral("Nuovo cliente"));
    newCustomer->setObjectName(QStringLiteral("btn_nuovo_cliente"));
    connect(newCustomer, &QPushButton::clicked, this, [this] { btn_nuovo_clienteClick(); });
    v->addWidget(newCustomer);
    auto* confirmCustomer = new QPushButton(QStringLiteral("Conferma"));
    confirmCustomer->setObjectName(QStringLiteral("btn_conferma_cliente"));
    connect(confirmCustomer, &QPushButton::clicked, this, [this] { btn_conferma_clienteClick(); });
    m_buttons.insert(confirmCustomer->objectName(), confirmCustomer);
    v->addWidget(confirmCustomer);

    m_linePanel = new QWidget;
    m_linePanel->setObjectName(QStringLiteral("panel_dettagli"));
    auto* lines = new QVBoxLayout(m_linePanel);
    auto* entry = new QFormLayout;
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("cmb_categoria_prev"));
    connect(m_category, &QComboBox::activated, this, [this] { cmb_categoria_prevSelect(); });
    entry->addRow(QStringLiteral("Categoria"), m_category);
    m_article = new QComboBox;
    m_article->setObjectName(QStringLiteral("cmb_articolo"));
    m_article->setEditable(true);
    connect(m_article, &QComboBox::activated, this, [this] { cmb_articoloSelect(); });
    entry->addRow(QStringLiteral("Articolo"), m_article);
    m_article->lineEdit()->installEventFilter(this);
    m_des = new QLineEdit;
    m_des->setObjectName(QStringLiteral("memo_articolo"));
    m_des->installEventFilter(this);
    entry->addRow(QStringLiteral("Descrizione"), m_des);
    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("memo_note"));
    entry->addRow(QStringLiteral("Descrizione estesa"), m_note);
    m_picturePath = new QLineEdit;
    m_picturePath->setObjectName(QStringLiteral("edt_foto_allegata"));
    entry->addRow(QStringLiteral("Immagine"), m_picturePath);
    m_picture = new PictureView;
    m_picture->setObjectName(QStringLiteral("img_articolo"));
    m_picture->setFixedSize(120, 90);
    connect(m_picture, &PictureView::loaded, this, [](bool ok) {
        if (!ok) Dialogs::instance().beep();
    });
    entry->addRow(QString(), m_picture);
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("cmb_unitamis"));
    m_unit->addItems({QStringLiteral("N."), QStringLiteral("Pz."), QStringLiteral("Kg."),
                      QStringLiteral("Mt.")});
    entry->addRow(QStringLiteral("U.M."), m_unit);
    auto edit = [&](const QString& name, const QString& label) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        connect(e, &QLineEdit::textChanged, this, [this] { recomputeLine(); });
        entry->addRow(label, e);
        return e;
    };
    m_price = edit(QStringLiteral("edt_prezzo"), QStringLiteral("Prezzo unitario"));
    m_price->installEventFilter(this);
    m_quant = edit(QStringLiteral("edt_quant"), QStringLiteral("Quantità"));
    m_discount = edit(QStringLiteral("edt_sconto"), QStringLiteral("Sconto %"));
    m_vat = new QComboBox;
    m_vat->setObjectName(QStringLiteral("cmb_iva"));
    m_vat->setEditable(true);
    connect(m_vat, &QComboBox::currentTextChanged, this, [this] { recomputeLine(); });
    entry->addRow(QStringLiteral("IVA %"), m_vat);
    m_altText = new QComboBox;
    m_altText->setObjectName(QStringLiteral("edt_testo_altern"));
    m_altText->addItems({QString(), QStringLiteral("omaggio"), QStringLiteral("capitolato"),
                         QStringLiteral("incluso")});
    m_altPrint = new QCheckBox(QStringLiteral("Testo alternativo"));
    m_altPrint->setObjectName(QStringLiteral("chk_prz_testo"));
    connect(m_altPrint, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_altText->currentText().isEmpty()) m_price->setText(QStringLiteral("0"));
    });
    // Choosing a text while the box is ticked makes the line free as well.
    connect(m_altText, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_altPrint->isChecked() && !text.isEmpty()) m_price->setText(QStringLiteral("0"));
    });
    entry->addRow(m_altPrint, m_altText);
    for (const auto& [name, label] :
         {std::pair{u"lbl_totale_iva_escl", u"Totale iva escl"},
          std::pair{u"lbl_netto_iva_escl", u"Netto iva escl"},
          std::pair{u"lbl_totale_iva", u"Totale iva"},
          std::pair{u"lbl_totale_ivato", u"Totale ivato"}}) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromUtf16(name));
        m_lineFigures.insert(l->objectName(), l);
        entry->addRow(QString::fromUtf16(label), l);
    }
    lines->addLayout(entry);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text, void (Tfrm_nuovo_preventivo::*slot)()) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        m_buttons.insert(name, b);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Btn_conferma"), QStringLiteral("Conferma lnserimento"),
           &Tfrm_nuovo_preventivo::Btn_confermaClick);
    button(QStringLiteral("btn_cancella_riga"), QStringLiteral("Cancella riga"),
           &Tfrm_nuovo_preventivo::btn_cancella_rigaClick);
    button(QStringLiteral("btn_avanti"), QStringLiteral("Avanti"),
           &Tfrm_nuovo_preventivo::btn_avantiClick);
    button(QStringLiteral("btn_azzera_campi"), QStringLiteral("Azzera tutto"),
           &Tfrm_nuovo_preventivo::btn_azzera_campiClick);
    m_grid = new QTableWidget(0, 7);
    m_grid->setObjectName(QStringLiteral("grid_righe"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                                       QStringLiteral("Quantità"), QStringLiteral("Prezzo"),
                                       QStringLiteral("Sconto"), QStringLiteral("IVA"),
                                       QStringLiteral("Importo")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    lines->addLayout(buttons);
    lines->addWidget(m_grid);
    v->addWidget(m_linePanel);
    return page;
}

QWidget* Tfrm_nuovo_preventivo::buildSecondPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("2.Chiusura e riepilogo del preventivo")));
    auto* form = new QFormLayout;
    for (const char16_t* name : {u"lbl_cliente", u"lbl_num_prev", u"lbl_imponibile", u"lbl_iva1",
                                 u"lbl_iva2", u"lbl_iva3", u"lbl_iva_tot", u"lbl_totale"}) {
        auto* caption = new QLabel;
        caption->setObjectName(QString::fromUtf16(name) + QStringLiteral("_caption"));
        auto* l = new QLabel;
        l->setObjectName(QString::fromUtf16(name));
        m_summary.insert(l->objectName(), l);
        m_summary.insert(caption->objectName(), caption);
        form->addRow(caption, l);
    }
    m_summary[QStringLiteral("lbl_cliente_caption")]->setText(QStringLiteral("Cliente"));
    m_summary[QStringLiteral("lbl_num_prev_caption")]->setText(QStringLiteral("Preventivo n."));
    m_summary[QStringLiteral("lbl_imponibile_caption")]->setText(QStringLiteral("Imponibile"));
    m_summary[QStringLiteral("lbl_iva_tot_caption")]->setText(QStringLiteral("Totale IVA"));
    m_summary[QStringLiteral("lbl_totale_caption")]->setText(QStringLiteral("Totale"));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("edt_oggetto"));
    form->addRow(QStringLiteral("Oggetto"), m_subject);
    m_payment = new QComboBox;
    m_payment->setObjectName(QStringLiteral("cmb_mod_pagam"));
    m_payment->setEditable(true);
    form->addRow(QStringLiteral("Pagamento"), m_payment);
    m_term = new QComboBox;
    m_term->setObjectName(QStringLiteral("cmb_scadenza"));
    m_term->setEditable(true);
    m_term->addItems(DueDates::terms());
    m_term->setCurrentIndex(-1);
    connect(m_term, &QComboBox::activated, this, [this] { cmb_scadenzaSelect(); });
    form->addRow(QStringLiteral("Scadenza"), m_term);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        m_dueOn[i] = new QCheckBox(QStringLiteral("%1ª data di pagamento").arg(i + 1));
        m_dueOn[i]->setObjectName(QStringLiteral("chk_scad%1").arg(i));
        m_due[i] = new DateEdit;
        m_due[i]->setObjectName(QStringLiteral("dt_scad%1").arg(i));
        row->addWidget(m_dueOn[i]);
        row->addWidget(m_due[i]);
        form->addRow(row);
    }
    m_validity = new DateEdit;
    m_validity->setObjectName(QStringLiteral("dt_validita"));
    form->addRow(QStringLiteral("Scadenza o validità preventivo"), m_validity);
    for (const auto& [name, label] :
         {std::pair{u"edt_tipo_ordine", u"Tipo di ordine"}, std::pair{u"edt_consegna", u"Consegna / trasporto"},
          std::pair{u"edt_firma", u"Firma"}, std::pair{u"edt_note1", u"Note"}, std::pair{u"edt_note2", u"Note 2"}}) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromUtf16(name));
        m_headerTexts.insert(e->objectName(), e);
        form->addRow(QString::fromUtf16(label), e);
    }
    m_fiscal = new QComboBox;
    m_fiscal->setObjectName(QStringLiteral("edt_cat_fisc"));
    m_fiscal->setEditable(true);
    form->addRow(QStringLiteral("Categoria fiscale"), m_fiscal);
    v->addLayout(form);
    auto* row = new QHBoxLayout;
    auto button = [&](const QString& name, const QString& text, void (Tfrm_nuovo_preventivo::*slot)()) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        m_buttons.insert(name, b);
        row->addWidget(b);
    };
    button(QStringLiteral("btn_indietro"), QStringLiteral("Indietro, dimenticato qualcosa?"),
           &Tfrm_nuovo_preventivo::btn_indietroClick);
    button(QStringLiteral("btn_registra_preventivo"),
           QStringLiteral("Conferma il preventivo e registralo"),
           &Tfrm_nuovo_preventivo::btn_registra_preventivoClick);
    button(QStringLiteral("btn_nuovo_preventivo"), QStringLiteral("Inserisci un nuovo preventivo"),
           &Tfrm_nuovo_preventivo::btn_nuovo_preventivoClick);
    m_printModel = new QComboBox;
    m_printModel->setObjectName(QStringLiteral("cmb_tipo_prev"));
    m_printModel->addItems({QStringLiteral("Predefinito"), QStringLiteral("Semplice (senza miniature)"),
                            QStringLiteral("Semplice (senza miniature e intestazione)")});
    form->addRow(QStringLiteral("Modello per la stampa"), m_printModel);
    for (const auto& [name, text, on] :
         {std::tuple{u"chk_logo_extra", u"Stampa logo aggiuntivo", false},
          std::tuple{u"chk_stampa_valuta", u"Stampa simbolo valuta", false},
          std::tuple{u"chk_unita_misura", u"Stampa unità di misura", true},
          std::tuple{u"chk_quantita", u"Stampa quantità", true},
          std::tuple{u"chk_piede_fine", u"Stampa piede preventivo solo a fine documento", false},
          std::tuple{u"chk_testo_alternativo", u"Stampa il testo in alternativa al prezzo quando esiste", true},
          std::tuple{u"chk_no_importi", u"Non stampare la riga degli importi", false},
          std::tuple{u"chk_no_riga_colorata", u"Non stampare la riga colorata dettagli", false},
          std::tuple{u"chk_iva1", u"Stampa \"prima aliquota IVA\"", true},
          std::tuple{u"chk_iva2", u"Stampa \"seconda aliquota IVA\"", true},
          std::tuple{u"chk_iva3", u"Stampa \"terza aliquota IVA\"", true},
          std::tuple{u"chk_stampa_validita", u"Scadenza o validità preventivo", false},
          std::tuple{u"chk_stampa_tipo_ordine", u"Tipo di ordine", false},
          std::tuple{u"chk_stampa_consegna", u"Consegna / trasporto", false},
          std::tuple{u"chk_stampa_oggetto", u"Oggetto (vedi prima pagina)", false},
          std::tuple{u"chk_note", u"Stampa campo note (note 1 + note2)", false}}) {
        auto* c = new QCheckBox(QString::fromUtf16(text));
        c->setObjectName(QString::fromUtf16(name));
        c->setChecked(on);
        m_printOptions.insert(c->objectName(), c);
        form->addRow(c);
    }
    m_printOptions[QStringLiteral("chk_logo_extra")]->setChecked(
        m_ctx.settings->flag(u"Preventivi", u"Stampa extra logo"));
    m_copies = new QSpinBox;
    m_copies->setObjectName(QStringLiteral("n_copie"));
    m_copies->setRange(1, 10);
    form->addRow(QStringLiteral("Num. pagine"), m_copies);
    button(QStringLiteral("btn_stampa_prev"), QStringLiteral("Stampa questo preventivo"),
           &Tfrm_nuovo_preventivo::btn_stampa_prevClick);
    m_buttons[QStringLiteral("btn_stampa_prev")]->setEnabled(false);
    v->addLayout(row);
    return page;
}

void Tfrm_nuovo_preventivo::prepare() {
    try {
        archive().clearWorking();
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    fillCustomers();
    fillArticles();
    fillCategories();
    m_vat->clear();
    const VatRates rates(*m_ctx.settings);
    m_vat->addItems(rates.choices());
    if (rates.defaultRate()) m_vat->setCurrentText(rates.defaultRate()->text());
    btn_azzera_campiClick();
    m_number->setText(QString::number(archive().proposeNumber()));
    m_pages->setCurrentIndex(0);
}

void Tfrm_nuovo_preventivo::fillCustomers() {
    m_customer->clear();
    const QString sep = m_ctx.settings->text(u"System", u"Separatore cod-des");
    const QString registry = m_ctx.settings->text(u"Path", u"Archivio anagrafica");
    if (!Store::exists(registry)) return;
    for (const QVariantList& r : m_ctx.store->rows(
             QStringLiteral("SELECT cod_cli, nome FROM %1 ORDER BY cod_cli")
                 .arg(m_ctx.store->table(registry))))
        m_customer->addItem(r[0].toString() + sep + r[1].toString());
    m_customer->setCurrentIndex(-1);
}

void Tfrm_nuovo_preventivo::fillArticles() {
    m_article->clear();
    const QString warehouse = m_ctx.settings->text(u"Path", u"Archivio Magazzino");
    if (!Store::exists(warehouse)) return;
    for (const QVariantList& r : m_ctx.store->rows(
             QStringLiteral("SELECT cod FROM %1 ORDER BY cod").arg(m_ctx.store->table(warehouse))))
        m_article->addItem(r[0].toString());
    m_article->setCurrentIndex(-1);
}

QString Tfrm_nuovo_preventivo::customerCode() const {
    const QString sep = m_ctx.settings->text(u"System", u"Separatore cod-des");
    const QString text = m_customer->currentText();
    return sep.isEmpty() ? text.trimmed() : text.section(sep, 0, 0).trimmed();
}

void Tfrm_nuovo_preventivo::clearCustomerFields() {
    for (QLineEdit* e : std::as_const(m_fields)) e->clear();
    m_exemption.clear();
    if (m_photo) m_photo->setFile(QString());
}

void Tfrm_nuovo_preventivo::cmb_cod_cliSelect() {
    // Fields of the previous customer never stay beside a new one.
    clearCustomerFields();
    if (m_customer->currentText().trimmed().isEmpty()) {
        m_marker->setStyleSheet(QStringLiteral("background: red"));
        return;
    }
    m_marker->setStyleSheet(QStringLiteral("background: green"));
    m_date->setDate(Clock::today());
    const QString registry = m_ctx.settings->text(u"Path", u"Archivio anagrafica");
    const auto rows = m_ctx.store->rows(
        QStringLiteral("SELECT tel, cell, nome, via, citta, prov1, cap, email, piva, cf, cod_cli, pagam, "
                       "COALESCE(art_esiva, ''), COALESCE(foto1, ''), COALESCE(scadpag, '') FROM %1 WHERE "
                       "cod_cli = ? LIMIT 1")
            .arg(m_ctx.store->table(registry)),
        {customerCode()});
    if (rows.isEmpty()) {
        m_marker->setStyleSheet(QStringLiteral("background: red"));
        offerNewCustomer();
        return;
    }
    int i = 0;
    for (const char16_t* c : kCustomerColumns)
        m_fields[QString::fromUtf16(c)]->setText(rows[0][i++].toString());
    m_payment->setCurrentText(rows[0][kCustomerColumnCount].toString());
    m_exemption = rows[0][kCustomerColumnCount + 1].toString().trimmed();
    const QString photo = rows[0][kCustomerColumnCount + 2].toString().trimmed();
    m_term->setCurrentText(rows[0][kCustomerColumnCount + 3].toString().trimmed());
    m_photo->setFile(!photo.isEmpty() && QFile::exists(photo) ? photo : QString());
    m_buttons[QStringLiteral("btn_conferma_cliente")]->setFocus();
}

void Tfrm_nuovo_preventivo::btn_nuovo_clienteClick() {
    if (!runCustomerCard) return;
    const QString typed = m_customer->currentText();
    runCustomerCard();
    // The card may have added the customer: the list is read again, the text kept.
    fillCustomers();
    m_customer->setEditText(typed);
}

bool Tfrm_nuovo_preventivo::offerNewCustomer() {
    if (!Dialogs::instance().yesNo(MsgIcon::Question, QStringLiteral("Codice cliente inesistente"),
                                   QStringLiteral("Non esiste il nome in anagrafica. Vuoi aggiungerlo?"), this))
        return false;
    if (m_ctx.settings->flag(u"System", u"Mostra Baloon Tips"))
        TrayNotice::instance().show(QStringLiteral("Inserimento nuovo cliente"),
                                    QStringLiteral("Fare clic sul bottone \"Nuova scheda\", inserire i dati e "
                                                   "confermare col bottone \"Conferma\""),
                                    TrayNotice::kStandardSeconds, TrayNotice::Kind::Info);
    btn_nuovo_clienteClick();
    return true;
}

void Tfrm_nuovo_preventivo::btn_conferma_clienteClick() {
    const QString registry = m_ctx.settings->text(u"Path", u"Archivio anagrafica");
    try {
        const bool known =
            Store::exists(registry) &&
            m_ctx.store
                ->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE cod_cli = ? OR nome = ? LIMIT 1")
                             .arg(m_ctx.store->table(registry)),
                         {m_fields[QStringLiteral("cod_cli")]->text().trimmed(),
                          m_fields[QStringLiteral("nome")]->text().trimmed()})
                .isValid();
        if (!known) offerNewCustomer();
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    m_linePanel->setVisible(true);
    m_article->setFocus();
}

Tfrm_cerca& Tfrm_nuovo_preventivo::searchDialog() {
    if (m_ctx.windows) return m_ctx.windows->window<Tfrm_cerca>();
    if (!m_ownSearch) m_ownSearch = std::make_unique<Tfrm_cerca>(m_ctx, this);
    return *m_ownSearch;
}

void Tfrm_nuovo_preventivo::btn_cerca_nomeClick() {
    Tfrm_cerca& d = searchDialog();
    d.setMode(QString());
    d.choosePage(Tfrm_cerca::Page::CustomerByName);
    // The name typed, else the code typed.
    const QString name = m_fields[QStringLiteral("nome")]->text().trimmed();
    d.prefill(name.isEmpty() ? customerCode() : name);
    runSearch(d);
    if (d.outcome() != 1 || d.foundCode().isEmpty()) return;
    const QString sep = m_ctx.settings->text(u"System", u"Separatore cod-des");
    m_customer->setEditText(d.foundCode() + sep + d.foundName());
    const int at = m_customer->findText(d.foundCode() + sep, Qt::MatchStartsWith);
    if (at >= 0) m_customer->setCurrentIndex(at);
    cmb_cod_cliSelect();
}

void Tfrm_nuovo_preventivo::searchArticle(bool byDescription) {
    Tfrm_cerca& d = searchDialog();
    d.setMode(byDescription ? QStringLiteral("descrizione") : QStringLiteral("codice"));
    d.prefill(byDescription ? m_des->text() : m_article->currentText());
    runSearch(d);
    if (d.outcome() != 1 || d.foundCode().isEmpty()) return;
    m_article->setEditText(d.foundCode());
    cmb_articoloSelect();
    if (!d.foundName().isEmpty()) m_des->setText(d.foundName());
}

bool Tfrm_nuovo_preventivo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_nameLabel || watched == m_customer->lineEdit() ||
            watched == m_fields.value(QStringLiteral("cod_cli"))) {
            btn_cerca_nomeClick();
            return true;
        }
        if (watched == m_article->lineEdit()) {
            searchArticle(false);
            return true;
        }
        if (watched == m_des) {
            searchArticle(true);
            return true;
        }
    }
    // The price and the description show where the typing goes.
    if ((watched == m_price || watched == m_des) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        static_cast<QWidget*>(watched)->setStyleSheet(
            event->type() == QEvent::FocusIn ? QStringLiteral("background: yellow") : QString());
    return QDialog::eventFilter(watched, event);
}

void Tfrm_nuovo_preventivo::fillCategories() {
    m_category->clear();
    m_category->addItem(kAllCategories);
    m_fiscal->clear();
    const QString merc = dataFile(m_ctx.base, QStringLiteral("cat_merc.db"));
    const QString fisc = dataFile(m_ctx.base, QStringLiteral("cat_fisc.db"));
    try {
        if (Store::exists(merc))
            for (const QVariantList& r : m_ctx.store->rows(
                     QStringLiteral("SELECT COALESCE(cod, '') FROM %1 ORDER BY cod").arg(m_ctx.store->table(merc))))
                m_category->addItem(r[0].toString().trimmed());
        if (Store::exists(fisc))
            for (const QVariantList& r : m_ctx.store->rows(
                     QStringLiteral("SELECT COALESCE(cod, '') FROM %1 ORDER BY cod").arg(m_ctx.store->table(fisc))))
                m_fiscal->addItem(r[0].toString().trimmed().leftJustified(50, QLatin1Char(' ')));
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    m_fiscal->setCurrentIndex(-1);
    m_category->setVisible(m_ctx.settings->flag(u"Preventivi", u"Visualizza categoria merceologica"));
    m_fiscal->setVisible(m_ctx.settings->flag(u"Preventivi", u"Visualizza categoria fiscale"));
}

void Tfrm_nuovo_preventivo::cmb_categoria_prevSelect() {
    const QString warehouse = m_ctx.settings->text(u"Path", u"Archivio Magazzino");
    if (!Store::exists(warehouse)) return;
    m_article->clear();
    const QString t = m_ctx.store->table(warehouse);
    QList<QVariantList> rows;
    try {
        if (m_category->currentIndex() <= 0) {
            rows = m_ctx.store->rows(QStringLiteral("SELECT cod FROM %1 ORDER BY des").arg(t));
        } else {
            QString c = m_category->currentText().trimmed().toUpper();
            c.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            c.replace(QLatin1Char('%'), QStringLiteral("\\%"));
            c.replace(QLatin1Char('_'), QStringLiteral("\\_"));
            rows = m_ctx.store->rows(
                QStringLiteral("SELECT cod FROM %1 WHERE upper(COALESCE(cat, '')) LIKE ? ESCAPE '\\' ORDER BY des")
                    .arg(t),
                {QLatin1Char('%') + c + QLatin1Char('%')});
        }
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    for (const QVariantList& r : rows) m_article->addItem(r[0].toString());
    m_article->setCurrentIndex(-1);
}

void Tfrm_nuovo_preventivo::cmb_articoloSelect() {
    const QString warehouse = m_ctx.settings->text(u"Path", u"Archivio Magazzino");
    const auto rows = m_ctx.store->rows(
        QStringLiteral("SELECT des, prezzo_ven, iva, COALESCE(immagine1, '') FROM %1 WHERE Upper(cod) = ? LIMIT 1")
            .arg(m_ctx.store->table(warehouse)),
        {m_article->currentText().trimmed().toUpper()});
    if (rows.isEmpty()) return;
    if (numberOf(m_quant) == 0) m_quant->setText(QStringLiteral("1"));
    m_des->setText(rows[0][0].toString());
    m_price->setText(Money::fromDouble(rows[0][1].toDouble()).editText());
    const auto rate = VatRate::parse(rows[0][2].toString());
    const VatRates rates(*m_ctx.settings);
    if (rate && rate->hundredths() != 0)
        m_vat->setCurrentText(rate->text());
    else if (rates.defaultRate())
        m_vat->setCurrentText(rates.defaultRate()->text());
    const QString picture = rows[0][3].toString().trimmed();
    m_picturePath->setText(picture);
    m_picture->setFile(picture);
}

QuoteLine Tfrm_nuovo_preventivo::lineFromFields(QString* error) const {
    QuoteLine l;
    l.cod = m_article->currentText().trimmed();
    l.des = m_des->text();
    l.unitamis = m_unit->currentText();
    l.prezzo = numberOf(m_price);
    l.quant = numberOf(m_quant);
    l.sconto = numberOf(m_discount);
    const auto rate = VatRate::parse(m_vat->currentText());
    const VatRates rates(*m_ctx.settings);
    if (!rate) {
        if (error) *error = QStringLiteral("Aliquota IVA non valida: %1").arg(m_vat->currentText());
    } else {
        l.percIva = rate->percent();
        if (error && rate->hundredths() != 0 && !rates.isConfigured(*rate))
            *error = VatRates::notConfiguredMessage(
                QStringLiteral("riga %1").arg(l.cod.isEmpty() ? l.des : l.cod), *rate);
    }
    l.note = m_note->text();
    l.immagine = m_picturePath->text().trimmed();
    l.prezzoAlfa = m_altText->currentText();
    l.stampaAlfa = m_altPrint->isChecked() && !l.prezzoAlfa.isEmpty();
    return l;
}

void Tfrm_nuovo_preventivo::recomputeLine() {
    if (!m_price || !m_quant || !m_discount || !m_vat) return;
    const QuoteLine l = lineFromFields(nullptr);
    const Money taxable = Money::fromDouble(l.prezzo * l.quant);
    const Money net = l.amount();
    const Money vat = net.percent(l.percIva);
    m_lineFigures[QStringLiteral("lbl_totale_iva_escl")]->setText(taxable.format());
    m_lineFigures[QStringLiteral("lbl_netto_iva_escl")]->setText(net.format());
    m_lineFigures[QStringLiteral("lbl_totale_iva")]->setText(vat.format());
    m_lineFigures[QStringLiteral("lbl_totale_ivato")]->setText((net + vat).format());
}

void Tfrm_nuovo_preventivo::Btn_confermaClick() {
    QString error;
    const QuoteLine l = lineFromFields(&error);
    if (!error.isEmpty()) {
        Dialogs::instance().warning(kTitle, error, this);
        return;
    }
    try {
        archive().appendWorking(l, customerCode(), m_date->date());
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
        return;
    }
    clearLineFields();
    refreshLines();
    m_article->setFocus();
}

void Tfrm_nuovo_preventivo::btn_cancella_rigaClick() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rowids.size()) return;
    try {
        archive().removeWorking(m_rowids[row]);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    refreshLines();
}

void Tfrm_nuovo_preventivo::clearLineFields() {
    m_article->setCurrentIndex(-1);
    m_article->setEditText(QString());
    m_unit->setCurrentIndex(0);
    for (QLineEdit* e : {m_des, m_price, m_quant, m_discount, m_note, m_picturePath}) e->clear();
    m_picture->setFile(QString());
    m_altText->setCurrentIndex(0);
    m_altPrint->setChecked(false);
    for (QLabel* l : std::as_const(m_lineFigures)) l->clear();
}

void Tfrm_nuovo_preventivo::refreshLines() {
    const QList<QuoteLine> lines = archive().workingLines();
    m_rowids.clear();
    m_grid->setRowCount(static_cast<int>(lines.size()));
    int row = 0;
    for (const QuoteLine& l : lines) {
        m_rowids.append(l.rowid);
        const QStringList cells = {l.cod,
                                   l.des,
                                   QString::number(l.quant),
                                   Money::fromDouble(l.prezzo).format(),
                                   QString::number(l.sconto),
                                   VatRate::fromDouble(l.percIva).text(),
                                   l.amount().format()};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
    m_buttons[QStringLiteral("btn_avanti")]->setEnabled(!lines.isEmpty());
}

void Tfrm_nuovo_preventivo::showSummary() {
    const DocumentTotals t = archive().totalsOf(archive().workingLines(), m_exemption);
    const QuoteFigures f = QuoteArchive::figuresOf(t);
    const auto rates = t.rates().configured();
    m_summary[QStringLiteral("lbl_num_prev")]->setText(m_number->text());
    auto field = [this](const char16_t* c) { return m_fields[QString::fromUtf16(c)]->text().trimmed(); };
    QStringList customer{field(u"cod_cli").isEmpty() ? customerCode() : field(u"cod_cli"), field(u"nome"),
                         field(u"via"), QStringLiteral("%1 %2").arg(field(u"cap"), field(u"citta")).trimmed()};
    if (!field(u"piva").isEmpty()) customer << QStringLiteral("P.IVA: ") + field(u"piva");
    if (!field(u"cf").isEmpty()) customer << QStringLiteral("C.F.: ") + field(u"cf");
    if (!field(u"tel").isEmpty()) customer << QStringLiteral("Tel.: ") + field(u"tel");
    customer.removeAll(QString());
    m_summary[QStringLiteral("lbl_cliente")]->setText(customer.join(u'\n'));
    m_summary[QStringLiteral("lbl_imponibile")]->setText(f.taxable.format());
    for (int i = 0; i < 3; ++i) {
        const QString n = QStringLiteral("lbl_iva%1").arg(i + 1);
        m_summary[n + QStringLiteral("_caption")]->setText(
            QStringLiteral("Iva ") + (rates[i] ? rates[i]->text() : QString()) +
            QStringLiteral("% sul totale"));
        m_summary[n]->setText(f.vat[i].format());
    }
    m_summary[QStringLiteral("lbl_iva_tot")]->setText(f.vatTotal.format());
    m_summary[QStringLiteral("lbl_totale")]->setText(f.total.format());
}

void Tfrm_nuovo_preventivo::cmb_scadenzaSelect() {
    const QDate from = m_date->date().isValid() ? m_date->date() : Clock::today();
    const auto dates = DueDates::dates(m_term->currentText(), from);
    if (!dates) return;
    // The dates of the term, as the invoice forms give them; the fourth has no place here.
    for (int i = 0; i < 3; ++i) {
        const bool on = i < dates->size();
        m_dueOn[i]->setChecked(on || i == 0);
        m_due[i]->setDate(on ? dates->at(i) : (i == 0 ? from : QDate()));
    }
}

void Tfrm_nuovo_preventivo::btn_avantiClick() {
    // Unfilled dates come from the customer's term, or start at today without one.
    if (!m_due[0]->date().isValid()) {
        if (DueDates::dates(m_term->currentText(), Clock::today())) {
            cmb_scadenzaSelect();
        } else {
            for (DateEdit* d : m_due) d->setDate(Clock::today());
            m_dueOn[0]->setChecked(true);
        }
    }
    if (!m_validity->date().isValid()) m_validity->setDate(Clock::today());
    showSummary();
    m_pages->setCurrentIndex(1);
}

void Tfrm_nuovo_preventivo::btn_indietroClick() { m_pages->setCurrentIndex(0); }

void Tfrm_nuovo_preventivo::btn_registra_preventivoClick() {
    bool ok = false;
    QuoteHeader h;
    h.number = m_number->text().trimmed().toLongLong(&ok);
    if (!ok || h.number <= 0) {
        Dialogs::instance().warning(kTitle, QStringLiteral("Numero di preventivo non valido."), this);
        return;
    }
    h.date = m_date->date();
    h.codCli = customerCode();
    h.nomeCli = m_fields[QStringLiteral("nome")]->text();
    h.piva = m_fields[QStringLiteral("piva")]->text();
    h.cf = m_fields[QStringLiteral("cf")]->text();
    h.oggetto = m_subject->text();
    h.pagam = m_payment->currentText();
    h.titoloesen = m_exemption;
    h.catFisc = m_fiscal->currentText().trimmed();
    for (int i = 0; i < 3; ++i) {
        h.dates[i] = m_due[i]->date();
        h.flags[i] = m_dueOn[i]->isChecked();
    }
    h.validita = m_validity->date();
    auto text = [this](const char16_t* name) { return m_headerTexts[QString::fromUtf16(name)]->text(); };
    h.ordine = text(u"edt_tipo_ordine");
    h.consegna = text(u"edt_consegna");
    h.firma = text(u"edt_firma");
    h.note = text(u"edt_note1");
    h.note2 = text(u"edt_note2");
    try {
        archive().save(h);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, QuoteArchive::saveErrorMessage(e.message()), this);
        return;
    }
    // A quote is saved once per writing.
    m_buttons[QStringLiteral("btn_registra_preventivo")]->setEnabled(false);
    m_saved = h.number;
    m_buttons[QStringLiteral("btn_stampa_prev")]->setEnabled(true);
    refreshLines();
}

void Tfrm_nuovo_preventivo::btn_nuovo_preventivoClick() {
    try {
        archive().clearWorking();
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    btn_azzera_campiClick();
    m_number->setText(QString::number(archive().proposeNumber()));
    m_pages->setCurrentIndex(0);
}

void Tfrm_nuovo_preventivo::btn_azzera_campiClick() {
    try {
        archive().clearWorking();
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
    }
    m_customer->setCurrentIndex(-1);
    m_customer->setEditText(QString());
    clearCustomerFields();
    clearLineFields();
    m_subject->clear();
    for (QLineEdit* e : std::as_const(m_headerTexts)) e->clear();
    for (int i = 0; i < 3; ++i) {
        m_due[i]->setDate({});
        m_dueOn[i]->setChecked(i == 0);
    }
    m_validity->setDate({});
    m_term->setCurrentIndex(-1);
    m_date->setDate(Clock::today());
    for (QLabel* l : std::as_const(m_summary))
        if (!l->objectName().endsWith(QStringLiteral("_caption"))) l->clear();
    m_linePanel->setVisible(false);
    m_buttons[QStringLiteral("btn_conferma_cliente")]->setVisible(true);
    m_buttons[QStringLiteral("btn_conferma_cliente")]->setEnabled(true);
    m_buttons[QStringLiteral("btn_registra_preventivo")]->setEnabled(true);
    m_buttons[QStringLiteral("btn_stampa_prev")]->setEnabled(false);
    m_saved = 0;
    refreshLines();
}

void Tfrm_nuovo_preventivo::btn_stampa_prevClick() {
    if (m_saved == 0) return;
    std::optional<QuotePrintData> data;
    try {
        data = Trpt_preventivo::load(*m_ctx.store, *m_ctx.settings, m_saved);
    } catch (const StoreError& e) {
        Dialogs::instance().error(kTitle, e.message(), this);
        return;
    }
    if (!data) {
        Dialogs::instance().warning(kTitle, Trpt_preventivo::missingMessage(m_saved), this);
        return;
    }
    auto on = [this](const char16_t* name) { return m_printOptions[QString::fromUtf16(name)]->isChecked(); };
    QuotePrintOptions o;
    o.companyHeading = m_printModel->currentIndex() != 2;
    o.secondaryLogo = on(u"chk_logo_extra");
    o.currency = on(u"chk_stampa_valuta");
    o.unit = on(u"chk_unita_misura");
    o.quantity = on(u"chk_quantita");
    o.footerOnLastPageOnly = on(u"chk_piede_fine");
    o.altText = on(u"chk_testo_alternativo");
    o.amountsRow = !on(u"chk_no_importi");
    o.detailColour = !on(u"chk_no_riga_colorata");
    o.vat[0] = on(u"chk_iva1");
    o.vat[1] = on(u"chk_iva2");
    o.vat[2] = on(u"chk_iva3");
    o.validity = on(u"chk_stampa_validita");
    o.orderType = on(u"chk_stampa_tipo_ordine");
    o.delivery = on(u"chk_stampa_consegna");
    o.subject = on(u"chk_stampa_oggetto");
    o.theme = QuotePrintOptions::themeOf(m_ctx.settings->integer(u"Preventivi", u"Colore sfondo totale"));
    o.notes = on(u"chk_note");
    o.copies = m_copies->value();
    const auto model = m_printModel->currentIndex() <= 0 ? Trpt_preventivo::Model::Full
                                                         : Trpt_preventivo::Model::Simple;
    if (showPrint) {
        showPrint(*data, o, model);
        return;
    }
    report::PreviewWindow::run(Trpt_preventivo(*m_ctx.settings, model).render(*data, o), o.copies,
                               this);
}

void Tfrm_nuovo_preventivo::btn_uscitaClick() {
    if (!Dialogs::instance().yesNo(MsgIcon::Question, QStringLiteral("Uscita da nuovo preventivo"),
                                   QStringLiteral("Confermi l'uscita dall'inserimento?\r\nTutti i "
                                                  "dati inseriti saranno persi \r\ne dovranno "
                                                  "essere reinseriti."),
                                   this))
        return;
    QDialog::reject();
}

void Tfrm_nuovo_preventivo::reject() {
    m_linePanel->setVisible(false);
    m_buttons[QStringLiteral("btn_avanti")]->setEnabled(false);
    QDialog::reject();
}

}  // namespace zel
