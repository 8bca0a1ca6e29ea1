/*
 * Shows a label's events as a scrolling list of painted panels and keeps the list and the query on
 * the same row. The model reads cells straight from the query and re-reads row count and column
 * positions whenever the query is reset; the delegate turns its roles into a cached picture per
 * panel. Selection runs both ways, from query to list through queryMoveu and from list to query
 * through painelMudou, with one shared flag that stops the echo. The model must connect to the
 * query before the view does, so that its rows are current when the view selects one.
 */
#include "inquiry/HistoricoOperacoes.h"

#include "platform/db/Query.h"
#include "platform/ui/DisplayFormat.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <memory>

namespace {

// Indexed by role minus Sequencia, so the order must match the model's roles from Sequencia to
// Cor. A new role needs its column at the same place here.
const char* const Colunas[] = {"SEQUENCIA_OPERACAO",
                               "DATA_OPERACAO",
                               "OPERACAO",
                               "LINHA_1",
                               "LINHA_2",
                               "LINHA_3",
                               "LINHA_4",
                               "LINHA_5",
                               "LINHA_6",
                               "STATUS",
                               "COR"};

const QColor Faixa(174, 174, 174);
const QColor Quadrado(111, 111, 111);
constexpr int AlturaFaixa = 32;
constexpr int AlturaLinha = 22;
constexpr int Margem = 4;

// Paints one event's panel from the model's roles. A panel is painted once
// into a pixmap and then copied while it scrolls: shaping its texts again
// on every step was most of a step's cost.
class PainelOperacao : public QStyledItemDelegate {
public:
    PainelOperacao(const QAbstractItemModel* modelo, QObject* parent)
        : QStyledItemDelegate(parent)
        , pinturas_(MaximoPixels) {
        // The cache key holds only row and selection, not the content, so changed data has to drop
        // the pictures explicitly. One changed row clears them all.
        connect(modelo, &QAbstractItemModel::modelReset, this, [this] { pinturas_.clear(); });
        connect(modelo, &QAbstractItemModel::dataChanged, this, [this] { pinturas_.clear(); });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), THistoricoOperacoes::AlturaPainel};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool atual = option.state & QStyle::State_Selected;
        const qreal escala = p->device()->devicePixelRatio();
        const QColor fundo = option.palette.color(QPalette::Base);
        // The kept pictures share one size, scale, font and background, and a change in one of
        // these makes them all stale. After a resize each panel is painted anew the first time it
        // is shown.
        if (option.rect.size() != tamanho_ || escala != escala_ || option.font != fonte_ ||
            fundo != fundo_) {
            pinturas_.clear();
            tamanho_ = option.rect.size();
            escala_ = escala;
            fonte_ = option.font;
            fundo_ = fundo;
        }
        // The lowest bit is the selection and the rest is the row: row 3 gives 6 unselected and 7
        // selected. Both looks of a panel can thus be kept side by side.
        const quint64 chave = quint64(index.row()) << 1 | (atual ? 1 : 0);
        if (const QPixmap* pronta = pinturas_.object(chave)) {
            p->drawPixmap(option.rect.topLeft(), *pronta);
            return;
        }
        // The whole item, margins too, on the viewport's own background.
        auto imagem = std::make_unique<QPixmap>(option.rect.size() * escala);
        // The pixmap is sized in device pixels, and the ratio lets the painting go on in logical
        // ones: at scale 2, an item of 600 x 150 is drawn into 1200 x 300 pixels and stays sharp.
        imagem->setDevicePixelRatio(escala);
        imagem->fill(fundo);
        {
            // The inner block ends this painter before the pixmap is drawn or stored; a pixmap
            // should not be copied while it is still being painted on.
            QPainter q(imagem.get());
            pintar(&q, QRect(QPoint(), option.rect.size()), option.font, atual, index);
        }
        p->drawPixmap(option.rect.topLeft(), *imagem);
        const int custo = option.rect.width() * option.rect.height();
        // The cache takes ownership and may delete older pictures, so the panel is drawn before it
        // is handed over. QCache deletes an object at once when its cost exceeds the limit;
        // capping the cost lets even an oversized panel be kept.
        pinturas_.insert(chave, imagem.release(), std::min(custo, MaximoPixels));
    }

