/*
 * Lists the rows of the accounting inconsistency table in a grid and prints them under a company
 * and period heading. The constructor defines one query, which the grid and the report share, and
 * FormCreate opens it and fetches the heading texts. TF_Erro opens the query again before it shows
 * the form, skips the form when there are no rows, and empties the table afterwards.
 */
#include "host/U_ProcessarContabilizacaoInconsistencia.h"

#include "host/ErrorRouting.h"
#include "host/RelatorioInconsistencias.h"
#include "host/RotinasSessao.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

// TF_Erro sets this and later hands the form to deleteLater without resetting it; the QPointer
// turns null by itself when the form is destroyed.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

// Position of DESCRICAO in the setColumns list, counted from 0, and so also the number of columns
// before it. ajustaDescricao relies on both, so a column added or moved there must be matched
// here.
constexpr int ColunaDescricao = 5;
constexpr int LarguraMinimaDescricao = 100;

QString dataTexto(double dias) {
    return db::fromDays(dias).date().toString("dd/MM/yyyy");
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    ToolButton1->setFixedSize(8, 26);
    addToolBarWidget(ToolButton1);
    B_Imprime = newToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QIcon(QStringLiteral(":/erro/imprime.png")),
                              QStringLiteral("Imprimir o relatório"));
    B_Imprime->setAutoRaise(true);
    B_Imprime->setIconSize(QSize(12, 12));
    onEvent(B_Imprime, &QToolButton::clicked, this,
            &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    Q_Inconsistencia = new db::Query(Data_Base(), this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // The alias descricao holds the first 250 characters of descricao_erro and feeds the grid's
    // last column.
    Q_Inconsistencia->setSql({
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from norda_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
    });

    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setQuery(Q_Inconsistencia);
    cxGrid1->setColumns({
        ui::GridColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 76)
            .withCount(QStringLiteral("Total:,0")),
        ui::GridColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 74),
        ui::GridColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 69),
        ui::GridColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 126),
        ui::GridColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 146),
        ui::GridColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 394),
    });
    cxGrid1->setFooterVisible(true);
    formLayout()->addWidget(cxGrid1, 1);
    // The viewport is watched rather than the form because its width leaves out the scroll bar: it
    // is also resized when that bar appears or goes.
    cxGrid1->view()->viewport()->installEventFilter(this);

    Relatorio = new TRelatorioInconsistencias(*Q_Inconsistencia, this);
    // The heading texts are handed over at print time because they are still empty here, before
    // FormCreate has run.
    Relatorio->BeforePrint = [this] { RelatorioBeforePrint(); };
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    Q_Inconsistencia->open();
    // A current company of zero or below gives "<Todas>" as the heading.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // The server clock is read once for each date, as the period's two ends.
    sPeriodoContabil = dataTexto(DataHoraServidor());
    // Both ends show the same day unless the server's midnight falls between the two calls.
    sPeriodoContabil += QStringLiteral(" a ") + dataTexto(DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() {
    TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    Relatorio->pplbEmpresa = sEmpresaContabil;
    Relatorio->pplbPeriodo = sPeriodoContabil;
}

bool TF_ProcessarContabilizacaoInconsistencia::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == cxGrid1->view()->viewport())
        ajustaDescricao();
    return TF_Single_Form5::eventFilter(watched, event);
}

// The description takes the width the other columns leave.
void TF_ProcessarContabilizacaoInconsistencia::ajustaDescricao() {
    int outras = 0;
    for (int c = 0; c < ColunaDescricao; ++c)
        outras += cxGrid1->columnWidth(c);
    // With the initial widths the other five columns take 76 + 74 + 69 + 126 + 146 = 491. A
    // viewport of 880 leaves 389 for the description; one of 550 would leave 59, so the minimum of
    // 100 applies and the columns run wider than the viewport.
    const int resto =
        std::max(LarguraMinimaDescricao, cxGrid1->view()->viewport()->width() - outras);
    // A width that already fits is not set again, so a further resize with the same result changes
    // nothing.
    if (cxGrid1->columnWidth(ColunaDescricao) != resto)
        cxGrid1->setColumnWidth(ColunaDescricao, resto);
}
