#pragma once

#include "platform/ui/desktop.h"

#include <QDialog>
#include <QString>

class Action;
class ActionButton;
class ActionList;
class Panel;
class QLabel;
class QObject;
class ToolBar;

// The base of the full-screen working windows: a header with the application line, the user
// line, the helpdesk line and the next-match line (copied from the main window), the title panel,
// the tool bar with the close command, and the content area in which a derived window puts its
// controls. Derived windows add their commands to alKweker after the base's and their buttons to
// RzToolbar1 before the close button (AddToolButton). It is never shown by itself.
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

    // The status listener of the base window: shows the main window's caption (the next-match
    // text) in lblStandardNextMatchInfo; the status text itself is not used.
    void UpdateNextMatchInfo(QObject *Sender, const QString &StatusText);

    void acCloseExecute();
    void PNLTITLEDblClick();

    // Puts a button of a command on the tool bar, before the close button.
    ActionButton *AddToolButton(Action *action);

    // The controls and commands, as the window's design names them.
    Panel *pnlHeader = nullptr;
    QLabel *lblApplication = nullptr;
    QLabel *imUser = nullptr;
    QLabel *lblUser = nullptr;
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

    bool m_fitToScreen = true;
    Desktop::MonitorQuery m_monitors = Desktop::monitorSizes;
};
