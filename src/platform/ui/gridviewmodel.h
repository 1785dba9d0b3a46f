#pragma once

#include "platform/ui/gridcolumn.h"
#include "platform/ui/gridfilter.h"
#include "platform/ui/gridstyle.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QVector>

#include <functional>

class GridCells;

// The rows a DataGrid shows, as a tree over arrays of the source model's row numbers: group rows
// on top, data rows beneath the deepest groups. Filtering, sorting and grouping permute and split
// index arrays; no cell is copied. Rebuilt as a whole (a model reset) when its setup or the
// source rows change.
class GridViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        IsGroupRole = Qt::UserRole + 100, // bool
        SourceRowRole,                    // int, -1 for group rows
        GroupLevelRole,                   // int, -1 for data rows
        DisplayRowRole,                   // int: position among the rows as shown
    };

    struct Setup
    {
        GridFilter filter;
        QList<GridSortKey> sort;
        QList<int> groups; // grid columns, outermost first
    };

    struct Group
    {
        int column = -1;
        int level = 0;
        QString text; // the display text that the group's rows share
        int parent = -1;
        int rowInParent = 0;
        QVector<int> children; // child groups (not at the deepest level)
        int first = 0;         // slice of order() holding the group's data rows
        int count = 0;
        bool expanded = false;
    };

    // One row as shown: a group row or a data row.
    struct Displayed
    {
        int group = -1;    // group id, -1 for a data row
        int orderPos = -1; // position in order() for a data row
    };

    using StyleProvider = std::function<GridCellStyle(const GridCellInfo &)>;

    GridViewModel(const GridCells &cells, QObject *parent = nullptr);

    void rebuild(const Setup &setup);
    void setStyleProvider(StyleProvider provider) { m_styleProvider = std::move(provider); }
    void setSelectedSourceRow(int row) { m_selectedSourceRow = row; }

    const QVector<int> &order() const { return m_order; } // filtered source rows as ordered
    int groupLevels() const { return int(m_groupColumns.size()); }
    const QVector<Group> &groups() const { return m_groups; }
    const QVector<int> &rootGroups() const { return m_rootGroups; }
    void setGroupExpanded(int group, bool expanded);
    void setAllExpanded(bool expanded);
    const QVector<Displayed> &displayed() const { return m_displayed; }

    bool isGroup(const QModelIndex &index) const;
    int groupOf(const QModelIndex &index) const;     // -1 for data rows
    int sourceRowOf(const QModelIndex &index) const; // -1 for group rows
    int displayRowOf(const QModelIndex &index) const;
    QModelIndex indexOfGroup(int group, int column = 0) const;
    QModelIndex indexOfSourceRow(int sourceRow, int column = 0) const; // invalid: not shown
    QModelIndex indexOfDisplayRow(int displayRow, int column = 0) const;
    QString groupRowText(int group) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool passes(int sourceRow, const QList<QPair<int, QList<GridFilterCondition>>> &filters,
                GridFilter::Join join, Qt::CaseSensitivity cs) const;
    void sortRows(const Setup &setup);
    void buildGroups(int parent, int level, int first, int count);
    void recomputeDisplayed();
    QString groupPath(int group) const;

    const GridCells &m_cells;
    QVector<int> m_order;
    QVector<int> m_posOfSource; // source row -> position in m_order, -1 when filtered out
    QList<int> m_groupColumns;
    QVector<QVector<int>> m_groupRanks; // per level: source row -> rank of its group text
    QVector<QStringList> m_groupTexts;  // per level: rank -> text
    QVector<Group> m_groups;
    QVector<int> m_rootGroups;
    QVector<int> m_leafGroups; // deepest groups in order of their slices
    QSet<QString> m_expandedPaths;
    QVector<Displayed> m_displayed;
    QVector<int> m_displayRowOfGroup;
    QVector<int> m_displayRowOfPos;
    StyleProvider m_styleProvider;
    int m_selectedSourceRow = -1;
};
