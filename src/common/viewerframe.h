#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QSize>
#include <QString>

class Action;
class ActionButton;
class ActionList;
class Panel;
class QVBoxLayout;
class ToolBar;

// The frame that the small windows share which only show something: the photos, the last prices
// and the information window. A fixed size centred on the screen, a flat title panel, the tool
// bar below it with the close command, and a column that the window fills further.
class ViewerFrame : public QDialog
{
    Q_OBJECT

public:
    void acCloseExecute();

    // The controls and commands, as the windows' design names them.
    Panel *PNLTITLE = nullptr;
    ToolBar *RzToolbar1 = nullptr;
    ActionButton *btnClose = nullptr;
    ActionList *ActionList1 = nullptr;
    Action *acClose = nullptr;

protected:
    ViewerFrame(QWidget *parent, Qt::WindowFlags flags);

    // Builds the title and the tool bar on holder (the window or a frame panel in it) with Margin
    // pixels round them; returns the column for the window's controls.
    QVBoxLayout *buildFrame(QWidget *holder, QSize Size, const QString &Caption, int Margin = 0);
    // The close command and its button, on F12, Esc and ExtraKeys; after the window's controls, as
    // the focus order follows.
    void addCloseCommand(const QString &Caption = QStringLiteral("F12 : AFSLUITEN"),
                         const QList<QKeySequence> &ExtraKeys = {});
};
