// The blocked-documents and returns tabs of the quality-control form
// (TF_BloqueioProducao, U_BloqueioProducao.h): their filters, lists and the
// toolbar states their lists drive.

#include "quality/U_BloqueioProducao.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ErrorRouting.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "quality/FiltrosBloqueio.h"
#include "quality/ListasBloqueioProducao.h"
#include "quality/U_BloqueioProducaoDetalheDevolucao.h"
#include "quality/U_BloqueioProducaoDetalheDocumento.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using db::Variant;

namespace {

// The block of the list's current row in its detail, as the tabs open it;
// true when the detail stored a release (or found the block released).
bool detalheLiberou(TF_BloqueioProducaoDetalheDocumento& detalhe, db::Query& lista) {
    // Reads the list's current row, so callers first check that the query is open and not empty.
    // The detail is opened on its block before it is prepared for the release, and exec() then
    // holds the caller until the user is done.
    detalhe.abrir(lista.field("ID_BLOQUEIO_LOTE_ENTRADA").value().toInt64());
    detalhe.prepararDesbloqueio();
    return detalhe.exec() == QDialog::Accepted;
}

} // namespace

// Builds the page from top to bottom, the filter panel first and the list under it. The helpers
// create the widgets, and their pointers are copied into the form's own members so that the rest
// of the form can reach them by name. filtrosDocumentos_ must be set before montaSetorMotivo runs,
// because that method adds its two codes to it.
QWidget* TF_BloqueioProducao::montaAbaDocumentos() {
    TbS_DocumentosBloqueados = new QWidget(this);
    TbS_DocumentosBloqueados->setObjectName("TbS_DocumentosBloqueados");
    auto* pagina = new QVBoxLayout(TbS_DocumentosBloqueados);
    Pnl_DadosDocumento = new QWidget(TbS_DocumentosBloqueados);
    Pnl_DadosDocumento->setObjectName("Pnl_DadosDocumento");
    auto* grade = new QGridLayout(Pnl_DadosDocumento);
    grade->setContentsMargins(0, 0, 0, 0);
    filtrosDocumentos_ = new TFiltrosBloqueio(
        grade, 0, {"CkB_DataBloqueio", "Label4", "Edt_DataBloqueioInicio", "Edt_DataBloqueioFinal"},
        "Data Bloqueio", {"CkB_Documentos", "Label13", "ComboOperador", "Edt_Documento"},
        *Qr_Bloqueio_Lote_Entrada, Pnl_DadosDocumento);
    const TFiltrosBloqueio& f = *filtrosDocumentos_;
    // Each tie assigns by position, so the members on the left must keep the same order as the
    // values on the right. Only pointers are copied: the member and the filter object then refer
    // to the same widget.
    std::tie(CkB_DataBloqueio, Label4, Edt_DataBloqueioInicio, Edt_DataBloqueioFinal) =
        std::tuple(f.periodo.caixa, f.periodo.legenda, f.periodo.inicio, f.periodo.fim);
    std::tie(CkB_Documentos, Label13, ComboOperador, Edt_Documento) =
        std::tuple(f.documentos, f.legendaDocumento, f.operador, f.documento);
    montaSetorMotivo(grade);
    // Gives the spare width to column 8, so a wide form does not spread the columns that have no
    // stretch.
    grade->setColumnStretch(8, 1);
    pagina->addWidget(Pnl_DadosDocumento);

    TListaSelecao* documentos =
        listaDocumentosBloqueados(*Qr_Bloqueio_Lote_Entrada, TbS_DocumentosBloqueados, pagina);
    listas_.push_back(documentos);
    Grid_DocumentosBloqueados = documentos->grid;
    Spb_DetalhesDocumentosBloqueio = documentos->detalhes;
    SpeedButton3 = documentos->selecionarTodos;
    SpeedButton2 = documentos->desmarcarTodos;
    SpeedButton1 = documentos->inverterSelecao;
    SpeedButton4 = documentos->exportar;
    Lbl_QtdeDocumentoSelecionado = documentos->lblQuantidade;
    Lbl_PesoDocumentoSelecionado = documentos->lblPeso;
    return TbS_DocumentosBloqueados;
}

