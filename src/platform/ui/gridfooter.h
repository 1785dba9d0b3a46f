#pragma once

#include <QWidget>

#include <functional>

class QHeaderView;

// The footer row under a DataGrid's rows: each column's summary text, aligned with its column.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    using TextProvider = std::function<QString(int logicalIndex)>;
    using AlignmentProvider = std::function<Qt::Alignment(int logicalIndex)>;

    GridFooter(QHeaderView *header, QWidget *viewport, QWidget *parent = nullptr);

    void setProviders(TextProvider text, AlignmentProvider alignment);
    QSize sizeHint() const override;
    // The column's text as its cell shows it at the column's width: cut with "…" when it does not
    // fit.
    QString shownText(int logicalIndex) const;

    static constexpr int TextLeft = 4;  // pixels between a cell's edge and its text
    static constexpr int TextRight = 5; // pixels

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *m_header;
    QWidget *m_viewport; // the rows' viewport, whose x the header's positions count from
    TextProvider m_text;
    AlignmentProvider m_alignment;
};
