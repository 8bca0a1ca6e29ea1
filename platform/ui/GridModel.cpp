/*
 * Turns a query's cached rows into a filtered, sorted and optionally grouped tree, and adds up
 * summaries for the whole and for single groups. rebuild() derives the tree in one pass: fields
 * and formats, rows that pass the filters, their order, then groups as ranges over the sorted
 * rows. Changes of filter, sort or grouping go through it, while an edited cell only drops cached
 * ranks and sums. Two kinds of row number must be kept apart: a source row counts in the query, a
 * position counts in rows_, and positionOf_ maps the first to the second.
 */
#include "platform/ui/GridModel.h"

#include "platform/db/Query.h"
#include "platform/ui/Translator.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace ui {

// A filter made ready for many rows.
struct PreparedFilter {
    int column;
    ColumnFilter::Kind kind;
    // Used by the Values kind only: an exact, case-sensitive lookup whose cost hardly grows with
    // the number of chosen texts.
    QSet<QString> values;
    QString text;
};

namespace {

// Stands for null in the lists of sort keys. It is below any finite number, so blanks come first
// ascending and last descending, and as nulls compare equal they form one group.
constexpr double nullKey = -std::numeric_limits<double>::infinity();
// Keeps group paths unambiguous: without a separator, "a" over "bc" and "ab" over "c" would give
// the same path.
const QChar pathSeparator(0x1f);

bool matches(const PreparedFilter& f, const QString& text) {
    switch (f.kind) {
    case ColumnFilter::Kind::Values:
        return f.values.contains(text);
    case ColumnFilter::Kind::Contains:
        return text.contains(f.text, Qt::CaseInsensitive);
    case ColumnFilter::Kind::BeginsWith:
        return text.startsWith(f.text, Qt::CaseInsensitive);
    case ColumnFilter::Kind::Equals:
        return text.compare(f.text, Qt::CaseInsensitive) == 0;
    case ColumnFilter::Kind::Blanks:
        return text.isEmpty();
    case ColumnFilter::Kind::NonBlanks:
        return !text.isEmpty();
    }
    return true;
}

// Leaves out the filter of column except, so that a column's own filter doesn't narrow its list of
// choices; -1 leaves out no real column.
std::vector<PreparedFilter> prepareFilters(const std::map<int, ColumnFilter>& filters, int except) {
    std::vector<PreparedFilter> prepared;
    for (const auto& [c, f] : filters) {
        if (c == except)
            continue;
        // value(0) gives an empty string when the filter has no texts, as with Blanks.
        PreparedFilter p{c, f.kind, {}, f.texts.value(0)};
        for (const QString& t : f.texts)
            p.values.insert(t);
        prepared.push_back(std::move(p));
    }
    return prepared;
}

} // namespace

GridModel::GridModel(QObject* parent)
    : QAbstractItemModel(parent) {}

GridModel::~GridModel() = default;

void GridModel::setQuery(db::Query* query) {
    if (query_ == query)
        return;
    // Without this, signals of the former query would go on rebuilding the model.
    if (query_)
        disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query_) {
        connect(query_, &db::Query::reset, this, &GridModel::onQueryReset);
        connect(query_, &db::Query::rowChanged, this, &GridModel::onRowChanged);
        connect(query_, &QObject::destroyed, this, &GridModel::onQueryReset);
    }
    rebuild();
}

void GridModel::setColumns(std::vector<GridColumn> columns) {
    columns_ = std::move(columns);
    // Filters, sort and grouping refer to columns by number, so they would point at the wrong
    // columns once the list is replaced.
    filters_.clear();
    sortColumn_ = -1;
    groupColumns_.clear();
    rebuild();
}

void GridModel::setColumn(int c, const GridColumn& column) {
    const GridColumn old = columns_[size_t(c)];
    columns_[size_t(c)] = column;
    // These settings change the derived rows, texts or sums. Others, such as the caption, need no
    // reset, which would cost the views their selection and current cell.
    const bool reshapes = old.field.compare(column.field, Qt::CaseInsensitive) != 0 ||
                          old.displayFormat != column.displayFormat || old.tick != column.tick ||
                          old.summary.kind != column.summary.kind ||
                          old.summary.format != column.summary.format;
    if (reshapes) {
        rebuild();
        return;
    }
    emit headerDataChanged(Qt::Horizontal, c, c);
}

// -1 means that the column has no field to read, which is also the case without an active query. A
// result of 0 or more thus implies a query, which is why callers use query_ after this check
// alone.
int GridModel::fieldIndex(int c) const {
    return c >= 0 && c < int(fields_.size()) ? fields_[size_t(c)] : -1;
}

