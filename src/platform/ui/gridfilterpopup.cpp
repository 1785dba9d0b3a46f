/*
 * A popup list whose first row is allText and whose later rows are the shown texts. Clicking or
 * activating row n > 0 emits the value at n - 1 from the parallel values list. Any choice then
 * closes the popup, which deletes itself.
 */
#include "platform/ui/gridfilterpopup.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

const QString GridFilterPopup::allText = QStringLiteral("(Alle)");

GridFilterPopup::GridFilterPopup(const QStringList &values, const QStringList &shownTexts,
                                 QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_list(new QListWidget(this))
    , m_values(values)
{
    // Because of WA_DeleteOnClose, the close() in choose frees the popup, so callers need not
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);
    m_list->setUniformItemSizes(true);
    m_list->addItem(allText);
    m_list->addItems(shownTexts);
    // Row 0 starts as current, so activating with the keyboard without moving chooses "all".
    m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemClicked, this, &GridFilterPopup::choose);
    connect(m_list, &QListWidget::itemActivated, this, &GridFilterPopup::choose);
}

void GridFilterPopup::choose(QListWidgetItem *item)
{
    const int row = m_list->row(item);
    if (row == 0)
        emit allChosen();
    else if (row > 0 && row - 1 < m_values.size())
        emit valueChosen(m_values.at(row - 1));
    close();
}
