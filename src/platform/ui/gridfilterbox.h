#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The strip under a DataGrid's rows that tells the active filter and clears it.
class GridFilterBox : public QWidget
{
    Q_OBJECT
public:
    explicit GridFilterBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

signals:
    void clearClicked();

private:
    QToolButton *m_clear;
    QLabel *m_label;
};