// Stores the layout without a signal or a rebuild, as neither value affects rows or texts. c must
// be a valid column.
void GridModel::setColumnLayout(int c, int width, bool visible) {
    columns_[size_t(c)].width = width;
    columns_[size_t(c)].visible = visible;
}

Qt::Alignment GridModel::alignment(int c) const {
    const GridColumn& col = columns_[size_t(c)];
    // Only the horizontal part of the setting counts; cells are centred vertically whatever it
    // says.
    if (col.alignment & Qt::AlignHorizontal_Mask)
        return (col.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (col.tick)
        return Qt::AlignCenter;
    const int f = fieldIndex(c);
    const bool number =
        f >= 0 && query_->cache().column(f).storage == db::RowCache::Storage::Number;
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// An empty optional removes the column's filter; when there was none, nothing is rebuilt and no
// signal goes out.
void GridModel::setFilter(int c, const std::optional<ColumnFilter>& filter) {
    if (filter)
        filters_[c] = *filter;
    else if (!filters_.erase(c))
        return;
    rebuild();
    emit filterChanged();
}

void GridModel::clearFilters() {
    if (filters_.empty())
        return;
    filters_.clear();
    rebuild();
    emit filterChanged();
}

// A column number outside the list, such as -1, means no sorting: rows keep the query's order
// within their groups.
void GridModel::setSort(int c, Qt::SortOrder order) {
    sortColumn_ = c;
    sortOrder_ = order;
    rebuild();
    emit sortChanged();
}

// The first column forms the outermost level. Unknown numbers and repeats are dropped, so {2, 2,
// 9} over five columns becomes {2}.
void GridModel::setGroupColumns(const std::vector<int>& columns) {
    groupColumns_.clear();
    for (int c : columns)
        if (c >= 0 && c < int(columns_.size()) &&
            std::find(groupColumns_.begin(), groupColumns_.end(), c) == groupColumns_.end())
            groupColumns_.push_back(c);
    rebuild();
    emit groupingChanged();
}

// A row must match all filters. They see display texts, so rounding counts: 1.26 shown as "1.3"
// matches "1.3" and not "1.26". A filter for a column number outside the list is ignored.
bool GridModel::passes(const std::vector<PreparedFilter>& filters, int row) const {
    for (const PreparedFilter& f : filters)
        if (f.column >= 0 && f.column < int(columns_.size()) &&
            !matches(f, displayText(row, f.column)))
            return false;
    return true;
}

// Lists the texts to choose from among the rows that pass the other columns' filters. The order
// follows the underlying values, so numbers come as 2, 10 and not as "10", "2".
QStringList GridModel::distinctTexts(int c) const {
    if (c < 0 || c >= int(columns_.size()))
        return {};
    const int count = query_ && query_->active() ? query_->recordCount() : 0;
    const std::vector<PreparedFilter> others = prepareFilters(filters_, c);
    const std::vector<double> keys = sortKeys(c);
    std::vector<std::pair<double, QString>> found;
    QSet<QString> seen;
    for (int r = 0; r < count; ++r) {
        if (!passes(others, r))
            continue;
        QString text = displayText(r, c);
        // Values that look alike once formatted share one entry, placed by the key of the first
        // row that shows it: 1.2 and 1.4 under "0" both give "1".
        if (seen.contains(text))
            continue;
        seen.insert(text);
        // std::move is only a cast here, so isEmpty() still sees the text whichever argument is
        // evaluated first. An empty text takes the null key and so joins the blanks at the top.
        found.emplace_back(text.isEmpty() ? nullKey : keys[size_t(r)], std::move(text));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (auto& f : found)
        out << f.second;
    return out;
}

// ---- derivation ------------------------------------------------------------

void GridModel::resolveFields() {
    // Columns start unbound, and only an active query can bind them. The three lists filled here
    // stay as long as columns_, so one column number indexes each of them.
    fields_.assign(columns_.size(), -1);
    formats_.clear();
    summaryFormats_.clear();
    for (size_t c = 0; c < columns_.size(); ++c) {
        formats_.emplace_back(columns_[c].displayFormat);
        summaryFormats_.emplace_back(columns_[c].summary.format);
        if (query_ && query_->active())
            fields_[c] = query_->fieldIndex(columns_[c].field);
    }
}

void GridModel::onQueryReset() {
    // A rank depends on the texts of all rows, so new rows make it stale; a change of sort or
    // filter alone can reuse it.
    ranks_.clear();
    rebuild();
}

// Summaries are summed again when next read: a walk that ticks every row
// must not pay for them on each tick.
void GridModel::invalidateDerived() {
    footer_.reset();
    groupSummariesStale_ = true;
}

void GridModel::rebuild() {
    beginResetModel();
    // Must come before the filters and groups: both go through displayText(), which reads the
    // fields and formats set here.
    resolveFields();
    rows_.clear();
    groups_.clear();
    topGroups_.clear();
    leafOf_.clear();
    const int count = query_ && query_->active() ? query_->recordCount() : 0;

    const std::vector<PreparedFilter> prepared = prepareFilters(filters_, -1);
    rows_.reserve(size_t(count));
    for (int r = 0; r < count; ++r)
        if (passes(prepared, r))
            rows_.push_back(r);
    std::vector<std::vector<double>> groupKeys;
    // Worked out once per level and used twice, to order the rows and then to cut them into
    // groups; both steps must see the same keys.
    for (int c : groupColumns_)
        groupKeys.push_back(sortKeys(c));
    sortRows(groupKeys);
    // The inverse of rows_, with -1 for rows filtered out: rows_ {4, 1} gives positionOf_[4] = 0
    // and positionOf_[1] = 1. It can only be filled once the rows are sorted.
    positionOf_.assign(size_t(count), -1);
    for (size_t p = 0; p < rows_.size(); ++p)
        positionOf_[size_t(rows_[p])] = int(p);
    if (depth() > 0) {
        leafOf_.assign(rows_.size(), -1);
        if (!rows_.empty())
            buildGroups(groupKeys, 0, 0, int(rows_.size()), -1);
    }
    invalidateDerived();
    endResetModel();
}

// Gives one number per source row whatever the storage, so sorting and grouping compare doubles
// only. Nulls, and all rows of an unbound column, keep nullKey.
std::vector<double> GridModel::sortKeys(int c) const {
    const int f = fieldIndex(c);
    const int count = query_ && query_->active() ? query_->recordCount() : 0;
    std::vector<double> keys(size_t(count), nullKey);
    if (f < 0)
        return keys;
    const db::RowCache::Column& col = query_->cache().column(f);
    switch (col.storage) {
    case db::RowCache::Storage::Number:
        for (int r = 0; r < count; ++r)
            if (!col.nulls[size_t(r)])
                keys[size_t(r)] = col.numbers[size_t(r)];
        break;
    case db::RowCache::Storage::DateTime:
        for (int r = 0; r < count; ++r)
            if (!col.nulls[size_t(r)])
                keys[size_t(r)] = double(col.instants[size_t(r)]);
        break;
    case db::RowCache::Storage::Text: {
        const std::vector<int>& ranks = textRanks(f);
        for (int r = 0; r < count; ++r)
            if (ranks[size_t(r)] >= 0)
                keys[size_t(r)] = ranks[size_t(r)];
        break;
    }
    }
    return keys;
}

// Each distinct text gets its place in the locale's collation (letter case
// ignored, ties broken by the exact text), so sorting and grouping compare
// integers instead of collating every pair.
const std::vector<int>& GridModel::textRanks(int field) const {
    // Computed on first use per field and kept until the query resets or a row changes.
    auto found = ranks_.find(field);
    if (found != ranks_.end())
        return found->second;
    const db::RowCache& cache = query_->cache();
    const db::RowCache::Column& col = cache.column(field);
    const int count = cache.rowCount();
    std::vector<std::string> edited; // utf-8 of texts changed after the fetch
    // The reserve is needed for correctness, not just speed: cells holds views into these strings,
    // and a reallocation would move them and could leave the views dangling.
    edited.reserve(col.editedText.size());
    std::vector<std::string_view> cells(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
        const auto e = col.editedText.find(r);
        if (e != col.editedText.end()) {
            edited.push_back(e->second.toStdString());
            cells[size_t(r)] = edited.back();
        } else {
            cells[size_t(r)] = col.texts[size_t(r)];
        }
    }
    std::unordered_map<std::string_view, int> idOf;
    idOf.reserve(size_t(count));
    std::vector<std::string_view> distinct;
    std::vector<int> rowIds(size_t(count), -1);
    for (int r = 0; r < count; ++r) {
        if (col.nulls[size_t(r)])
            continue;
        // A new text gets the next free id, so "b", "a", "b" become ids 0, 1, 0. Nulls keep -1.
        const auto [it, added] = idOf.try_emplace(cells[size_t(r)], int(distinct.size()));
        if (added)
            distinct.push_back(cells[size_t(r)]);
        rowIds[size_t(r)] = it->second;
    }
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Collation work is done once per distinct text, which makes the many comparisons of the sort
    // cheap.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (std::string_view t : distinct)
        keys.push_back(collator.sortKey(QString::fromUtf8(t.data(), qsizetype(t.size()))));
    std::vector<int> order(distinct.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Texts that collate as equal, like "Ana" and "ANA", still need ranks of their own, or
    // grouping would merge them. Comparing their bytes sets them apart in a fixed order.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int cmp = keys[size_t(a)].compare(keys[size_t(b)]);
        return cmp != 0 ? cmp < 0 : distinct[size_t(a)] < distinct[size_t(b)];
    });
    // Inverts the order: {1, 0} means that id 1 comes first, so id 1 gets rank 0 and id 0 rank 1.
    // Rows "b", "a", "b" thus end up with ranks 1, 0, 1.
    std::vector<int> rankOfId(distinct.size());
    for (size_t i = 0; i < order.size(); ++i)
        rankOfId[size_t(order[i])] = int(i);
    std::vector<int> ranks(size_t(count), -1);
    for (int r = 0; r < count; ++r)
        if (rowIds[size_t(r)] >= 0)
            ranks[size_t(r)] = rankOfId[size_t(rowIds[size_t(r)])];
    return ranks_.emplace(field, std::move(ranks)).first->second;
}

// Puts the group keys before the sort column, so that rows of one group lie next to each other, as
// buildGroups() requires.
void GridModel::sortRows(const std::vector<std::vector<double>>& groupKeys) {
    struct Key {
        const std::vector<double>* values;
        bool descending;
    };
    std::vector<Key> keys;
    for (size_t level = 0; level < groupColumns_.size(); ++level) {
        const int c = groupColumns_[level];
        keys.push_back({&groupKeys[level], c == sortColumn_ && sortOrder_ == Qt::DescendingOrder});
    }
    // Sorting by a grouped column only turns the direction of its level, set above; as a last key
    // it would add nothing, since rows of one group are equal in it.
    const bool sortIsGroup =
        std::find(groupColumns_.begin(), groupColumns_.end(), sortColumn_) != groupColumns_.end();
    std::vector<double> sortValues;
    if (sortColumn_ >= 0 && sortColumn_ < int(columns_.size()) && !sortIsGroup) {
        sortValues = sortKeys(sortColumn_);
        keys.push_back({&sortValues, sortOrder_ == Qt::DescendingOrder});
    }
    if (keys.empty())
        return;
    // Stable, so rows with equal keys keep the order the query gave them.
    std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) {
        for (const Key& k : keys) {
            const double x = (*k.values)[size_t(a)], y = (*k.values)[size_t(b)];
            if (x != y)
                return k.descending ? x > y : x < y;
        }
        return false;
    });
}

