/*
 * A tree model over GridCells. rebuild() filters the source rows into m_order, sorts it with the
 * group columns as leading keys, then cuts the sorted order into nested groups, each covering a
 * contiguous range of positions in m_order. An index's internal id is 0 at the top level, or the
 * id of its parent group plus 1; data rows inside a last-level group are numbered from that
 * group's first position. m_displayed lists the rows as shown: group rows, plus data rows inside
 * expanded groups. It is recomputed on each expansion change, and expansion survives a rebuild
 * through each group's path.
 */
#include "platform/ui/gridviewmodel.h"

#include "platform/ui/gridcells.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Minus infinity sorts nulls first in ascending order and last in descending order; NaN numbers
// take the same key.
constexpr double nullKey = -std::numeric_limits<double>::infinity();

// A value that sorts by a number of its own: a number, a truth value or a moment.
bool isNumeric(const QVariant &v)
{
    const int type = v.typeId();
    return GridCells::isNumber(v) || type == QMetaType::Bool || type == QMetaType::QDate ||
           type == QMetaType::QDateTime;
}

double numericKey(const QVariant &v)
{
    double d = 0;
    // Dates compare by Julian day and date-times by milliseconds since the epoch.
    if (v.typeId() == QMetaType::QDate)
        d = double(v.toDate().toJulianDay());
    else if (v.typeId() == QMetaType::QDateTime)
        d = double(v.toDateTime().toMSecsSinceEpoch());
    else
        d = v.toDouble();
    return std::isnan(d) ? nullKey : d;
}

// Ranks texts without regard to case (exact case breaks ties); the empty text ranks lowest.
QVector<double> rankTexts(const QVector<QString> &texts)
{
    // Each distinct text is ranked once. For "b", "A", "a": "A" and "a" tie when case is ignored,
    // and exact comparison puts "A" first, giving ranks A 0, a 1, b 2.
    QHash<QString, int> uniqueIndex;
    QStringList uniques;
    QVector<int> ids(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto it = uniqueIndex.constFind(texts.at(i));
        if (it == uniqueIndex.constEnd()) {
            it = uniqueIndex.insert(texts.at(i), int(uniques.size()));
            uniques.append(texts.at(i));
        }
        ids[i] = it.value();
    }
    QVector<int> byText(uniques.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(), [&](int a, int b) {
        const int c = uniques.at(a).compare(uniques.at(b), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : uniques.at(a) < uniques.at(b);
    });
    QVector<int> rank(uniques.size());
    for (int r = 0; r < byText.size(); ++r)
        rank[byText.at(r)] = r;
    QVector<double> keys(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        keys[i] = texts.at(i).isEmpty() ? nullKey : double(rank.at(ids.at(i)));
    return keys;
}

// One sort key per entry of rows: numbers as themselves, texts by rank; nulls lowest.
QVector<double> sortKeys(const GridCells &cells, int column, const QVector<int> &rows)
{
    const qsizetype n = rows.size();
    // A column with no model column can only be ranked by its display text.
    if (cells.modelColumn(column) < 0) {
        QVector<QString> texts(n);
        for (qsizetype i = 0; i < n; ++i)
            texts[i] = cells.displayText(rows.at(i), column);
        return rankTexts(texts);
    }
    QVector<QVariant> values(n);
    bool numeric = true;
    for (qsizetype i = 0; i < n; ++i) {
        values[i] = cells.value(rows.at(i), column);
        const QVariant &v = values.at(i);
        // A single non-null value that is not numeric makes the whole column rank as text: 10, 9
        // and "x" then order as "10", "9", "x".
        if (numeric && v.isValid() && !v.isNull() && !isNumeric(v))
            numeric = false;
    }
    if (numeric) {
        QVector<double> keys(n);
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant &v = values.at(i);
            keys[i] = (!v.isValid() || v.isNull()) ? nullKey : numericKey(v);
        }
        return keys;
    }
    QVector<QString> texts(n);
    for (qsizetype i = 0; i < n; ++i)
        texts[i] = values.at(i).toString();
    return rankTexts(texts);
}

} // namespace

