#pragma once

// The history of a label as a scrolling list of panels, one per event of the
// history statement, newest first: a grey band with the event's sequence
// number on a darker square, its date and time and its operation, and six
// text lines below. The panels are painted, not built from widgets, so a
// label with hundreds of events opens and scrolls as fast as one with three.
// The current panel and the statement's current row follow each other.

#include "platform/db/Query.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>

class THistoricoOperacoesModel : public QAbstractListModel {
    Q_OBJECT
public:
    // What a panel shows; Qt::DisplayRole gives it all as one text.
    enum Papel {
        Sequencia = Qt::UserRole + 1,
        DataOperacao, // "dd/mm/yyyy hh:mm:ss"
        Operacao,
        Linha1,
        Linha2,
        Linha3,
        Linha4,
        Linha5,
        Linha6,
        Status,
        Cor,
    };

    explicit THistoricoOperacoesModel(QObject* parent = nullptr);

    void setQuery(db::Query* query);
    db::Query* query() const { return query_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void releer();
    QString texto(int row, int papel) const;

    QPointer<db::Query> query_;
    int colunas_[Cor - Sequencia + 1]{};
    int linhas_ = 0;
};

class THistoricoOperacoes : public QListView {
    Q_OBJECT
public:
    static constexpr int AlturaPainel = 185;

    explicit THistoricoOperacoes(QWidget* parent = nullptr);

    void setQuery(db::Query* query);
    THistoricoOperacoesModel* modelo() const { return modelo_; }
    // The painted panel of an event's row, as it shows on the screen.
    QRect retanguloPainel(int row) const;

private:
    void queryMoveu(int row);
    void painelMudou(const QModelIndex& atual);

    THistoricoOperacoesModel* modelo_;
    bool sincronizando_ = false;
};
