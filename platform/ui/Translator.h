#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <vector>

namespace ui {

// The grid kit's own texts (menus, filter and chooser captions), each with an
// id and its built-in Portuguese text. Grids read them through gridText(), so
// an active Translator replaces them.
namespace texts {
struct Text {
    const char* id;
    const char* portuguese;
};
extern const Text GroupByBox, SortAscending, SortDescending, ClearSorting, GroupByThisColumn,
    RemoveFromGrouping, ClearGrouping, ShowGroupByBox, HideGroupByBox, ColumnChooser,
    ColumnChooserCaption, HideColumn, BestFit, BestFitAll, Filter, ClearFilter, ClearAllFilters,
    ShowFilterRow, HideFilterRow, FilterAll, FilterBlanks, FilterOk, FilterCancel, FilterBarCaption,
    FilterContains, FilterBeginsWith, FilterEquals, FilterIsBlank, FilterIsNotBlank, FilterOr,
    FilterAnd, ExpandAll, CollapseAll, NoData, Blank, Untitled, RestoreColumns;
// Every text, for documentation and for writing a translation file.
const std::vector<const Text*>& all();
} // namespace texts

// The current text of a grid text: the active Translator's, else the built-in one.
QString gridText(const texts::Text& text);

// Translator of the grid kit's texts, loaded from a file such as
// "traducaodevexpress.ini". The file is an INI text (UTF-8; read as
// Windows-1252 when it is no valid UTF-8) with one section per language entry,
// counted from 0 in the order they appear; the section's name names the entry.
// Inside a section each line is `TextId=text` (ids as in texts::all(), letter
// case ignored); a value may be written in double quotes to keep blanks at its
// ends. Lines starting with ';' or '#' are comments. Ids that an entry leaves
// out keep their built-in Portuguese text.
//
//   ; grid texts
//   [Português]
//   SortAscending=Classificar em ordem crescente
//   [English]
//   SortAscending=Sort ascending
//
// Activating installs it into the application, so every grid retranslates.
class Translator : public QTranslator {
    Q_OBJECT
public:
    explicit Translator(QObject* parent = nullptr);
    ~Translator() override;

    // Reads the file and selects entry `entryIndex` (the last one when the file
    // has fewer). False, and nothing changed, when it cannot be read or has no
    // entry.
    bool load(const QString& path, int entryIndex);
    // Reads INI text already in memory.
    bool loadText(const QString& text, int entryIndex);

    QStringList entries() const { return names_; }
    int entryIndex() const { return selected_; }
    QString entryName() const;
    // The selected entry's text for an id; a null QString when it has none.
    QString text(const QString& id) const;

    void activate();
    void deactivate();
    bool isActive() const { return active_; }

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

    static constexpr const char* context = "ui::DataGrid";

private:
    QStringList names_;
    std::vector<QHash<QString, QString>> entries_;
    int selected_ = -1;
    bool active_ = false;
};

} // namespace ui