GridViewModel::GridViewModel(const GridCells &cells, QObject *parent)
    : QAbstractItemModel(parent)
    , m_cells(cells)
{}

void GridViewModel::rebuild(const Setup &setup)
{
    // The steps depend on their order: the group columns must be known before sortRows;
    // m_posOfSource and buildGroups need the final order; buildGroups reads the ranks that
    // sortRows fills.
    beginResetModel();
    const int sourceRows = m_cells.rowCount();

    QList<QPair<int, QList<GridFilterCondition>>> filters;
    for (const QString &name : setup.filter.columns()) {
        const int column = m_cells.columnByName(name);
        // Filter columns whose names are unknown are dropped; when none remain, every row passes.
        if (column >= 0)
            filters.append({column, setup.filter.conditionsOn(name)});
    }
    m_order.clear();
    m_order.reserve(sourceRows);
    for (int r = 0; r < sourceRows; ++r) {
        if (filters.isEmpty() ||
            passes(r, filters, setup.filter.join, setup.filter.caseSensitivity))
            m_order.append(r);
    }

    m_groupColumns.clear();
    for (int c : setup.groups) {
        // Group columns out of range or repeated are dropped, keeping the first occurrence's
        // place.
        if (c >= 0 && c < m_cells.columnCount() && !m_groupColumns.contains(c))
            m_groupColumns.append(c);
    }
    sortRows(setup);

    // Rows removed by the filter keep -1.
    m_posOfSource.fill(-1, sourceRows);
    for (int pos = 0; pos < m_order.size(); ++pos)
        m_posOfSource[m_order.at(pos)] = pos;

    m_groups.clear();
    m_rootGroups.clear();
    m_leafGroups.clear();
    if (!m_groupColumns.isEmpty())
        buildGroups(-1, 0, 0, int(m_order.size()));
    QSet<QString> stillExpanded;
    for (int g = 0; g < m_groups.size(); ++g) {
        const QString path = groupPath(g);
        // A group is expanded only if its path was expanded before, so new groups start collapsed.
        // Paths of groups that vanished are dropped, so such a group starts collapsed if it comes
        // back later.
        m_groups[g].expanded = m_expandedPaths.contains(path);
        if (m_groups.at(g).expanded)
            stillExpanded.insert(path);
    }
    m_expandedPaths = stillExpanded;
    recomputeDisplayed();
    endResetModel();
}

// The conditions on one column are alternatives. With And, every filtered column must match; with
// Or, one column suffices. A column with no conditions never matches.
bool GridViewModel::passes(int sourceRow,
                           const QList<QPair<int, QList<GridFilterCondition>>> &filters,
                           GridFilter::Join join, Qt::CaseSensitivity cs) const
{
    for (const auto &[column, conditions] : filters) {
        const QString text = m_cells.displayText(sourceRow, column);
        bool match = false;
        for (const GridFilterCondition &c : conditions) {
            match = gridConditionMatch(c, text, cs);
            if (match)
                break;
        }
        if (join == GridFilter::Join::And && !match)
            return false;
        if (join == GridFilter::Join::Or && match)
            return true;
    }
    return join == GridFilter::Join::And;
}