// Cuts the positions [first, last) into runs of equal keys and recurses into each run for the next
// level. Keys 1, 1, 2 from position 0 give the groups [0, 2) and [2, 3). A group gets its id
// before its children do, so a parent's id is always the lower one.
void GridModel::buildGroups(const std::vector<std::vector<double>>& groupKeys, int level, int first,
                            int last, int parent) {
    const int c = groupColumns_[size_t(level)];
    const std::vector<double>& keys = groupKeys[size_t(level)];
    int index = 0;
    for (int i = first; i < last;) {
        int j = i + 1;
        while (j < last && keys[size_t(rows_[size_t(j)])] == keys[size_t(rows_[size_t(i)])])
            ++j;
        Group g;
        g.level = level;
        g.parent = parent;
        g.indexInParent = index++;
        g.first = i;
        g.last = j;
        // Joins the texts from the outermost group down to this one. Unlike the id, the path keeps
        // its meaning across a rebuild, so an expanded group opens again after a new sort or
        // filter.
        g.path = (parent >= 0 ? groups_[size_t(parent)].path : QString()) + pathSeparator +
                 displayText(rows_[size_t(i)], c);
        g.expanded = expandedPaths_.contains(g.path);
        const int id = int(groups_.size());
        // This may reallocate groups_, so the code around it holds ids and looks groups up again
        // instead of keeping references.
        groups_.push_back(std::move(g));
        if (parent < 0)
            topGroups_.push_back(id);
        else
            groups_[size_t(parent)].children.push_back(id);
        // On the last level each position of the run notes its group instead, which lets
        // indexOfSourceRow() find it without a search.
        if (level + 1 < depth())
            buildGroups(groupKeys, level + 1, i, j, id);
        else
            std::fill(leafOf_.begin() + i, leafOf_.begin() + j, id);
        i = j;
    }
}

