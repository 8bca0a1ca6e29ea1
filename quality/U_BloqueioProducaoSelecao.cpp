// The quality-control form: ticks, running totals, selection buttons and
// export on its three lists, and the opening of the documents and returns lists.

#include "quality/U_BloqueioProducao.h"

#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ErrorRouting.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Uses the default locale, so under Brazilian settings 1234.5 reads "1.234,50". Weights below get
// three decimals: "1.234,500".
QString quantityText(double value) {
    return QLocale().toString(value, 'f', 2);
}
QString weightText(double value) {
    return QLocale().toString(value, 'f', 3);
}

// Hides the tick column while it lives, also when the export fails.
class TickColumnHidden {
public:
    // Looks the column up once and keeps the index for the destructor. The grid is held by
    // reference and must outlive this object.
    TickColumnHidden(ui::DataGrid& grid)
        : grid_(grid)
        , column_(grid.columnIndex("SELECIONADO")) {
        grid_.setColumnVisible(column_, false);
    }
    // Makes the column visible again without consulting its earlier state; running in the
    // destructor, it also happens while an exception unwinds.
    ~TickColumnHidden() { grid_.setColumnVisible(column_, true); }

private:
    ui::DataGrid& grid_;
    int column_;
};

} // namespace

// Goes through the same formatters as real totals, so an empty selection shows the usual number of
// decimals.
void TF_BloqueioProducao::zerarTotais(int aba) {
    lista(aba).lblQuantidade->setText(quantityText(0));
    lista(aba).lblPeso->setText(weightText(0));
}

// Recomputes both totals of a tab from its visible ticked rows instead of adjusting the old
// figures. Rows hidden by a filter or inside a collapsed group are not counted, and a closed query
// gives zeros.
void TF_BloqueioProducao::atualizarTotais(int aba) {
    TListaSelecao& l = lista(aba);
    db::Query& q = *l.query;
    double quantidade = 0;
    double peso = 0;
    if (q.active()) {
        // Column positions are resolved once, ahead of the loop. The key, quantity and weight
        // names come from the tab's own settings, so the same loop serves the three lists.
        const int tick = q.fieldIndex("SELECIONADO");
        const int chave = q.fieldIndex(l.chave);
        const int qtde = q.fieldIndex(l.quantidade);
        const int pesoCol = q.fieldIndex(l.peso);
        // Needed because lastKey starts at 0: without it a first row whose key really is 0 would
        // be taken for a repeat.
        bool counted = false;
        double lastKey = 0;
        for (int row : l.grid->visibleRows()) {
            if (q.number(row, tick) != 1)
                continue;
            // Consecutive rows of one label or block count once.
            const double key = q.number(row, chave);
            // Ticked rows with keys 7, 7, 9 and weights 10, 10, 5 give 15, not 25. The comparison
            // looks back one ticked row only, so equal keys must be adjacent: 7, 9, 7 would count
            // three times. An unticked row in between does not break a run.
            if (counted && key == lastKey)
                continue;
            peso += q.number(row, pesoCol);
            // The fraction is cut off row by row before adding: 2.7 and 2.7 add up to 4, not 5.
            quantidade += std::trunc(q.number(row, qtde));
            lastKey = key;
            counted = true;
        }
    }
    l.lblQuantidade->setText(quantityText(quantidade));
    l.lblPeso->setText(weightText(peso));
}

// Counts ticked visible rows of the active tab. Unlike the totals, it does not merge repeated
// keys, so two ticked rows of one label count as 2.
int TF_BloqueioProducao::contarSelecionados() {
    TListaSelecao& l = lista(activeTab());
    if (!l.query->active())
        return 0;
    const int tick = l.query->fieldIndex("SELECIONADO");
    int count = 0;
    for (int row : l.grid->visibleRows())
        if (l.query->number(row, tick) == 1)
            ++count;
    return count;
}

// Expands every group, then makes each visible row current in turn (the
// toolbar follows the current row) and returns them in display order.
std::vector<int> TF_BloqueioProducao::walkVisibleRows(TListaSelecao& l) {
    if (!l.query->active())
        return {};
    // Groups have to be open before the rows are read: visibleRows leaves out rows inside a
    // collapsed group, and a bulk tick would miss them.
    l.grid->expandAll();
    return l.grid->visibleRows();
}