void GridViewModel::sortRows(const Setup &setup)
{
    struct Key
    {
        QVector<double> values; // per entry of m_order
        bool ascending = true;
    };
    QList<Key> keys;
    const auto orderOf = [&](int column) {
        for (const GridSortKey &k : setup.sort) {
            if (k.column == column)
                return k.order;
        }
        // Group columns with no sort entry group in ascending order.
        return Qt::AscendingOrder;
    };

    // A group is the set of rows with one display text; groups are ordered by the raw value of
    // their first row, so numbers and dates group in their natural order.
    m_groupRanks.clear();
    m_groupTexts.clear();
    for (int column : std::as_const(m_groupColumns)) {
        QHash<QString, int> uniqueIndex;
        QStringList uniques;
        // Each distinct display text forms one group, ordered by the raw value of the first row
        // that showed it, with ties broken by the text. Dates shown as "Jan 2" and "Feb 1"
        // therefore order by date, not alphabetically.
        QVector<int> firstRows; // the source row where each text was met first
        QVector<int> ids(m_order.size());
        for (qsizetype i = 0; i < m_order.size(); ++i) {
            const QString text = m_cells.displayText(m_order.at(i), column);
            auto it = uniqueIndex.constFind(text);
            if (it == uniqueIndex.constEnd()) {
                it = uniqueIndex.insert(text, int(uniques.size()));
                uniques.append(text);
                firstRows.append(m_order.at(i));
            }
            ids[i] = it.value();
        }
        const QVector<double> uniqueKey = sortKeys(m_cells, column, firstRows);
        QVector<int> byKey(uniques.size());
        std::iota(byKey.begin(), byKey.end(), 0);
        std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
            if (uniqueKey.at(a) != uniqueKey.at(b))
                return uniqueKey.at(a) < uniqueKey.at(b);
            return uniques.at(a) < uniques.at(b);
        });
        QVector<int> rank(uniques.size());
        QStringList rankTexts;
        for (int r = 0; r < byKey.size(); ++r) {
            rank[byKey.at(r)] = r;
            // The texts are stored in rank order, so a rank finds its group's text directly.
            rankTexts.append(uniques.at(byKey.at(r)));
        }
        // Indexed by source row so that buildGroups can look ranks up through m_order after
        // sorting; filtered-out rows keep 0 and are never read.
        QVector<int> ranksBySource(m_cells.rowCount(), 0);
        Key key;
        key.ascending = orderOf(column) == Qt::AscendingOrder;
        key.values.resize(m_order.size());
        for (qsizetype i = 0; i < m_order.size(); ++i) {
            ranksBySource[m_order.at(i)] = rank.at(ids.at(i));
            key.values[i] = rank.at(ids.at(i));
        }
        m_groupRanks.append(ranksBySource);
        m_groupTexts.append(rankTexts);
        keys.append(key);
    }
    for (const GridSortKey &k : setup.sort) {
        // Sort entries on group columns are skipped here; their order already applies through
        // orderOf.
        if (k.column < 0 || k.column >= m_cells.columnCount() || m_groupColumns.contains(k.column))
            continue;
        keys.append(Key{sortKeys(m_cells, k.column, m_order), k.order == Qt::AscendingOrder});
    }
    if (keys.isEmpty())
        return;

    QVector<int> perm(m_order.size());
    std::iota(perm.begin(), perm.end(), 0);
    // Sorting positions stably keeps rows that are equal on every key in source order.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        for (const Key &k : std::as_const(keys)) {
            const double ka = k.values.at(a), kb = k.values.at(b);
            if (ka != kb)
                return k.ascending ? ka < kb : ka > kb;
        }
        return false;
    });
    QVector<int> sorted(m_order.size());
    for (qsizetype i = 0; i < perm.size(); ++i)
        sorted[i] = m_order.at(perm.at(i));
    // perm maps each new position to an old one.
    m_order = std::move(sorted);
}

// Runs of equal rank at this level within [first, first + count) become groups; sorting by group
// ranks first makes each run contiguous inside its parent. A group's id is its index in m_groups.
// The parent is stored before recursing, so children get larger ids, and leaf groups are appended
// in position order. For ranks A, A, B over positions 0 to 2, the groups cover 0 (2 rows) and 2 (1
// row).
void GridViewModel::buildGroups(int parent, int level, int first, int count)
{
    const QVector<int> &ranks = m_groupRanks.at(level);
    int i = first;
    const int end = first + count;
    while (i < end) {
        const int rank = ranks.at(m_order.at(i));
        int j = i + 1;
        while (j < end && ranks.at(m_order.at(j)) == rank)
            ++j;
        Group g;
        g.column = m_groupColumns.at(level);
        g.level = level;
        g.text = m_groupTexts.at(level).at(rank);
        g.parent = parent;
        g.first = i;
        g.count = j - i;
        const int id = int(m_groups.size());
        if (parent < 0) {
            g.rowInParent = int(m_rootGroups.size());
            m_rootGroups.append(id);
        } else {
            g.rowInParent = int(m_groups.at(parent).children.size());
            m_groups[parent].children.append(id);
        }
        m_groups.append(g);
        if (level + 1 < m_groupColumns.size())
            buildGroups(id, level + 1, i, j - i);
        else
            m_leafGroups.append(id);
        i = j;
    }
}