// Sector and reason of the blocked documents: active ones, blocking reasons only.
void TF_BloqueioProducao::montaSetorMotivo(QGridLayout* grade) {
    // adicionaCodigo returns a reference to the code the filters keep, so the assignments below
    // configure that object itself and not a copy.
    CodigoBloqueio& setor = filtrosDocumentos_->adicionaCodigo(
        grade, 0, "Setor Responsável",
        {"edtSetorResponsavel", "btnSetorResponsavel", "Lbl_SetorResponsavel"});
    setor.pesquisa = "lista_setor.sql";
    setor.validacao = "etiqueta_setor.sql";
    setor.parametro = "CODIGO_SETOR";
    setor.naoCadastrado = "Setor Responsável inválido ou não cadastrado.";
    // Returns the text of the refusal, or an empty string when the sector is active. A sector
    // found with ATIVO 0 and DESCRICAO "Qualidade" gives "Setor Responsável Qualidade inativo no
    // sistema."
    setor.recusa = [](db::Query& q) {
        return q.field("ATIVO").asInteger() == 0
                   ? "Setor Responsável " + q.field("DESCRICAO").asString() + " inativo no sistema."
                   : QString();
    };
    std::tie(edtSetorResponsavel, btnSetorResponsavel, Lbl_SetorResponsavel) =
        std::tuple(setor.campo, setor.botao, setor.descricao);

    CodigoBloqueio& motivo = filtrosDocumentos_->adicionaCodigo(
        grade, 1, "Motivo Bloqueio",
        {"edtMotivoBloqueio", "btnMotivoBloqueio", "Lbl_MotivoBloqueio"});
    motivo.pesquisa = "lista_motivo.sql";
    // Narrows the lookup to type B, the same type that recusa demands below, so that a reason
    // picked from the lookup is not refused for its type.
    motivo.valoresPesquisa = [] {
        return TF_PesquisaGlobal5::Valores{{"TIPO_OPERACAO", Variant(QStringLiteral("B"))}};
    };
    motivo.validacao = "etiqueta_motivo.sql";
    motivo.parametro = "CODIGO_MOTIVO_BLOQUEIO";
    motivo.naoCadastrado = "Motivo Bloqueio inválido ou não cadastrado.";
    // Inactivity is tested first: a reason that is both inactive and of another type is refused as
    // inactive only. An empty string means the reason is accepted.
    motivo.recusa = [](db::Query& q) {
        const QString nome = "Motivo Bloqueio " + q.field("DESCRICAO").asString();
        if (q.field("ATIVO").asInteger() == 0)
            return nome + " inativo no sistema.";
        if (q.field("TIPO").asString() != QLatin1String("B"))
            return nome + " não é do tipo de Bloqueio.";
        return QString();
    };
    std::tie(edtMotivoBloqueio, btnMotivoBloqueio, Lbl_MotivoBloqueio) =
        std::tuple(motivo.campo, motivo.botao, motivo.descricao);
}