// The row stays where it is, even when its new value no longer fits the filter, sort or group; the
// next rebuild() moves it.
void GridModel::onRowChanged(int row) {
    ranks_.clear();
    invalidateDerived();
    emit cellsChanged(row);
}

// ---- rows and groups -------------------------------------------------------

int GridModel::groupOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || depth() == 0)
        return -1;
    // An index's internal id holds the parent group's id plus one, with 0 for the top level,
    // because the id is unsigned. A child of group 4 carries 5.
    const int parent = int(index.internalId()) - 1;
    if (parent < 0)
        return index.row() < int(topGroups_.size()) ? topGroups_[size_t(index.row())] : -1;
    const Group& g = groups_[size_t(parent)];
    // Groups of the last level hold data rows, so an index below them is no group.
    if (g.level < depth() - 1 && index.row() < int(g.children.size()))
        return g.children[size_t(index.row())];
    return -1;
}

QModelIndex GridModel::groupIndex(int g) const {
    const Group& group = groups_[size_t(g)];
    return createIndex(group.indexInParent, 0, quintptr(group.parent + 1));
}

bool GridModel::isGroup(const QModelIndex& index) const {
    return groupOf(index) >= 0;
}

int GridModel::sourceRow(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return -1;
    if (depth() == 0)
        return index.row() < int(rows_.size()) ? rows_[size_t(index.row())] : -1;
    const int parent = int(index.internalId()) - 1;
    // With grouping on, the top level holds groups only, so an index there has no source row.
    if (parent < 0)
        return -1;
    const Group& g = groups_[size_t(parent)];
    if (g.level != depth() - 1 || g.first + index.row() >= g.last)
        return -1;
    return rows_[size_t(g.first + index.row())];
}

