#pragma once

#include <QList>
#include <QListWidget>
#include <QString>

// A list of check boxes in a number of equal columns, filled top to bottom and then left to right,
// kept in the alphabetical order of their texts (ignoring case; equal texts keep the order in
// which they came). Each item carries an id of the caller's, so that what is ticked is read back
// by id and never looked up again by its text.
class CheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit CheckList(QWidget *parent = nullptr);

    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setItemHeight(int pixels);
    int itemHeight() const { return m_itemHeight; }

    // Adds an item in its sorted place and returns that place.
    int addCheckItem(const QString &text, qint64 id, bool checked = false);

    QString itemText(int index) const;
    qint64 itemId(int index) const;
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    void uncheckAll();
    // The position of the first item whose text equals text exactly; -1 when none.
    int indexOfText(const QString &text) const;
    // The ids of the ticked items, top to bottom.
    QList<qint64> checkedIds() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyGrid();

    int m_columns = 1;
    int m_itemHeight = 17; // pixels
};