// Order and B.O. of the returns: each given first restricts the other's
// lookup and must agree with it on leaving.
void TF_BloqueioProducao::montaPedidoBO(QGridLayout* grade) {
    // Both codes are created before either is configured, because the lambdas of each one need a
    // pointer to the other.
    CodigoBloqueio& pedido = filtrosDevolucoes_->adicionaCodigo(
        grade, 1, "Pedido", {"Edt_Pedido", "SpB_PedidoDevolucao", "Lbl_DescricaoPedido"});
    CodigoBloqueio& bo = filtrosDevolucoes_->adicionaCodigo(
        grade, 2, "B.O.", {"Edt_BO", "SpB_BODevolucao", "Lbl_DescricaoBO"});
    std::tie(Edt_Pedido, SpB_PedidoDevolucao, Lbl_DescricaoPedido) =
        std::tuple(pedido.campo, pedido.botao, pedido.descricao);
    std::tie(Edt_BO, SpB_BODevolucao, Lbl_DescricaoBO) =
        std::tuple(bo.campo, bo.botao, bo.descricao);
    // These raw pointers are copied into lambdas that run long after this method has returned, so
    // the filters must keep both codes alive and at the same address.
    const CodigoBloqueio* outroPedido = &pedido;
    const CodigoBloqueio* outroBO = &bo;

    pedido.pesquisa = "lista_pedido_devolucao.sql";
    // The B.O. is read when the lambda is called, not when the tab is built, so the lookup follows
    // whatever the field holds at that moment.
    pedido.valoresPesquisa = [outroBO] {
        return TF_PesquisaGlobal5::Valores{
            {"ID_BOLETIM_OCORRENCIA_DEV", Variant(std::int64_t(outroBO->codigo()))}};
    };
    pedido.validacao = "pedido_devolucao.sql";
    pedido.parametro = "SEQUENCIAL_PEDIDO";
    // The order's validation query takes the B.O. as a second parameter. The B.O.'s own validation
    // has no such step and relies on the comparison in its recusa alone.
    pedido.ligaValidacao = [outroBO](db::Query& q) {
        q.param("ID_BOLETIM_OCORRENCIA_DEV").setInteger(outroBO->codigo());
    };
    pedido.naoCadastrado = "Pedido inválido ou não cadastrado.";
    // An order without a B.O. is refused even when no B.O. was given. Otherwise the two must
    // agree: an order whose ID_BOLETIM_OCORRENCIA_DEV is 12 passes when the other field's code is
    // 0 or 12, and is refused when it is 15.
    pedido.recusa = [outroPedido, outroBO](db::Query& q) {
        const QString nome = "Pedido " + outroPedido->campo->text();
        const db::Field boletim = q.field("ID_BOLETIM_OCORRENCIA_DEV");
        if (boletim.isNull())
            return nome + " não pertence a um Boletim de Ocorrência.";
        if (outroBO->codigo() != 0 && boletim.value().toInt64() != outroBO->codigo())
            return nome + " não pertence ao Boletim de Ocorrência " + outroBO->campo->text() + ".";
        return QString();
    };

    bo.pesquisa = "lista_bo_devolucao.sql";
    bo.valoresPesquisa = [outroPedido] {
        return TF_PesquisaGlobal5::Valores{
            {"SEQUENCIAL_PEDIDO", Variant(std::int64_t(outroPedido->codigo()))}};
    };
    bo.validacao = "bo_devolucao.sql";
    bo.parametro = "ID_BOLETIM_OCORRENCIA_DEV";
    bo.naoCadastrado = "Boletim de Ocorrência inválido ou não cadastrado.";
    // The order is compared only when its code is not 0. With order 500 given, a report of order
    // 500 goes on to the next test, while one of order 501 is refused. GERA_RECEPCAO_FISICA is
    // tested last and applies whether or not an order was given.
    bo.recusa = [outroPedido](db::Query& q) {
        const QString nome = "Boletim de Ocorrência " + q.field("DESCRICAO").asString();
        const db::Field pedidoDoBO = q.field("SEQUENCIAL_PEDIDO");
        const long long pedido = outroPedido->codigo();
        // A report without an order belongs to no order given.
        if (pedido != 0 && (pedidoDoBO.isNull() || pedidoDoBO.value().toInt64() != pedido))
            return nome + " não pertence ao Pedido " + outroPedido->campo->text() + ".";
        if (q.field("GERA_RECEPCAO_FISICA").asInteger() == 0)
            return nome + " não é do tipo de Devolução Física.";
        return QString();
    };
}

// Follows the same steps as montaAbaDocumentos, with the situation group above the filters.
// filtrosDevolucoes_ must be set before montaPedidoBO, which adds the order and the B.O. to it.
QWidget* TF_BloqueioProducao::montaAbaDevolucoes() {
    TbS_Devolucoes = new QWidget(this);
    TbS_Devolucoes->setObjectName("TbS_Devolucoes");
    auto* pagina = new QVBoxLayout(TbS_Devolucoes);
    auto* painel = new QWidget(TbS_Devolucoes);
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    // The order of the captions matters, because the index of the chosen one is what the query
    // receives as SITUACAO.
    RdG_SituacaoDevolucao =
        new TRadioGroup("Situação", {"Pendente de Análise", "Analisado", "Todos"}, 3, painel);
    RdG_SituacaoDevolucao->setObjectName("RdG_SituacaoDevolucao");
    // The group takes grid row 0 for itself, which is why the filters below are given 1 where the
    // documents tab gives 0.
    grade->addWidget(RdG_SituacaoDevolucao, 0, 0, 1, 4);
    filtrosDevolucoes_ = new TFiltrosBloqueio(
        grade, 1, {"CkB_Periodo", "Label10", "Edt_PeriodoInicio", "Edt_PeriodoFinal"}, "Período",
        {"CkB_DocumentoDevolucao", "Label16", "ComboOperadorDevolucao", "Edt_DocumentoDevolucao"},
        *Qr_Bloqueio_Devolucao, painel);
    const TFiltrosBloqueio& f = *filtrosDevolucoes_;
    std::tie(CkB_Periodo, Label10, Edt_PeriodoInicio, Edt_PeriodoFinal) =
        std::tuple(f.periodo.caixa, f.periodo.legenda, f.periodo.inicio, f.periodo.fim);
    std::tie(CkB_DocumentoDevolucao, Label16, ComboOperadorDevolucao, Edt_DocumentoDevolucao) =
        std::tuple(f.documentos, f.legendaDocumento, f.operador, f.documento);
    // Return documents are upper case.
    connect(Edt_DocumentoDevolucao, &QLineEdit::textEdited, Edt_DocumentoDevolucao,
            [this](const QString& texto) {
                // setText moves the cursor to the end, so the position is saved and put back;
                // without this, a letter typed in the middle of the text would throw the user to
                // its end. There is no recursion, since textEdited is emitted for the user's edits
                // and not for setText.
                const int cursor = Edt_DocumentoDevolucao->cursorPosition();
                Edt_DocumentoDevolucao->setText(texto.toUpper());
                Edt_DocumentoDevolucao->setCursorPosition(cursor);
            });
    montaPedidoBO(grade);
    grade->setColumnStretch(8, 1);
    pagina->addWidget(painel);

    TListaSelecao* devolucoes = listaDevolucoes(*Qr_Bloqueio_Devolucao, TbS_Devolucoes, pagina);
    listas_.push_back(devolucoes);
    Grid_Devolucao = devolucoes->grid;
    Spb_DetalhesDevolucaoBloqueio = devolucoes->detalhes;
    SpeedButton7 = devolucoes->selecionarTodos;
    SpeedButton8 = devolucoes->desmarcarTodos;
    SpeedButton9 = devolucoes->inverterSelecao;
    SpeedButton10 = devolucoes->exportar;
    Lbl_QtdeDevolucaoSelecionado = devolucoes->lblQuantidade;
    Lbl_PesoDevolucaoSelecionado = devolucoes->lblPeso;
    return TbS_Devolucoes;
}

