/*
 * Couples a filter panel to one query and the list that shows it, inside a widget that its form
 * drives through the AbaControle overrides. What the tab needs back from the form, such as
 * warnings, confirmations, the company code and a new search, goes through ambiente_. Blocking and
 * releasing read the same query as the list: validarSelecao checks the ticked rows first, then
 * carregarChavesSelecionadas writes their keys for the entry dialog.
 */
#pragma once

#include "quality/AbaControle.h"
#include "quality/FiltrosBloqueio.h"
#include "quality/FiltrosCodigo.h"
#include "quality/Operacao.h"
#include "quality/PesquisaEtiquetas.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class TLinkLabel;
class TListaSelecao;
class TRadioGroup;

namespace db {
class Query;
}

// The labels tab of the quality-control form: its filters, the labels list,
// the block and release of ticked labels, a label's block detail and inquiry.
class AbaEtiquetas : public QWidget, public AbaControle {
    Q_OBJECT
public:
    AbaEtiquetas(AmbienteAba ambiente, QWidget* parent);
    ~AbaEtiquetas() override;

    void preparaExibicao(const ParametrosControle& parametros) override;
    void ativada() override;
    void localizar() override;
    void bloquear() override;
    void desbloquear() override;
    void consultaEtiqueta() override;
    void limpaFiltros() override;
    void fechaLista() override;
    bool teclaPesquisa(const QObject* campo) override;

private:
    // What reading the typed label found.
    enum class Leitura { NaoLocalizada, Caixa, Pallet };
    // The period is held by raw pointer, so it must stay alive for as long as datas_ is in use.
    struct LinhaData {
        const PeriodoEtiquetas* periodo;
        LinhaPeriodo campos;
    };

    QWidget* montaTopo();
    QWidget* montaDatas();
    QWidget* montaMais();
    QWidget* montaOrigem();
    void montaFiltrosCodigo(FiltroCodigo::Grupo grupo, QGridLayout* grade, QWidget* pai);
    void liga();

    CampoFiltro& campo(FiltroEtiqueta filtro) const;
    FiltrosEtiquetas filtros() const;
    ContextoFiltros contexto() const;
    void mostraCodigo(FiltroEtiqueta filtro, long long codigo, const QString& descricao);

    void situacaoClick();
    void dataClick(const LinhaData& linha);
    void etiquetaClick();
    void semLinhaClick();
    void mostrarMaisClick();
    void mostrarOrigemClick();
    void etiquetaExit();
    Leitura leEtiqueta();
    // An empty optional means no reading is passed at all, which is not the same as a reading that
    // ended in NaoLocalizada.
    bool pesquisa(std::optional<Leitura> lida);
    bool confereDatas();
    bool confereOrigem(const CampoFiltro& campo);
    bool reabre(int selecionar);
    void estadoAcoes();
    void coloreCampos();

    bool validarSelecao(Operacao operacao);
    bool carregarChavesSelecionadas(Operacao operacao);
    void detalheBloqueioClick();

    AmbienteAba ambiente_;
    ParametrosControle parametros_;
    std::unique_ptr<TFiltrosCodigo> codigos_;
    // The map does not own the fields it points to.
    std::map<FiltroEtiqueta, CampoFiltro*> porFiltro_;
    std::vector<LinhaData> datas_;
    TRadioGroup* situacao_ = nullptr;
    TRadioGroup* situacaoEtiquetas_ = nullptr;
    QCheckBox* semLinha_ = nullptr;
    QCheckBox* ckbEtiqueta_ = nullptr;
    QLineEdit* edtEtiqueta_ = nullptr;
    TLinkLabel* mostrarMais_ = nullptr;
    TLinkLabel* mostrarOrigem_ = nullptr;
    QWidget* painelMais_ = nullptr;
    QWidget* painelOrigem_ = nullptr;
    QLineEdit* rastreabilidade_ = nullptr;
    QLineEdit* sif_ = nullptr;
    // The actions dereference it at once, so it has to be set before the first of them can run.
    db::Query* etiquetas_ = nullptr;
    TListaSelecao* lista_ = nullptr;
    bool pesquisouUmaVez_ = false;
};