// Ids change on every rebuild, so expansion is remembered by path: column number, ":" and group
// text for each level from the root down, each ending in the 0x1F character.
QString GridViewModel::groupPath(int group) const
{
    QString path;
    for (int g = group; g >= 0; g = m_groups.at(g).parent)
        path.prepend(QString::number(m_groups.at(g).column) + u':' + m_groups.at(g).text + u'\x1f');
    return path;
}

void GridViewModel::recomputeDisplayed()
{
    m_displayed.clear();
    m_displayRowOfGroup.fill(-1, m_groups.size());
    m_displayRowOfPos.fill(-1, m_order.size());
    // Without grouping, display rows and positions coincide.
    if (m_groupColumns.isEmpty()) {
        m_displayed.reserve(m_order.size());
        for (int pos = 0; pos < m_order.size(); ++pos) {
            m_displayRowOfPos[pos] = pos;
            m_displayed.append({-1, pos});
        }
        return;
    }
    const std::function<void(const QVector<int> &)> walk = [&](const QVector<int> &ids) {
        for (int g : ids) {
            m_displayRowOfGroup[g] = int(m_displayed.size());
            m_displayed.append({g, -1});
            const Group &group = m_groups.at(g);
            // Nothing beneath a collapsed group is listed, even expanded descendants; their
            // positions keep display row -1.
            if (!group.expanded)
                continue;
            if (!group.children.isEmpty()) {
                walk(group.children);
            } else {
                for (int pos = group.first; pos < group.first + group.count; ++pos) {
                    m_displayRowOfPos[pos] = int(m_displayed.size());
                    m_displayed.append({-1, pos});
                }
            }
        }
    };
    walk(m_rootGroups);
}

void GridViewModel::setGroupExpanded(int group, bool expanded)
{
    // Out-of-range ids and unchanged states do nothing.
    if (group < 0 || group >= m_groups.size() || m_groups.at(group).expanded == expanded)
        return;
    m_groups[group].expanded = expanded;
    if (expanded)
        m_expandedPaths.insert(groupPath(group));
    else
        m_expandedPaths.remove(groupPath(group));
    recomputeDisplayed();
}

void GridViewModel::setAllExpanded(bool expanded)
{
    // Clearing first means that collapsing all groups leaves no remembered paths.
    m_expandedPaths.clear();
    for (int g = 0; g < m_groups.size(); ++g) {
        m_groups[g].expanded = expanded;
        if (expanded)
            m_expandedPaths.insert(groupPath(g));
    }
    recomputeDisplayed();
}

bool GridViewModel::isGroup(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return false;
    const quintptr pid = index.internalId();
    // An item's level is one more than its parent group's; it is a group while that level is below
    // the number of group columns. Without grouping, every top-level item is therefore a data row.
    const int level = pid == 0 ? 0 : m_groups.at(int(pid) - 1).level + 1;
    return level < m_groupColumns.size();
}

int GridViewModel::groupOf(const QModelIndex &index) const
{
    if (!isGroup(index))
        return -1;
    const quintptr pid = index.internalId();
    return pid == 0 ? m_rootGroups.at(index.row())
                    : m_groups.at(int(pid) - 1).children.at(index.row());
}

int GridViewModel::sourceRowOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || isGroup(index))
        return -1;
    const quintptr pid = index.internalId();
    // Under a leaf group, the row counts from the group's first position.
    const int pos = pid == 0 ? index.row() : m_groups.at(int(pid) - 1).first + index.row();
    return m_order.value(pos, -1);
}

int GridViewModel::displayRowOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    if (isGroup(index))
        return m_displayRowOfGroup.value(groupOf(index), -1);
    const quintptr pid = index.internalId();
    const int pos = pid == 0 ? index.row() : m_groups.at(int(pid) - 1).first + index.row();
    // -1 for a row hidden inside a collapsed group.
    return m_displayRowOfPos.value(pos, -1);
}

