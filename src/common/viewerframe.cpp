/*
 * Supplies the shared frame of the small viewer windows. buildFrame builds the title and tool bar
 * and keeps their pointers. addCloseCommand then puts its button on that tool bar, so it needs
 * buildFrame to have run first.
 */
#include "common/viewerframe.h"

#include "common/chrome.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QStyle>
#include <QVBoxLayout>

ViewerFrame::ViewerFrame(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{}

QVBoxLayout *ViewerFrame::buildFrame(QWidget *holder, QSize Size, const QString &Caption,
                                     int Margin)
{
    const Chrome::SmallWindow parts = Chrome::buildSmallWindow(this, holder, Size, Caption, Margin);
    // Kept, so that addCloseCommand and the derived window can reach the parts.
    PNLTITLE = parts.title;
    RzToolbar1 = parts.toolBar;
    return parts.column;
}

void ViewerFrame::addCloseCommand(const QString &Caption, const QList<QKeySequence> &ExtraKeys)
{
    ActionList1 = new ActionList(this);
    // F12 and Esc always close; ExtraKeys come in addition and never replace them.
    acClose = addCommand(
        ActionList1, RzToolbar1,
        {Caption,
         QList<QKeySequence>{QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)} + ExtraKeys,
         style()->standardIcon(QStyle::SP_DialogCloseButton)},
        this, &ViewerFrame::acCloseExecute, &btnClose);
}

void ViewerFrame::acCloseExecute()
{
    close();
}
