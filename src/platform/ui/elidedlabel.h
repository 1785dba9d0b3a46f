#pragma once

#include <QLabel>
#include <QStringList>

// A label that gives way: when narrower than its text it breaks the text over at most
// MaximumLines() lines (at a comma and blank where it can, else at a blank), and only what then
// still does not fit shows cut with "..."; text() keeps the whole. One line unless told otherwise.
// Its minimum width is small, so a layout may shrink it; its height follows the lines it shows.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setMaximumLines(int Lines);
    int maximumLines() const { return m_maximumLines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines as drawn at the current width.
    QStringList shownLines() const;
    // The text as drawn at the current width, its lines joined by a blank: text() when all of it
    // shows.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesFor(int width) const;
    int lineCount() const;

    int m_maximumLines = 1;
    int m_shownLines = 1; // at the last width, to tell the layout when the height changes
};
