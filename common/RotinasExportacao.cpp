// Grid export to spreadsheet, part of the shared routines.

#include "common/Rotinas.h"

#include "common/Espera.h"
#include "platform/excel/Excel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <stdexcept>

namespace {

// The grid's view as the spreadsheet writers read it.
class GridSheet : public excel::SheetSource {
public:
    // Keeps only the lines that are data rows, so other kinds of line in the view do not reach the
    // workbook. With lines group, row 4, row 9, sheet row 1 is source row 9.
    GridSheet(const ui::GridExport& view, TEspera& espera)
        : view_(view)
        , espera_(espera) {
        for (const ui::GridExport::Line& line : view.lines())
            if (line.kind == ui::GridExport::Line::Kind::Row)
                rows_.push_back(line.sourceRow);
    }

    int columnCount() const override { return int(view_.columns().size()); }
    excel::ColumnSpec column(int c) const override {
        const ui::GridExport::Column& col = view_.columns()[size_t(c)];
        return {col.caption, col.displayFormat, col.width / 7};
    }
    int rowCount() const override { return int(rows_.size()); }
    // Dates and numbers go out as native cells, a null as an empty cell, and whatever remains as
    // text.
    excel::Cell cell(int row, int col) const override {
        // Counting on the first column alone advances the wait window once per row instead of once
        // per cell.
        if (col == 0)
            espera_.passo(); // throws once the user cancels: the file is not written
        const db::Variant v = view_.value(rows_[size_t(row)], col);
        if (v.isNull())
            return excel::Cell::empty();
        if (v.kind() == db::Variant::Kind::DateTime)
            return excel::Cell::fromDateTime(v.toDateTime());
        if (v.isNumeric())
            return excel::Cell::fromNumber(v.toDouble());
        return excel::Cell::fromText(v.toString());
    }
    // Closing a large workbook takes seconds: the window stays alive and Cancelar works.
    void finishing() const override { espera_.passo(); }
    void replacing() const override { espera_.confirma(); }

private:
    // Both are references, so the view and the wait window must outlive the sheet;
    // ExportaGridExcel creates and drops the sheet while both still exist.
    const ui::GridExport& view_;
    TEspera& espera_;
    std::vector<int> rows_;
};

} // namespace

// Cancelling the dialog and declining to replace an existing file both return an empty name, so
// callers need a single test.
QString EscolheArquivoExportacao() {
    QFileDialog dialog(nullptr, QStringLiteral("Exportar dados do grid"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog's own overwrite question is off because the one below asks it in Portuguese;
    // without the flag the user would be asked twice.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(
        {QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")});
    dialog.selectNameFilter(QStringLiteral("Excel XLSX (*.xlsx)"));
    // A name typed without an extension gets this one, and so is refused later.
    dialog.setDefaultSuffix(QStringLiteral("Null"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString name = dialog.selectedFiles().first();
    // The name tested here already carries the default suffix, so it is the full name that would
    // be written.
    if (QFileInfo::exists(name) &&
        QMessageBox::question(nullptr, QStringLiteral("Confirmação"),
                              QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return {};
    return name;
}

// Nothing is read from the grid until a name has been chosen and its extension accepted.
void ExportaGridExcel(ui::DataGrid& grid) {
    const QString name = EscolheArquivoExportacao();
    if (name.isEmpty())
        return;
    // The text after the last dot decides the format, not the filter picked in the dialog:
    // "vendas.norte.xls" gives ".XLS". Upper-casing makes ".xlsx" and ".XLSX" equal.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : MaiusculasAscii(name.mid(dot));
    if (extension != QLatin1String(".XLS") && extension != QLatin1String(".XLSX"))
        throw std::runtime_error("Extensão de arquivo não suportada!");

    const bool escrito =
        comEspera(grid.window(), QStringLiteral("Exportando..."), [&](TEspera& espera) {
            // The view is declared before the sheet that refers to it, so it is destroyed after
            // it. Building it here also puts that work under the wait window.
            const ui::GridExport view = grid.exportView();
            const GridSheet sheet(view, espera);
            if (extension == QLatin1String(".XLS"))
                excel::writeXls(name, sheet);
            else
                excel::writeXlsx(name, sheet);
        });
    // An export that did not finish ends here, without the message that it was concluded.
    if (!escrito)
        return;
    QMessageBox::information(nullptr, QStringLiteral("Informação"),
                             QStringLiteral("Exportação do grid concluída."), QMessageBox::Ok);
}
