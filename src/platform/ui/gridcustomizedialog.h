#pragma once

#include <QDialog>
#include <QList>

class QListWidget;

// The column chooser behind the grid's "Aanpassen" command: one tick per column, ticked when
// shown.
class GridCustomizeDialog : public QDialog
{
    Q_OBJECT
public:
    GridCustomizeDialog(const QStringList &captions, const QList<bool> &visible,
                        QWidget *parent = nullptr);

    QList<bool> visible() const;
    QListWidget *list() const { return m_list; }

private:
    QListWidget *m_list;
};