// Must run after both tabs are built, because it uses their lists, filters and buttons. Opening a
// list then passes through three hooks: beforeOpen binds the filters, afterOpen sets the toolbar
// from the rows, and afterClose switches it off again.
void TF_BloqueioProducao::ligaAbasBloqueio() {
    Qr_Bloqueio_Lote_Entrada->beforeOpen = [this](db::Query&) {
        Qr_Bloqueio_Lote_EntradaBeforeOpen();
    };
    Qr_Bloqueio_Devolucao->beforeOpen = [this](db::Query&) { Qr_Bloqueio_DevolucaoBeforeOpen(); };
    // Installs the open and close handlers of one list. The inner lambda captures libera by copy,
    // which is needed because the parameter refers to a temporary that is gone once aoAbrir
    // returns.
    auto aoAbrir = [this](TListaSelecao* lista, const std::function<bool(db::Query&)>& libera) {
        lista->query->afterOpen = [this, lista, libera](db::Query& q) {
            B_ConsultaEtiqueta->setEnabled(false);
            B_Bloquear->setEnabled(false);
            // One answer drives both the release button and the list's detail button, so the two
            // cannot disagree after an open.
            const bool pode = libera(q);
            B_Desbloquear->setEnabled(pode);
            lista->detalhes->setEnabled(pode);
            lista->grid->setColumnFormat(lista->grid->columnIndex("PESO_ETIQUETAS"), ",0.000");
        };
        lista->query->afterClose = [this, lista](db::Query&) {
            // Once the rows are gone, no toolbar action or total of this list may still speak for
            // them.
            for (QWidget* w : std::initializer_list<QWidget*>{B_ConsultaEtiqueta, B_Bloquear,
                                                              B_Desbloquear, lista->detalhes})
                w->setEnabled(false);
            lista->zerarTotais();
        };
    };
    // Documents: release while the first block is dated; returns: while its
    // labels are not all released.
    aoAbrir(&lista(AbaDocumentos), [](db::Query& q) {
        // The emptiness test has to come first, as the value is read from row 0.
        return !q.isEmpty() && !q.value(0, q.fieldIndex("DATA_BLOQUEIO")).isNull();
    });
    // Only row 0 is compared: with 3 of its 10 labels released the release is enabled, with 10 of
    // 10 it is not.
    aoAbrir(&lista(AbaDevolucoes), [](db::Query& q) {
        return !q.isEmpty() && q.number(0, q.fieldIndex("QTDE_ETIQUETAS_DESBLOQUEADA")) !=
                                   q.number(0, q.fieldIndex("QTDE_ETIQUETAS"));
    });
    // The filters reach the form only through these callbacks: to warn the user, to get the
    // server's date and time, and to start the search.
    for (TFiltrosBloqueio* f : {filtrosDocumentos_, filtrosDevolucoes_}) {
        f->aviso = [this](const QString& texto) { avisa(texto); };
        f->relogio = [] { return DataHoraServidor(); };
        f->localizar = [this] { B_LocalizarClick(); };
    }
    onEvent(Spb_DetalhesDocumentosBloqueio, &QToolButton::clicked, this,
            &TF_BloqueioProducao::Spb_DetalhesDocumentosBloqueioClick);
    onEvent(Spb_DetalhesDevolucaoBloqueio, &QToolButton::clicked, this,
            &TF_BloqueioProducao::Spb_DetalhesDevolucaoBloqueioClick);
    // The list is closed at once because its rows belong to the situation chosen before. The new
    // search starts only when a company is given, since opening a list without one would bring up
    // the warning of ligaFiltrosLista.
    connect(RdG_SituacaoDevolucao, &TRadioGroup::clicked, this, [this] {
        guarded([&] {
            Qr_Bloqueio_Devolucao->close();
            if (edtEmpresa->Value() != 0)
                B_LocalizarClick();
        });
    });
}

