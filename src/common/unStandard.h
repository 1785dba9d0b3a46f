#pragma once

#include "common/mainwindowlink.h"
#include "platform/ui/desktop.h"
#include "platform/ui/elidedlabel.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

class Action;
class ActionButton;
class ActionList;
class DataGrid;
class Panel;
class QHBoxLayout;
class QLabel;
class QObject;
class QToolButton;
class ToolBar;

// The base of the full-screen working windows: a header with the application line, the user
// line, the helpdesk line and the next-match line (copied from the main window), the title panel,
// the tool bar with the close command, and the content area in which a derived window puts its
// controls. Derived windows add their commands to alKweker after the base's and their buttons to
// RzToolbar1 before the close button (AddToolButton). It is never shown by itself.
//
// The user line is formatted from the session at the creation and follows the end buyer only
// through the window's own choice (ChooseEndBuyer): a change made in a window opened over this one
// does not reach it.
//
// Following the status: when the main window has a status listener registered at the creation,
// this window's UpdateNextMatchInfo takes its place. A window unregisters whatever listener of its
// own the main window holds when it is destroyed, so a freed window is never called.
class TfrmStandard : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 1008; // client pixels
    static constexpr int kDesignHeight = 698; // client pixels

    explicit TfrmStandard(QWidget *parent = nullptr);
    ~TfrmStandard() override;

    // When True (at creation) the window takes the size of the first monitor when it is shown.
    bool FitToScreen() const { return m_fitToScreen; }
    void SetFitToScreen(bool Value);
    // The screen's monitors as this window sees them; tests replace the list.
    void SetMonitorQuery(Desktop::MonitorQuery Query);

    // Step 6 of the creation: when the main window has a status listener registered now, this
    // window's UpdateNextMatchInfo takes its place. A derived window that registers a listener of
    // its own before the base's step calls this after that registration.
    void RegisterNextMatchListener();
    // Makes the main window's status text this window's caption: its listener replaces any
    // other, until RegisterNextMatchListener takes the slot back. Nothing without a main window.
    void ShowStatusInCaption();
    // As ShowStatusInCaption with a listener of the window's own.
    void ListenToStatus(TStatusTextEvent Listener);

    // The status listener of the base window: shows the main window's caption (the next-match
    // text) in lblStandardNextMatchInfo; the status text itself is not used.
    void UpdateNextMatchInfo(QObject *Sender, const QString &StatusText);

    void acCloseExecute();
    void PNLTITLEDblClick();

    // Puts a button of a command on the tool bar, before the close button.
    ActionButton *AddToolButton(Action *action);

    // ---- Opt-in parts that many working windows share ----
    // The header's end-buyer link "- SELECTEER EINDKOPER (F8)" after the user line, running
    // Command; it follows the user line's end, and the user line gives way (cut with "...")
    // before either reaches the logo.
    QToolButton *ShowEndBuyerLink(Action *Command);
    // Sets the user line.
    void SetUserLine(const QString &Text);
    // Sets the user line from the session: the logged-in user and the selected end buyer.
    void SetUserLineFromSession();
    // The end-buyer command as this window runs it: True when afterwards another end buyer is
    // selected than before, which tells the window to reload what it shows for him. The user
    // line follows the choice.
    bool ChooseEndBuyer(EndBuyerChoice Choice = EndBuyerChoice::Lasting);
    // Keys that the window takes but that do nothing, so they reach no other command.
    Action *AddSilentKeys(const QList<QKeySequence> &Keys);
    // The two looks that the working windows' grids share: the selected row blue with white
    // text also without the focus and a navy frame while focused (Blue), or the statements'
    // grey and white rows with a light blue selection and a footer (Ledger). Both fit the
    // columns to the width.
    enum class GridLook { Blue, Ledger };
    static void StyleGrid(DataGrid *Grid, GridLook Look);

    // The controls and commands, as the window's design names them.
    Panel *pnlHeader = nullptr;
    QLabel *lblApplication = nullptr;
    QLabel *imUser = nullptr;
    ElidedLabel *lblUser = nullptr;
    QToolButton *btnHeaderEndUser = nullptr; // the end-buyer link; nullptr until shown
    QLabel *imHelpdesk = nullptr;
    QLabel *lblHelpdesk = nullptr;
    QLabel *imStandardMatchTime = nullptr;
    QLabel *lblStandardNextMatchInfo = nullptr;
    QLabel *imLogo = nullptr;
    Panel *PNLTITLE = nullptr;
    ToolBar *RzToolbar1 = nullptr;
    ActionButton *btnClose = nullptr;
    Panel *RzPanel1 = nullptr;
    ActionList *alKweker = nullptr;
    Action *acClose = nullptr;

protected:
    void FormCreate();
    void FormShow();

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void addCommands();

    QHBoxLayout *m_userRow = nullptr; // the user line and the end-buyer link
    bool m_followEndBuyer = false;    // while the window's own end-buyer change runs
    bool m_fitToScreen = true;
    Desktop::MonitorQuery m_monitors = Desktop::monitorSizes;
};