// Runs the label query again with the tick value as a parameter, which spares writing the cells
// one by one. The other parameters keep the values of the last search.
void TF_BloqueioProducao::reopenLabels(int selecionar) {
    // Before the first search the statement has no filters to run again.
    if (!searchedOnce_)
        return;
    // The query is closed first so that open() runs the statement with the new value.
    Q_LoteEntrada->close();
    Q_LoteEntrada->param("selecionar").setInteger(selecionar);
    Q_LoteEntrada->open();
}

// Ticks a whole list in one of two ways. Unfiltered labels are fetched again already ticked;
// otherwise the visible rows are ticked one by one, since a new run of the query would also tick
// rows that the grid's filter hides.
void TF_BloqueioProducao::selecionarTodos(int aba) {
    TListaSelecao& l = lista(aba);
    if (aba == AbaEtiquetas && !l.grid->isFiltered()) {
        reopenLabels(1);
        // Still closed when no search has been made yet, because reopenLabels then returns without
        // opening. There is nothing to add up, so the totals go to zero.
        if (!Q_LoteEntrada->active())
            return zerarTotais(aba);
        const int qtde = l.grid->columnIndex("QUANTIDADE_ETIQUETA");
        const int peso = l.grid->columnIndex("PESO");
        // With every row ticked, the totals are the grid's own column footers, so no pass over the
        // rows is needed. A footer without a value counts as 0.
        l.lblQuantidade->setText(quantityText(l.grid->footerValue(qtde).value_or(0)));
        l.lblPeso->setText(weightText(l.grid->footerValue(peso).value_or(0)));
        return;
    }
    const std::vector<int> rows = walkVisibleRows(l);
    db::Query& q = *l.query;
    const int tick = q.fieldIndex("SELECIONADO");
    // The display is frozen during the loop; otherwise it would follow the cursor and redraw for
    // each row.
    q.disableControls();
    for (int row : rows) {
        q.moveTo(row);
        // On the documents and returns lists a row that is already ticked is not written again.
        if (aba == AbaEtiquetas || q.number(row, tick) == 0)
            q.setCell(row, tick, db::Variant(1));
    }
    q.enableControls();
    atualizarTotais(aba);
}

// The counterpart of selecionarTodos, with the same split: unfiltered labels are fetched again
// unticked, other cases clear the visible rows one by one.
void TF_BloqueioProducao::desmarcarTodos(int aba) {
    TListaSelecao& l = lista(aba);
    if (aba == AbaEtiquetas && !l.grid->isFiltered()) {
        reopenLabels(0);
        // Nothing is ticked after the new run, so the totals are set to zero without reading the
        // rows.
        return zerarTotais(aba);
    }
    const std::vector<int> rows = walkVisibleRows(l);
    db::Query& q = *l.query;
    const int tick = q.fieldIndex("SELECIONADO");
    q.disableControls();
    for (int row : rows) {
        q.moveTo(row);
        if (aba != AbaEtiquetas || q.number(row, tick) == 1)
            q.setCell(row, tick, db::Variant(0));
    }
    q.enableControls();
    atualizarTotais(aba);
}

// Flips the ticks and works out the new totals in the same pass. The rows ticked afterwards are
// exactly those that were unticked before, so adding up the latter is enough: ticks 1, 0, 0 with
// weights 5, 2, 3 become 0, 1, 1 with a weight of 5.
void TF_BloqueioProducao::inverterSelecao(int aba) {
    TListaSelecao& l = lista(aba);
    db::Query& q = *l.query;
    if (!q.active())
        return zerarTotais(aba);
    const int tick = q.fieldIndex("SELECIONADO");
    const int qtde = q.fieldIndex(l.quantidade);
    const int pesoCol = q.fieldIndex(l.peso);
    double quantidade = 0;
    double peso = 0;

    if (aba == AbaEtiquetas && !l.grid->isFiltered()) {
        // Every row of the query, display frozen; newly ticked rows add up.
        q.disableControls();
        // Goes by record number and not by visible row, so rows inside collapsed groups are
        // flipped without expanding them.
        for (int row = 0; row < q.recordCount(); ++row) {
            q.moveTo(row);
            const bool ticked = q.number(row, tick) != 0;
            q.setCell(row, tick, db::Variant(ticked ? 0 : 1));
            if (!ticked) {
                quantidade += std::trunc(q.number(row, qtde));
                peso += q.number(row, pesoCol);
            }
        }
        // The loop leaves the cursor on the last row; it goes back to the first, if there is one,
        // before the display is released.
        if (q.recordCount() > 0)
            q.moveTo(0);
        q.enableControls();
    } else {
        const std::vector<int> rows = walkVisibleRows(l);
        q.disableControls();
        for (int row : rows) {
            q.moveTo(row);
            const bool ticked = q.number(row, tick) != 0;
            q.setCell(row, tick, db::Variant(ticked ? 0 : 1));
            if (!ticked) {
                quantidade += 1;
                peso += q.number(row, pesoCol);
            }
        }
        q.enableControls();
        // The other two lists drop the running sums and recount, because their consecutive rows of
        // one block must count once.
        if (aba != AbaEtiquetas)
            return atualizarTotais(aba);
    }
    l.lblQuantidade->setText(quantityText(quantidade));
    l.lblPeso->setText(weightText(peso));
}

