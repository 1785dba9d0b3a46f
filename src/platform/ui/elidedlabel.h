#pragma once

#include <QLabel>

// A one-line label that gives way: when narrower than its text it shows the text cut with "...",
// while text() keeps the whole. Its minimum width is small, so a layout may shrink it.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
