#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace db {
class Query;
}

// The printed list of accounting inconsistencies: A4 portrait, a header with
// the title, company and period and the column titles on every page, one
// detail line per row of the query (in its order) whose description wraps
// and stretches the line, and a footer with the print date and page number.
class TRelatorioInconsistencias : public QObject {
    Q_OBJECT
public:
    explicit TRelatorioInconsistencias(db::Query& dados, QObject* parent = nullptr);

    // Header fields, filled by BeforePrint.
    QString pplbEmpresa;
    QString pplbPeriodo;

    // Runs before every printing, on the user-interface thread.
    std::function<void()> BeforePrint;

    // Straight to the default printer, without preview. Throws when there is
    // no default printer or it cannot be opened.
    void Print();
    // Renders on a paged device (a printer, a PDF writer), whose page layout
    // it sets; returns the number of pages.
    int PrintTo(QPagedPaintDevice& device, const QDate& emissao = QDate::currentDate());

private:
    db::Query& dados_;
};