// A closed or empty list is left alone without a message.
void TF_BloqueioProducao::exportarLista(int aba) {
    TListaSelecao& l = lista(aba);
    if (!l.query->active() || l.query->isEmpty())
        return;
    // Has to be a named variable: it lives to the end of the function, so the tick column stays
    // hidden during the whole export and returns on either way out.
    const TickColumnHidden hidden(*l.grid);
    ExportaGridExcel(*l.grid);
}

// ---- the documents and returns lists ------------------------------------------------

namespace {

// "Contendo" 0, "Iniciado" 1, "Finalizado" 2, "=" 3; 4 (no condition) without a text.
int documentOperation(QComboBox* operador, QLineEdit* documento) {
    if (documento->text().trimmed().isEmpty())
        return 4;
    // An operator box with nothing selected reports -1, which is what unticking the document
    // filter sets; it is raised to 0.
    return std::max(0, operador->currentIndex());
}

} // namespace

// Binds the filters that the documents and returns lists share. On a missing or invalid entry it
// warns the user and returns false, and the callers turn that into an Abort. Parameters bound
// before the failing check do no harm, since the query is then not opened.
bool TF_BloqueioProducao::bindBlockListFilters(db::Query& q, QCheckBox* periodo,
                                               ui::DateEdit* inicio, ui::DateEdit* fim,
                                               QCheckBox* documentos, QComboBox* operador,
                                               QLineEdit* documento) {
    if (edtEmpresa->Value() == 0) {
        warn("Atenção! Informe o campo Empresa!");
        edtEmpresa->setFocus();
        return false;
    }
    // Switched off first, because the SQL text keeps its state between searches: a period used
    // last time would otherwise stay active after its box is unticked.
    AlternaFiltroSQL(q, {"P_DATA_BLOQUEIO"}, false);
    if (periodo->isChecked()) {
        if (!checkDateRange(periodo, inicio, fim, "Data Bloqueio"))
            return false;
        // Switched on only once the range has passed its check; the two dates belong to this
        // condition and are bound just when it is present.
        AlternaFiltroSQL(q, {"P_DATA_BLOQUEIO"}, true);
        q.param("DATA_BLOQUEIO_INI").setDate(inicio->value().date());
        q.param("DATA_BLOQUEIO_FIM").setDate(fim->value().date());
    }
    q.param("CODIGO_EMPRESA").setInteger(static_cast<long long>(edtEmpresa->Value()));
    q.param("OPERACAO").setInteger(documentOperation(operador, documento));
    // A ticked box needs a text. With the box unticked an empty text is fine, as documentOperation
    // has then already sent 4, meaning no condition.
    if (documentos->isChecked() && documento->text().trimmed().isEmpty()) {
        warn("Atenção! Favor informar o documento para a opção \"" + operador->currentText() +
             "\".");
        return false;
    }
    q.param("NUMERO_DOCUMENTO").setText(documento->text());
    return true;
}