// The detail is released when the click ends, before the search runs again.
void TF_BloqueioProducao::Spb_DetalhesDocumentosBloqueioClick() {
    // The detail is a temporary of the if condition, so it is destroyed before the body runs; kept
    // in a local variable, it would live on through the search. A closed or empty list makes the
    // click do nothing.
    db::Query& q = *Qr_Bloqueio_Lote_Entrada;
    if (q.active() && !q.isEmpty() &&
        detalheLiberou(*TF_Single_Form5::create<TF_BloqueioProducaoDetalheDocumento>(this), q))
        B_LocalizarClick();
}

// Works like the documents' click with the returns' own detail. That form must remain usable as a
// TF_BloqueioProducaoDetalheDocumento, the type detalheLiberou takes, and the returns query must
// also supply ID_BLOQUEIO_LOTE_ENTRADA.
void TF_BloqueioProducao::Spb_DetalhesDevolucaoBloqueioClick() {
    db::Query& q = *Qr_Bloqueio_Devolucao;
    if (q.active() && !q.isEmpty() &&
        detalheLiberou(*TF_Single_Form5::create<TF_BloqueioProducaoDetalheDevolucao>(this), q))
        B_LocalizarClick();
}

// The returns' filters are asked only when the documents' filters did not take the key.
bool TF_BloqueioProducao::teclaPesquisaAbas(const QObject* Sender) {
    return filtrosDocumentos_->teclaPesquisa(Sender) || filtrosDevolucoes_->teclaPesquisa(Sender);
}

// Gate of both beforeOpen handlers: false means the list must not open. The company is checked
// before anything is bound, because f.liga needs its code.
bool TF_BloqueioProducao::ligaFiltrosLista(TFiltrosBloqueio& f) {
    if (edtEmpresa->Value() == 0) {
        avisa("Atenção! Informe o campo Empresa!");
        edtEmpresa->setFocus();
        return false;
    }
    return f.liga(static_cast<long long>(edtEmpresa->Value()));
}

// Runs at each opening, so the parameters follow the fields as they are then. Abort is thrown when
// the filters are refused, which leaves the handler before the parameters below are set.
void TF_BloqueioProducao::Qr_Bloqueio_Lote_EntradaBeforeOpen() {
    if (!ligaFiltrosLista(*filtrosDocumentos_))
        throw Abort();
    db::Query& q = *Qr_Bloqueio_Lote_Entrada;
    q.param("CODIGO_SETOR").setInteger(static_cast<long long>(edtSetorResponsavel->Value()));
    q.param("CODIGO_MOTIVO_BLOQUEIO")
        .setInteger(static_cast<long long>(edtMotivoBloqueio->Value()));
    q.param("ATIVA_BLOQUEIO_DEVOLUCAO").setInteger(V_AtivaBloqueioDevolucao);
}

// Same gate as for the documents. The B.O. and the order are both bound, whichever of them was
// given.
void TF_BloqueioProducao::Qr_Bloqueio_DevolucaoBeforeOpen() {
    if (!ligaFiltrosLista(*filtrosDevolucoes_))
        throw Abort();
    db::Query& q = *Qr_Bloqueio_Devolucao;
    q.param("ID_BOLETIM_OCORRENCIA_DEV").setInteger(static_cast<long long>(Edt_BO->Value()));
    q.param("SEQUENCIAL_PEDIDO").setInteger(static_cast<long long>(Edt_Pedido->Value()));
    q.param("SITUACAO").setInteger(RdG_SituacaoDevolucao->ItemIndex());
}
