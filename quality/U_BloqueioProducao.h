#pragma once

#include "host/C_Form5.h"
#include "quality/AbaControle.h"

#include <array>

class BarraEmpresa;
class QTabWidget;
class QToolButton;

namespace db {
class Query;
}

// The quality-control form: the toolbar and the company over three tabs
// (labels, blocked documents, returns), each a room of its own.
class TF_BloqueioProducao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_BloqueioProducao(QWidget* parent = nullptr);
    ~TF_BloqueioProducao() override;

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

private:
    enum Aba { AbaEtiquetas_ = 0, AbaDocumentos_ = 1, AbaDevolucoes_ = 2 };

    void montaBarraFerramentas();
    AmbienteAba ambiente();
    AbaControle& abaAtiva() const;
    void abaTrocada();
    void localizarClick();
    void limparFiltroClick();
    void pesquisa(const std::function<void()>& pesquisa);
    void mostraAcoes(const EstadoAcoes& acoes);
    void fechaListas();
    void avisa(const QString& texto);
    bool confirma(const QString& pergunta);

    QToolButton* localizar_ = nullptr;
    QToolButton* bloquear_ = nullptr;
    QToolButton* desbloquear_ = nullptr;
    QToolButton* consultaEtiqueta_ = nullptr;
    QToolButton* limparFiltro_ = nullptr;
    BarraEmpresa* empresa_ = nullptr;
    QTabWidget* abas_ = nullptr;
    db::Query* linhas_ = nullptr; // the production lines the user may see
    std::array<AbaControle*, 3> controles_{};
};

extern TF_BloqueioProducao* F_BloqueioProducao;