void TF_BloqueioProducao::Qr_Bloqueio_Lote_EntradaBeforeOpen() {
    db::Query& q = *Qr_Bloqueio_Lote_Entrada;
    // Runs while the query is being opened; throwing Abort here keeps it from opening after the
    // warning has been shown.
    if (!bindBlockListFilters(q, CkB_DataBloqueio, Edt_DataBloqueioInicio, Edt_DataBloqueioFinal,
                              CkB_Documentos, ComboOperador, Edt_Documento))
        throw Abort();
    q.param("CODIGO_SETOR").setInteger(static_cast<long long>(edtSetorResponsavel->Value()));
    q.param("CODIGO_MOTIVO_BLOQUEIO")
        .setInteger(static_cast<long long>(edtMotivoBloqueio->Value()));
    q.param("ATIVA_BLOQUEIO_DEVOLUCAO").setInteger(V_AtivaBloqueioDevolucao);
}

void TF_BloqueioProducao::Qr_Bloqueio_DevolucaoBeforeOpen() {
    db::Query& q = *Qr_Bloqueio_Devolucao;
    if (!bindBlockListFilters(q, CkB_Periodo, Edt_PeriodoInicio, Edt_PeriodoFinal,
                              CkB_DocumentoDevolucao, ComboOperadorDevolucao,
                              Edt_DocumentoDevolucao))
        throw Abort();
    q.param("ID_BOLETIM_OCORRENCIA_DEV").setInteger(static_cast<long long>(Edt_BO->Value()));
    q.param("SEQUENCIAL_PEDIDO").setInteger(static_cast<long long>(Edt_Pedido->Value()));
    // The position of the chosen radio item is sent as it is, so the order of the items must agree
    // with what the statement expects.
    q.param("SITUACAO").setInteger(RdG_SituacaoDevolucao->ItemIndex());
}