// Gives an invalid index for a row that is filtered out or out of range. Grouped rows count from
// their group's start: position 12 in a group covering [10, 15) becomes child row 2.
QModelIndex GridModel::indexOfSourceRow(int row, int column) const {
    if (row < 0 || row >= int(positionOf_.size()) || positionOf_[size_t(row)] < 0)
        return {};
    const int p = positionOf_[size_t(row)];
    if (depth() == 0)
        return createIndex(p, column, quintptr(0));
    const int leaf = leafOf_[size_t(p)];
    return createIndex(p - groups_[size_t(leaf)].first, column, quintptr(leaf + 1));
}

// Finds what stands for a row on screen: the row itself, or the group line that hides it.
QModelIndex GridModel::shownIndexOfSourceRow(int row) const {
    const QModelIndex own = indexOfSourceRow(row);
    if (!own.isValid() || depth() == 0)
        return own;
    std::vector<int> chain;
    for (int g = leafOf_[size_t(positionOf_[size_t(row)])]; g >= 0; g = groups_[size_t(g)].parent)
        chain.push_back(g);
    // Goes from the outermost group inwards: a collapsed group hides everything below it, so only
    // the first one met can be on screen itself.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!groups_[size_t(*it)].expanded)
            return groupIndex(*it);
    return own;
}

// Returns source rows in display order. A collapsed group cuts off its whole branch, even when
// groups inside it are marked as expanded.
std::vector<int> GridModel::visibleRows() const {
    if (depth() == 0)
        return rows_;
    std::vector<int> out;
    std::function<void(int)> walk = [&](int g) {
        const Group& group = groups_[size_t(g)];
        if (!group.expanded)
            return;
        if (group.level == depth() - 1)
            out.insert(out.end(), rows_.begin() + group.first, rows_.begin() + group.last);
        else
            for (int child : group.children)
                walk(child);
    };
    for (int g : topGroups_)
        walk(g);
    return out;
}

bool GridModel::isExpanded(const QModelIndex& group) const {
    const int g = groupOf(group);
    return g >= 0 && groups_[size_t(g)].expanded;
}

// Keeps flag and path in step: the flag serves the current groups, the path restores it at the
// next rebuild(). An index that is no group is ignored.
void GridModel::setExpanded(const QModelIndex& group, bool expanded) {
    const int g = groupOf(group);
    if (g < 0)
        return;
    groups_[size_t(g)].expanded = expanded;
    if (expanded)
        expandedPaths_.insert(groups_[size_t(g)].path);
    else
        expandedPaths_.remove(groups_[size_t(g)].path);
}