private:
    // About twenty panels of a usual width: more than a screen shows.
    static constexpr int MaximoPixels = 2'000'000;

    // Whatever this reads must be covered by the cache key or by one of the conditions that clear
    // the cache. Otherwise an outdated picture would go on being shown.
    static void pintar(QPainter* p, const QRect& area, const QFont& fonte, bool atual,
                       const QModelIndex& index) {
        using M = THistoricoOperacoesModel;
        const auto texto = [&](int papel) { return index.data(papel).toString(); };
        // No margin at the bottom: the gap between two panels is the top margin of the lower one.
        const QRect painel = area.adjusted(Margem, Margem, -Margem, 0);
        p->fillRect(painel, Qt::white);
        p->setPen(atual ? QPen(QColor(0, 0, 128), 2) : QPen(QColor(160, 160, 160), 1));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle at the right and
        // bottom, hence the reduction.
        p->drawRect(painel.adjusted(0, 0, -1, -1));

        const QRect faixa(painel.left() + 1, painel.top() + 1, painel.width() - 2, AlturaFaixa);
        p->fillRect(faixa, Faixa);
        const QRect quadrado(faixa.left(), faixa.top(), AlturaFaixa + 8, AlturaFaixa);
        p->fillRect(quadrado, Quadrado);
        QFont titulo = fonte;
        titulo.setPixelSize(16);
        titulo.setBold(true);
        p->setFont(titulo);
        p->setPen(Qt::white);
        p->drawText(quadrado, Qt::AlignCenter, texto(M::Sequencia));
        const QRect resto = faixa.adjusted(quadrado.width() + 10, 0, -8, 0);
        const int larguraData = QFontMetrics(titulo).horizontalAdvance(texto(M::DataOperacao));
        p->drawText(resto, Qt::AlignVCenter | Qt::AlignLeft, texto(M::DataOperacao));
        // The operation starts 16 pixels after the measured end of the date, and its text is
        // shortened to the width that remains.
        const QRect operacao = resto.adjusted(larguraData + 16, 0, 0, 0);
        p->drawText(
            operacao, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(titulo).elidedText(texto(M::Operacao), Qt::ElideRight, operacao.width()));

        QFont corpo = fonte;
        corpo.setPixelSize(13);
        p->setFont(corpo);
        p->setPen(Qt::black);
        const QFontMetrics fm(corpo);
        const int esquerda = painel.left() + 10;
        const int largura = painel.width() - 20;
        // Only the first row is split in two. A panel 600 wide leaves 580 for text: Linha1 gets
        // 282, with 8 kept free as a gap, and Linha4 gets 290.
        const int meio = esquerda + largura / 2;
        const int topo = faixa.bottom() + 6;
        const auto linha = [&](int papel, int x, int y, int w) {
            p->drawText(QRect(x, y, w, AlturaLinha), Qt::AlignVCenter | Qt::AlignLeft,
                        fm.elidedText(texto(papel), Qt::ElideRight, w));
        };
        linha(M::Linha1, esquerda, topo, meio - esquerda - 8);
        linha(M::Linha4, meio, topo, esquerda + largura - meio);
        linha(M::Linha2, esquerda, topo + AlturaLinha, largura);
        linha(M::Linha3, esquerda, topo + 2 * AlturaLinha, largura);
        linha(M::Linha5, esquerda, topo + 3 * AlturaLinha, largura);
        // Linha6 takes the height left below the four fixed rows, starting 88 pixels under topo,
        // and may wrap, unlike the lines above that are cut with an ellipsis.
        const QRect ultima(esquerda, topo + 4 * AlturaLinha, largura,
                           painel.bottom() - Margem - (topo + 4 * AlturaLinha));
        p->drawText(ultima, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, texto(M::Linha6));
    }

    // Mutable because paint is const, yet has to fill the cache and remember what it was painted
    // with.
    mutable QCache<quint64, QPixmap> pinturas_;
    // What every kept panel was painted with.
    mutable QSize tamanho_;
    // Zero matches no real device ratio, so the first paint always records the actual values.
    mutable qreal escala_ = 0;
    mutable QFont fonte_;
    mutable QColor fundo_;
};

} // namespace

// ---- model --------------------------------------------------------------------------

THistoricoOperacoesModel::THistoricoOperacoesModel(QObject* parent)
    : QAbstractListModel(parent) {}

