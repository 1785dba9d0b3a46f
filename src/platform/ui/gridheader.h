#pragma once

#include <QHeaderView>

#include <functional>

// The column headers of a DataGrid: a filter button in each filterable header, the sort marks
// of every sort column, clicks that sort, and dragging a header out upwards, into the group-by
// box, to group by it. Moving within the header reorders columns as usual.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    struct SectionInfo
    {
        bool filterButton = false;
        bool filterActive = false;
        int sortIndex = -1; // position among the sort keys, -1 when not sorted
        bool descending = false;
        bool draggable = false; // may be dragged into the group-by box
    };
    using InfoProvider = std::function<SectionInfo(int logicalIndex)>;

    static constexpr const char *columnMimeType = "application/x-brintal-gridcolumn";

    explicit GridHeader(QWidget *parent = nullptr);

    void setInfoProvider(InfoProvider provider) { m_info = std::move(provider); }
    void setContextAction(QAction *action) { m_contextAction = action; }
    QRect filterButtonRect(int logicalIndex) const; // in header coordinates
    // The pixels of a section that its buttons and marks take, so not its caption.
    int decorationWidth(int logicalIndex) const;
    // The caption as the section shows it at its width: cut with "…" when it does not fit.
    QString shownCaption(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex);
    void sortClicked(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void contextMenuAboutToShow();
    void mouseReleased();

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    SectionInfo info(int logicalIndex) const;
    QString caption(int logicalIndex) const;
    bool nearSectionEdge(const QPoint &pos) const;

    InfoProvider m_info;
    QAction *m_contextAction = nullptr;
    QPoint m_pressPos;
    int m_pressSection = -1;
    int m_pressVisual = -1;
    bool m_dragging = false;
};