void GridModel::setAllExpanded(bool expanded) {
    // Also forgets groups that the current filter hides, whereas expanding adds only the paths of
    // groups that exist now.
    if (!expanded)
        expandedPaths_.clear();
    for (Group& g : groups_) {
        g.expanded = expanded;
        if (expanded)
            expandedPaths_.insert(g.path);
    }
}

std::vector<QModelIndex> GridModel::expandedGroups() const {
    std::vector<QModelIndex> out;
    for (size_t g = 0; g < groups_.size(); ++g)
        if (groups_[g].expanded)
            out.push_back(groupIndex(int(g)));
    return out;
}

// ---- cells -----------------------------------------------------------------

db::Variant GridModel::value(int sourceRow, int c) const {
    const int f = fieldIndex(c);
    if (f < 0 || sourceRow < 0 || sourceRow >= query_->recordCount())
        return db::Variant::null();
    return query_->value(sourceRow, f);
}

// Unlike value(), this doesn't check sourceRow, so callers must pass an existing row. Null and an
// unbound column both give empty text, which the Blanks filter relies on.
QString GridModel::displayText(int sourceRow, int c) const {
    const int f = fieldIndex(c);
    if (f < 0)
        return {};
    const db::RowCache& cache = query_->cache();
    if (cache.isNull(sourceRow, f))
        return {};
    const db::RowCache::Column& col = cache.column(f);
    const DisplayFormat& format = formats_[size_t(c)];
    if (col.storage == db::RowCache::Storage::Text)
        return cache.text(sourceRow, f);
    // Booleans skip the display format and show their plain form.
    if (format.isEmpty() || col.kind == db::Variant::Kind::Boolean)
        return cache.value(sourceRow, f).toString();
    if (col.storage == db::RowCache::Storage::Number)
        return format.number(col.numbers[size_t(sourceRow)]);
    return format.dateTime(cache.value(sourceRow, f).toDateTime());
}

QString GridModel::groupCaption(const QModelIndex& group) const {
    const int g = groupOf(group);
    if (g < 0)
        return {};
    const Group& grp = groups_[size_t(g)];
    const int c = groupColumns_[size_t(grp.level)];
    const GridColumn& col = columns_[size_t(c)];
    // Rows of a group share the same key at this level, so the first one speaks for them all.
    QString text = displayText(rows_[size_t(grp.first)], c);
    if (text.isEmpty())
        text = gridText(texts::Blank);
    return (col.caption.isEmpty() ? col.field : col.caption) + QStringLiteral(" : ") + text;
}

// ---- summaries ---------------------------------------------------------------

namespace {

// Decimals (weights are numeric(…,3)) add up in whole units of their last
// place: the total is the double nearest to the decimal sum, not one that
// drifts with the rows (0.1 + 0.2 is 0.3, never 0.30000000000000004).
class ColumnSum {
public:
    // A scale outside 0 to 9 has no power in the table and turns unit counting off, leaving the
    // plain sum.
    explicit ColumnSum(int scale)
        : scale_(scale >= 0 && scale < int(std::size(kPowers)) ? scale : -1) {}

    void add(double v) {
        // Kept up in every case, so that a switch to the plain sum halfway loses none of the
        // earlier values.
        plain_ += v;
        if (scale_ < 0)
            return;
        // With scale 3, 0.1 and 0.2 count as 100 and 200 units, and 300 / 1000 gives 0.3. The
        // negated range test also turns away NaN, and it runs first so that llround() only gets
        // values that fit.
        const double scaled = v * kPowers[scale_];
        // Up to 15 digits a decimal's units are exact in a double.
        if (!(std::fabs(scaled) < 1e15) ||
            __builtin_add_overflow(units_, std::int64_t(std::llround(scaled)), &units_))
            scale_ = -1;
    }

    double value() const { return scale_ < 0 ? plain_ : double(units_) / kPowers[scale_]; }

private:
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    int scale_;
    std::int64_t units_ = 0;
    double plain_ = 0;
};

} // namespace