// Accepts null, which leaves an empty list. The old query is disconnected first, so that its later
// signals cannot touch rows of the new one.
void THistoricoOperacoesModel::setQuery(db::Query* query) {
    if (query_)
        disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query_) {
        connect(query_, &db::Query::reset, this, &THistoricoOperacoesModel::releer);
        connect(query_, &db::Query::rowChanged, this, [this](int row) {
            // Ignores rows outside the count taken at the last reset, for which the list has no
            // index.
            if (row >= 0 && row < linhas_)
                emit dataChanged(index(row), index(row));
        });
    }
    releer();
}

void THistoricoOperacoesModel::releer() {
    beginResetModel();
    linhas_ = query_ && query_->active() ? query_->recordCount() : 0;
    // Column positions are looked up again on each reset, as a reopened statement may order them
    // differently. Without rows they are all -1, and texto then returns empty text.
    for (int i = 0; i <= Cor - Sequencia; ++i)
        colunas_[i] = linhas_ ? query_->fieldIndex(QLatin1String(Colunas[i])) : -1;
    endResetModel();
}

int THistoricoOperacoesModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, being a row itself, has no children.
    return parent.isValid() ? 0 : linhas_;
}

QString THistoricoOperacoesModel::texto(int row, int papel) const {
    const int coluna = colunas_[papel - Sequencia];
    if (coluna < 0)
        return {};
    if (papel == DataOperacao) {
        static const ui::DisplayFormat formato(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
        return formato.value(query_->value(row, coluna));
    }
    return query_->text(row, coluna);
}

QVariant THistoricoOperacoesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= linhas_ || !query_)
        return {};
    const int row = index.row();
    // Relies on the roles being consecutive from Sequencia to Cor, as does the index arithmetic in
    // texto.
    if (role >= Sequencia && role <= Cor)
        return texto(row, role);
    // Joins the event into plain text for screen readers: a heading with sequence, date and
    // operation, then those of the six lines that are not blank.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        QStringList partes{texto(row, Sequencia) + QStringLiteral(" - ") +
                           texto(row, DataOperacao) + QStringLiteral(" - ") + texto(row, Operacao)};
        for (int papel = Linha1; papel <= Linha6; ++papel)
            if (const QString l = texto(row, papel).trimmed(); !l.isEmpty())
                partes << l;
        return partes.join(QLatin1Char('\n'));
    }
    return {};
}

// ---- view ---------------------------------------------------------------------------

THistoricoOperacoes::THistoricoOperacoes(QWidget* parent)
    : QListView(parent)
    , modelo_(new THistoricoOperacoesModel(this)) {
    setModel(modelo_);
    setItemDelegate(new PainelOperacao(modelo_, this));
    // Panels share one height, so the view can measure a single item instead of asking for the
    // size of every row.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalScrollBar()->setSingleStep(AlturaPainel / 5);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &THistoricoOperacoes::painelMudou);
}

void THistoricoOperacoes::setQuery(db::Query* query) {
    // Removes only the view's own connections; the model drops its own in its setQuery.
    if (modelo_->query())
        disconnect(modelo_->query(), nullptr, this, nullptr);
    modelo_->setQuery(query);
    if (!query)
        return;
    // After the model: a reopened statement stands on its first row.
    connect(query, &db::Query::reset, this, [this] { queryMoveu(modelo_->query()->currentRow()); });
    connect(query, &db::Query::currentChanged, this, &THistoricoOperacoes::queryMoveu);
}

// In viewport coordinates, so the result moves as the list scrolls. A row outside the list gives
// an empty rectangle.
QRect THistoricoOperacoes::retanguloPainel(int row) const {
    return visualRect(modelo_->index(row));
}

void THistoricoOperacoes::queryMoveu(int row) {
    // The flag is set while a move is being passed on, so a change that painelMudou started ends
    // here and does not come back to the list.
    if (sincronizando_)
        return;
    sincronizando_ = true;
    const QModelIndex index = modelo_->index(row);
    // A row without an index, as when the query came back empty, leaves no panel to select, so the
    // list just returns to its top.
    if (index.isValid())
        setCurrentIndex(index);
    else
        scrollToTop();
    sincronizando_ = false;
}

void THistoricoOperacoes::painelMudou(const QModelIndex& atual) {
    db::Query* q = modelo_->query();
    // A model reset can clear the current item, and an invalid index or a closed query must not
    // move the query.
    if (sincronizando_ || !q || !atual.isValid() || !q->active())
        return;
    sincronizando_ = true;
    // Moving the query may announce the new row to queryMoveu, which the flag turns into a no-op.
    q->moveTo(atual.row());
    sincronizando_ = false;
}