// Connects the documents and returns lists to their buttons, totals and filters. Opening a list
// sets the buttons from its first row; closing it disables them and clears the totals. The filter
// handlers rely on this: they just close the query and the rest follows.
void TF_BloqueioProducao::wireOtherTabs() {
    db::Query& documentos = *Qr_Bloqueio_Lote_Entrada;
    documentos.beforeOpen = [this](db::Query&) { Qr_Bloqueio_Lote_EntradaBeforeOpen(); };
    documentos.afterOpen = [this](db::Query& q) {
        B_ConsultaEtiqueta->setEnabled(false);
        B_Bloquear->setEnabled(false);
        const bool rows = !q.isEmpty();
        // Unblocking is offered when the first row carries a block date. The row test comes first,
        // since an empty result has no row 0 to read.
        B_Desbloquear->setEnabled(rows && !q.value(0, q.fieldIndex("DATA_BLOQUEIO")).isNull());
        Spb_DetalhesDocumentosBloqueio->setEnabled(rows);
        Grid_DocumentosBloqueados->setColumnFormat(
            Grid_DocumentosBloqueados->columnIndex("PESO_ETIQUETAS"), ",0.000");
    };
    // Also runs when a filter change closes the list, so no button keeps acting on rows that are
    // gone.
    documentos.afterClose = [this](db::Query&) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 B_ConsultaEtiqueta, B_Bloquear, B_Desbloquear, Spb_DetalhesDocumentosBloqueio})
            w->setEnabled(false);
        zerarTotais(AbaDocumentos);
    };

    db::Query& devolucoes = *Qr_Bloqueio_Devolucao;
    devolucoes.beforeOpen = [this](db::Query&) { Qr_Bloqueio_DevolucaoBeforeOpen(); };
    devolucoes.afterOpen = [this](db::Query& q) {
        B_ConsultaEtiqueta->setEnabled(false);
        B_Bloquear->setEnabled(false);
        // Something is still to be unblocked when the two counts differ: 3 of 5 enables the
        // buttons, 5 of 5 does not. Here the details button follows the same condition, while on
        // the documents list it needs only a row.
        const bool pendente =
            !q.isEmpty() && q.number(0, q.fieldIndex("QTDE_ETIQUETAS_DESBLOQUEADA")) !=
                                q.number(0, q.fieldIndex("QTDE_ETIQUETAS"));
        B_Desbloquear->setEnabled(pendente);
        Spb_DetalhesDevolucaoBloqueio->setEnabled(pendente);
        Grid_Devolucao->setColumnFormat(Grid_Devolucao->columnIndex("PESO_ETIQUETAS"), ",0.000");
    };
    devolucoes.afterClose = [this](db::Query&) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 B_ConsultaEtiqueta, B_Bloquear, B_Desbloquear, Spb_DetalhesDevolucaoBloqueio})
            w->setEnabled(false);
        zerarTotais(AbaDevolucoes);
    };

    // Date and document filters of both tabs close their list and colour the fields.
    auto period = [this](QCheckBox* box, ui::DateEdit* inicio, ui::DateEdit* fim, db::Query* q) {
        // The server's date is asked for just when the box is ticked; otherwise the value is a
        // placeholder, as the fields are cleared below.
        const QDate today = db::fromDays(box->isChecked() ? DataHoraServidor() : 0).date();
        for (ui::DateEdit* field : {inicio, fim}) {
            if (box->isChecked())
                field->setDate(today);
            else
                field->clearValue();
            field->setEnabled(box->isChecked());
            ui::colourByState(field);
        }
        // The focus moves only to a field on screen, because the tab holding it may not be the one
        // shown.
        if (box->isChecked() && inicio->isVisible())
            inicio->setFocus();
        // The rows on screen came from the previous filter, so they are dropped until the next
        // search.
        q->close();
    };
    auto document = [](QCheckBox* box, QComboBox* operador, QLineEdit* documento, db::Query* q) {
        documento->clear();
        operador->setEnabled(box->isChecked());
        documento->setEnabled(box->isChecked());
        // Ticking selects the first operator; unticking leaves the box blank with -1.
        operador->setCurrentIndex(box->isChecked() ? 0 : -1);
        ui::colourByState(operador);
        ui::colourByState(documento);
        q->close();
    };
    // The helper lambda is captured by copy, because it is a local that ends with this function
    // while the slot lives on. guarded takes in errors raised inside, such as a failing request
    // for the server's date.
    connect(CkB_DataBloqueio, &QCheckBox::clicked, this, [=, this] {
        guarded([&] {
            period(CkB_DataBloqueio, Edt_DataBloqueioInicio, Edt_DataBloqueioFinal,
                   Qr_Bloqueio_Lote_Entrada);
        });
    });
    connect(CkB_Periodo, &QCheckBox::clicked, this, [=, this] {
        guarded([&] {
            period(CkB_Periodo, Edt_PeriodoInicio, Edt_PeriodoFinal, Qr_Bloqueio_Devolucao);
        });
    });
    connect(CkB_Documentos, &QCheckBox::clicked, this, [=, this] {
        guarded([&] {
            document(CkB_Documentos, ComboOperador, Edt_Documento, Qr_Bloqueio_Lote_Entrada);
        });
    });
    connect(CkB_DocumentoDevolucao, &QCheckBox::clicked, this, [=, this] {
        guarded([&] {
            document(CkB_DocumentoDevolucao, ComboOperadorDevolucao, Edt_DocumentoDevolucao,
                     Qr_Bloqueio_Devolucao);
        });
    });
    // The captions call click() on their box, which toggles it and emits clicked, so they take the
    // same path as the box itself.
    connect(Label4, &TLinkLabel::clicked, CkB_DataBloqueio, &QCheckBox::click);
    connect(Label10, &TLinkLabel::clicked, CkB_Periodo, &QCheckBox::click);
    connect(Label13, &TLinkLabel::clicked, CkB_Documentos, &QCheckBox::click);
    connect(Label16, &TLinkLabel::clicked, CkB_DocumentoDevolucao, &QCheckBox::click);
    // editingFinished comes on Enter and on leaving the field, so a filled-in document searches
    // without a button. An empty text starts nothing.
    for (QLineEdit* documento : {Edt_Documento, Edt_DocumentoDevolucao})
        connect(documento, &QLineEdit::editingFinished, this, [this, documento] {
            guarded([&] {
                if (!documento->text().trimmed().isEmpty())
                    B_LocalizarClick();
            });
        });
    connect(RdG_SituacaoDevolucao, &TRadioGroup::clicked, this, [this] {
        guarded([&] {
            Qr_Bloqueio_Devolucao->close();
            // The old result is closed in either case, but a new search needs a company: without
            // one bindBlockListFilters would answer a click on the radio group with a warning.
            if (edtEmpresa->Value() != 0)
                B_LocalizarClick();
        });
    });
}