// first and last are positions in rows_, so a group's range works as well as the whole list. Nulls
// are skipped altogether: 4, null, 8 gives count 2, sum 12 and, later, average 6.
GridModel::Summary GridModel::summarize(int c, int first, int last) const {
    Summary s;
    const int f = fieldIndex(c);
    if (f < 0)
        return s;
    const db::RowCache& cache = query_->cache();
    const db::RowCache::Column& col = cache.column(f);
    const bool numbers = col.storage == db::RowCache::Storage::Number;
    ColumnSum sum(numbers ? col.scale : -1);
    for (int p = first; p < last; ++p) {
        const int r = rows_[size_t(p)];
        if (col.nulls[size_t(r)])
            continue;
        const double v = numbers ? col.numbers[size_t(r)] : cache.number(r, f);
        // The first value sets both bounds, whatever min and max started with.
        if (s.count == 0 || v < s.min)
            s.min = v;
        if (s.count == 0 || v > s.max)
            s.max = v;
        sum.add(v);
        ++s.count;
    }
    s.sum = sum.value();
    return s;
}

// Over no values, Min, Max and Average have no result and show nothing, while Count and Sum still
// give one. The test of count also prevents a division by zero.
std::optional<double> GridModel::summaryResult(int c, const Summary& s) const {
    switch (columns_[size_t(c)].summary.kind) {
    case GridSummary::Kind::None:
        return std::nullopt;
    case GridSummary::Kind::Count:
        return double(s.count);
    case GridSummary::Kind::Sum:
        return s.sum;
    case GridSummary::Kind::Min:
        return s.count ? std::optional<double>(s.min) : std::nullopt;
    case GridSummary::Kind::Max:
        return s.count ? std::optional<double>(s.max) : std::nullopt;
    case GridSummary::Kind::Average:
        return s.count ? std::optional<double>(s.sum / s.count) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> GridModel::summaryValue(int c) const {
    if (c < 0 || c >= int(columns_.size()))
        return std::nullopt;
    // The first read after a change sums all columns that have a summary; later reads, such as
    // those for the other columns of the footer, reuse the result.
    if (!footer_) {
        std::vector<Summary> all(columns_.size());
        for (size_t k = 0; k < columns_.size(); ++k)
            if (columns_[k].summary.kind != GridSummary::Kind::None)
                all[k] = summarize(int(k), 0, int(rows_.size()));
        footer_ = std::move(all);
    }
    return summaryResult(c, (*footer_)[size_t(c)]);
}

QString GridModel::summaryText(int c) const {
    const std::optional<double> v = summaryValue(c);
    return v ? summaryFormats_[size_t(c)].number(*v) : QString();
}

const std::vector<GridModel::Summary>& GridModel::groupSummaries(int g) const {
    // Drops the sums of all groups but computes none, so a change costs little for groups that
    // aren't read again.
    if (groupSummariesStale_) {
        groupSummaries_.assign(groups_.size(), {});
        groupSummariesStale_ = false;
    }
    std::vector<Summary>& s = groupSummaries_[size_t(g)];
    // An empty list marks a group not summed yet. The returned reference points into this cache,
    // so it mustn't be kept past the next change of data or rebuild.
    if (s.empty()) {
        s.resize(columns_.size());
        const Group& group = groups_[size_t(g)];
        for (size_t k = 0; k < columns_.size(); ++k)
            if (columns_[k].summary.kind != GridSummary::Kind::None)
                s[k] = summarize(int(k), group.first, group.last);
    }
    return s;
}

std::optional<double> GridModel::groupSummaryValue(const QModelIndex& group, int c) const {
    const int g = groupOf(group);
    if (g < 0 || c < 0 || c >= int(columns_.size()))
        return std::nullopt;
    return summaryResult(c, groupSummaries(g)[size_t(c)]);
}

QString GridModel::groupSummaryText(const QModelIndex& group, int c) const {
    const std::optional<double> v = groupSummaryValue(group, c);
    return v ? summaryFormats_[size_t(c)].number(*v) : QString();
}

// ---- QAbstractItemModel ------------------------------------------------------

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    // Only a group gets this far as parent, since rowCount() is 0 under data rows.
    return createIndex(row, column, quintptr(groupOf(parent) + 1));
}

QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || depth() == 0)
        return {};
    const int parent = int(child.internalId()) - 1;
    // groupIndex() answers in column 0, the only column under which rowCount() reports children.
    return parent < 0 ? QModelIndex() : groupIndex(parent);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return depth() == 0 ? int(rows_.size()) : int(topGroups_.size());
    const int g = groupOf(parent);
    if (g < 0)
        return 0;
    const Group& group = groups_[size_t(g)];
    // Inner levels count their subgroups, the last level its rows: the range [10, 15) has 5.
    return group.level < depth() - 1 ? int(group.children.size()) : group.last - group.first;
}

