#pragma once

#include <QFrame>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// The drop-down list of a column's filter: "(Alle)" to drop the column's filter, then the
// column's values as texts; choosing one filters the column to it.
class GridFilterPopup : public QFrame
{
    Q_OBJECT
public:
    static const QString allText;

    // values and shown texts are parallel lists.
    GridFilterPopup(const QStringList &values, const QStringList &shownTexts,
                    QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }

signals:
    void valueChosen(const QString &value);
    void allChosen();

private:
    void choose(QListWidgetItem *item);

    QListWidget *m_list;
    QStringList m_values;
};
