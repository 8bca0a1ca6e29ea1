/*
 * Supplies the grid's captions and lets a translation file replace them. A file is decoded, split
 * into sections and stored as one hash of lower-case ids per section, with one section selected.
 * Once activate() has installed the translator, gridText() asks Qt for a text, Qt calls
 * translate(), and that looks the id up in the selected section. Loading and activating may come
 * in either order, because loadText() installs an active translator again.
 */
#include "platform/ui/Translator.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace ui {

namespace texts {
// The first string is the key looked up in translation files, so changing it orphans existing
// entries; the second is the fallback shown to the user.
const Text GroupByBox{"GroupByBox", "Arraste o título de uma coluna para cá para agrupar por ela"};
const Text SortAscending{"SortAscending", "Classificar em ordem crescente"};
const Text SortDescending{"SortDescending", "Classificar em ordem decrescente"};
const Text ClearSorting{"ClearSorting", "Remover classificação"};
const Text GroupByThisColumn{"GroupByThisColumn", "Agrupar por esta coluna"};
const Text RemoveFromGrouping{"RemoveFromGrouping", "Remover do agrupamento"};
const Text ClearGrouping{"ClearGrouping", "Desfazer agrupamento"};
const Text ShowGroupByBox{"ShowGroupByBox", "Mostrar painel de agrupamento"};
const Text HideGroupByBox{"HideGroupByBox", "Ocultar painel de agrupamento"};
const Text ColumnChooser{"ColumnChooser", "Selecionar colunas..."};
const Text ColumnChooserCaption{"ColumnChooserCaption", "Personalizar colunas"};
const Text HideColumn{"HideColumn", "Ocultar esta coluna"};
const Text BestFit{"BestFit", "Ajustar largura"};
const Text BestFitAll{"BestFitAll", "Ajustar largura (todas as colunas)"};
const Text Filter{"Filter", "Filtrar..."};
const Text ClearFilter{"ClearFilter", "Limpar filtro desta coluna"};
const Text ClearAllFilters{"ClearAllFilters", "Limpar filtros"};
const Text ShowFilterRow{"ShowFilterRow", "Mostrar linha de filtro"};
const Text HideFilterRow{"HideFilterRow", "Ocultar linha de filtro"};
const Text FilterAll{"FilterAll", "(Todos)"};
const Text FilterBlanks{"FilterBlanks", "(Vazios)"};
const Text FilterOk{"FilterOk", "OK"};
const Text FilterCancel{"FilterCancel", "Cancelar"};
const Text FilterBarCaption{"FilterBarCaption", "Filtro:"};
const Text FilterContains{"FilterContains", "contém"};
const Text FilterBeginsWith{"FilterBeginsWith", "começa com"};
const Text FilterEquals{"FilterEquals", "="};
const Text FilterIsBlank{"FilterIsBlank", "é vazio"};
const Text FilterIsNotBlank{"FilterIsNotBlank", "não é vazio"};
const Text FilterOr{"FilterOr", "ou"};
const Text FilterAnd{"FilterAnd", "e"};
const Text ExpandAll{"ExpandAll", "Expandir tudo"};
const Text CollapseAll{"CollapseAll", "Recolher tudo"};
const Text NoData{"NoData", "<Nenhum dado para exibir>"};
const Text Blank{"Blank", "(Vazio)"};
const Text Untitled{"Untitled", "(sem título)"};
const Text RestoreColumns{"RestoreColumns", "Restaurar colunas padrão"};

// This list is kept by hand: a text added above must be added here too, or callers that walk the
// list will miss it.
const std::vector<const Text*>& all() {
    static const std::vector<const Text*> list{&GroupByBox,
                                               &SortAscending,
                                               &SortDescending,
                                               &ClearSorting,
                                               &GroupByThisColumn,
                                               &RemoveFromGrouping,
                                               &ClearGrouping,
                                               &ShowGroupByBox,
                                               &HideGroupByBox,
                                               &ColumnChooser,
                                               &ColumnChooserCaption,
                                               &HideColumn,
                                               &BestFit,
                                               &BestFitAll,
                                               &Filter,
                                               &ClearFilter,
                                               &ClearAllFilters,
                                               &ShowFilterRow,
                                               &HideFilterRow,
                                               &FilterAll,
                                               &FilterBlanks,
                                               &FilterOk,
                                               &FilterCancel,
                                               &FilterBarCaption,
                                               &FilterContains,
                                               &FilterBeginsWith,
                                               &FilterEquals,
                                               &FilterIsBlank,
                                               &FilterIsNotBlank,
                                               &FilterOr,
                                               &FilterAnd,
                                               &ExpandAll,
                                               &CollapseAll,
                                               &NoData,
                                               &Blank,
                                               &Untitled,
                                               &RestoreColumns};
    return list;
}
} // namespace texts