int GridModel::columnCount(const QModelIndex&) const {
    return int(columns_.size());
}

bool GridModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !rows_.empty();
    return groupOf(parent) >= 0 && parent.column() == 0;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int c = index.column();
    const GridColumn& col = columns_[size_t(c)];
    const int g = groupOf(index);
    if (g >= 0) {
        switch (role) {
        case Qt::DisplayRole:
            // Group lines show their summaries under the columns; the caption has a role of its
            // own.
            return groupSummaryText(index, c);
        case IsGroupRole:
            return true;
        case GroupLevelRole:
            return groups_[size_t(g)].level;
        case GroupCaptionRole:
            return groupCaption(index);
        case SourceRowRole:
            return -1;
        default:
            return {};
        }
    }
    const int row = sourceRow(index);
    if (row < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A tick column gives no text, or its 1 or 0 would stand beside the check box.
        return col.tick ? QVariant() : QVariant(displayText(row, c));
    case Qt::EditRole:
        // The plain value rather than the formatted text, so an edit doesn't start from a rounded
        // number.
        return value(row, c).toString();
    case Qt::CheckStateRole:
        if (!col.tick)
            return {};
        // Only a value of exactly 1 counts as ticked.
        return fieldIndex(c) >= 0 && query_->number(row, fieldIndex(c)) == 1 ? Qt::Checked
                                                                             : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(alignment(c));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!rowStyle_)
            return {};
        // Both colours start invalid; one that the callback leaves so yields no value, and the
        // view uses its default.
        QColor text, background;
        rowStyle_(row, text, background);
        const QColor& chosen = role == Qt::ForegroundRole ? text : background;
        return chosen.isValid() ? QVariant(chosen) : QVariant();
    }
    case SourceRowRole:
        return row;
    case IsGroupRole:
        return false;
    case MemoPopupRole:
        return col.memoPopup.isValid() ? QVariant(col.memoPopup) : QVariant();
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = sourceRow(index);
    const int c = index.column();
    const int f = fieldIndex(c);
    // The order counts: f >= 0 proves that c is a valid column before columns_ is read. Group
    // lines drop out through row < 0.
    if (row < 0 || f < 0 || columns_[size_t(c)].readOnly)
        return false;
    const GridColumn& col = columns_[size_t(c)];
    db::Variant v;
    if (col.tick) {
        if (role != Qt::CheckStateRole)
            return false;
        // A partly checked state is stored as 0 too.
        v = db::Variant(value.toInt() == Qt::Checked ? 1 : 0);
    } else {
        if (role != Qt::EditRole)
            return false;
        // Trimming serves the blank test and the parsing, so spaces alone become null. A text
        // field otherwise stores what was typed, outer spaces included.
        const QString text = value.toString().trimmed();
        const db::RowCache::Column& column = query_->cache().column(f);
        if (text.isEmpty()) {
            v = db::Variant::null();
        } else if (column.storage == db::RowCache::Storage::Number) {
            bool ok = false;
            // Read in the default locale, the one the cells are shown in: "1.234,5" under pt_BR is
            // 1234.5. Text that doesn't parse is refused and the cell keeps its value.
            const double d = QLocale().toDouble(text, &ok);
            if (!ok)
                return false;
            v = db::Variant(d);
        } else if (column.storage == db::RowCache::Storage::DateTime) {
            const QDateTime dt = db::parseDateTimeText(text);
            if (!dt.isValid())
                return false;
            v = db::Variant(dt);
        } else {
            v = db::Variant(value.toString());
        }
    }
    query_->setCell(row, f, v);
    // Sent after setCell(), so listeners run once the edit has been handed to the query.
    emit editValueChanged(c, row);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isGroup(index) || index.column() >= int(columns_.size()))
        return f;
    const GridColumn& col = columns_[size_t(index.column())];
    // A tick column is toggled in place and opens no text editor, so the two flags exclude each
    // other.
    if (col.tick && !col.readOnly)
        f |= Qt::ItemIsUserCheckable;
    else if (!col.readOnly)
        f |= Qt::ItemIsEditable;
    // Tells views that they needn't look for children under a data row; group lines returned
    // earlier without this flag.
    return f | Qt::ItemNeverHasChildren;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows have no titles, and a section beyond the columns gets an empty answer instead of a read
    // past the list.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    const GridColumn& col = columns_[size_t(section)];
    if (role == Qt::DisplayRole)
        return col.caption;
    if (role == Qt::TextAlignmentRole)
        return int(col.captionAlignment);
    return {};
}

} // namespace ui