QModelIndex GridViewModel::indexOfGroup(int group, int column) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    const Group &g = m_groups.at(group);
    return createIndex(g.rowInParent, column, quintptr(g.parent + 1));
}

QModelIndex GridViewModel::indexOfSourceRow(int sourceRow, int column) const
{
    const int pos = m_posOfSource.value(sourceRow, -1);
    if (pos < 0)
        return {};
    if (m_groupColumns.isEmpty())
        return createIndex(pos, column, quintptr(0));
    // The leaves' first positions ascend. upper_bound finds the first leaf starting after pos, and
    // the one before it holds pos: for leaves at 0, 3 and 7, pos 5 is row 2 of the leaf at 3. The
    // leaf at 0 guarantees a predecessor.
    const auto it = std::upper_bound(m_leafGroups.cbegin(), m_leafGroups.cend(), pos,
                                     [&](int p, int g) { return p < m_groups.at(g).first; });
    const int leaf = *(it - 1);
    return createIndex(pos - m_groups.at(leaf).first, column, quintptr(leaf + 1));
}

QModelIndex GridViewModel::indexOfDisplayRow(int displayRow, int column) const
{
    if (displayRow < 0 || displayRow >= m_displayed.size())
        return {};
    const Displayed &d = m_displayed.at(displayRow);
    if (d.group >= 0)
        return indexOfGroup(d.group, column);
    return indexOfSourceRow(m_order.at(d.orderPos), column);
}

QString GridViewModel::groupRowText(int group) const
{
    const Group &g = m_groups.at(group);
    const QString caption = m_cells.column(g.column).caption;
    // Shown as "Caption : text", or the text alone when the column has no caption.
    return caption.isEmpty() ? g.text : caption + QStringLiteral(" : ") + g.text;
}

QModelIndex GridViewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent))
        return {};
    // The child's internal id is the parent group's id plus 1.
    return createIndex(row, column, quintptr(parent.isValid() ? groupOf(parent) + 1 : 0));
}

QModelIndex GridViewModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return indexOfGroup(int(child.internalId()) - 1);
}

int GridViewModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groupColumns.isEmpty() ? m_order.size() : m_rootGroups.size());
    if (parent.column() != 0 || !isGroup(parent))
        return 0;
    const Group &g = m_groups.at(groupOf(parent));
    return g.level + 1 == m_groupColumns.size() ? g.count : int(g.children.size());
}

int GridViewModel::columnCount(const QModelIndex &parent) const
{
    // Data rows have no children, so nothing beneath them has columns.
    if (parent.isValid() && !isGroup(parent))
        return 0;
    return m_cells.columnCount();
}

QVariant GridViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const bool group = isGroup(index);
    switch (role) {
    case IsGroupRole:
        return group;
    case SourceRowRole:
        return sourceRowOf(index);
    case GroupLevelRole:
        return group ? m_groups.at(groupOf(index)).level : -1;
    case DisplayRowRole:
        return displayRowOf(index);
    case Qt::DisplayRole:
        if (group)
            return index.column() == 0 ? groupRowText(groupOf(index)) : QString();
        return m_cells.displayText(sourceRowOf(index), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_cells.column(index.column()).alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // The provider is called once per role, so twice for each data cell painted with both
        // colours.
        if (group || !m_styleProvider)
            return {};
        GridCellInfo info;
        info.sourceRow = sourceRowOf(index);
        info.column = index.column();
        info.displayRow = displayRowOf(index);
        // focused is never set here and stays false.
        info.selected = info.sourceRow == m_selectedSourceRow;
        const GridCellStyle style = m_styleProvider(info);
        return role == Qt::BackgroundRole ? style.background : style.text;
    }
    default:
        return {};
    }
}

QVariant GridViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cells.columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_cells.column(section).caption;
    return {};
}

Qt::ItemFlags GridViewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Data rows are leaves: said so, the view keeps no expansion state (a persistent index, which
    // every later change of the model must update) for each of them on expanding all.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return isGroup(index) ? flags : flags | Qt::ItemNeverHasChildren;
}