// The id travels as Qt's disambiguation argument and the Portuguese text as the source, which Qt
// returns unchanged when no installed translator has an answer.
QString gridText(const texts::Text& text) {
    return QCoreApplication::translate(Translator::context, text.portuguese, text.id);
}

namespace {

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // hasError() is meaningful only after this conversion has run over the bytes.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Files written on the original workstations are in the Windows code page.
    QStringDecoder ansi("windows-1252");
    // Whether this code page is available depends on the Qt build; Latin-1 always is, and differs
    // from it only in 0x80 to 0x9F.
    if (ansi.isValid())
        return ansi(bytes);
    return QString::fromLatin1(bytes);
}

// Blanks outside the quotes go first, then one pair of quotes, so blanks inside them survive. A
// lone quote character is kept, as the size test demands two.
QString unquoted(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

Translator::Translator(QObject* parent)
    : QTranslator(parent) {}

Translator::~Translator() {
    deactivate();
}

bool Translator::load(const QString& path, int entryIndex) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadText(decode(file.readAll()), entryIndex);
}

// Parses into local containers and hands them over only at the end, so text without any section
// returns false with the previous entries, selection and installation intact.
bool Translator::loadText(const QString& text, int entryIndex) {
    QStringList names;
    std::vector<QHash<QString, QString>> entries;
    for (QString line : text.split(u'\n')) {
        // Also removes the carriage return that Windows line endings leave after the split.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            names << line.mid(1, line.size() - 2).trimmed();
            // Grows in step with `names`, so one index serves both lists.
            entries.emplace_back();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without '=', lines with nothing before it, and lines ahead of the first
        // section, where back() would have no element.
        if (eq <= 0 || entries.empty())
            continue;
        // Only the first '=' separates: "FilterEquals==" has it at position 12 and yields the
        // value "=". A repeated id within a section takes the later value.
        entries.back().insert(line.left(eq).trimmed().toLower(), unquoted(line.mid(eq + 1)));
    }
    if (entries.empty())
        return false;
    names_ = names;
    entries_ = std::move(entries);
    // With two entries, index 5 selects 1 and index -1 selects 0.
    selected_ = std::clamp(entryIndex, 0, int(entries_.size()) - 1);
    if (active_) {
        // Re-install so that the widgets hear of the new texts.
        deactivate();
        // activate() returns at once while active_ is set, hence the deactivate() before it.
        activate();
    }
    return true;
}

QString Translator::entryName() const {
    return selected_ >= 0 ? names_.value(selected_) : QString();
}

// The check on selected_ also guards the index, as entries_ is empty until a load succeeds. Ids
// are lowered here to match the keys stored by loadText().
QString Translator::text(const QString& id) const {
    if (selected_ < 0)
        return {};
    return entries_[size_t(selected_)].value(id.toLower());
}

void Translator::activate() {
    // Without an application object active_ stays false, so a later call can still install the
    // translator.
    if (active_ || !QCoreApplication::instance())
        return;
    active_ = true;
    QCoreApplication::installTranslator(this);
}

void Translator::deactivate() {
    if (!active_)
        return;
    // Cleared even when the application object is already gone, as may happen when the destructor
    // calls this late in shutdown.
    active_ = false;
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(this);
}

// Qt consults an installed translator for lookups from the whole application, so other contexts,
// and calls without an id, get a null string, which sends Qt on to the next translator or the
// source text.
QString Translator::translate(const char* ctx, const char* sourceText, const char* disambiguation,
                              int n) const {
    if (!disambiguation || qstrcmp(ctx, context) != 0)
        return {};
    return text(QString::fromLatin1(disambiguation));
}

// The base class judges by its own loaded message data, which this class never fills. Reporting
// empty would keep Qt from announcing a language change on installation.
bool Translator::isEmpty() const {
    return selected_ < 0;
}

} // namespace ui
