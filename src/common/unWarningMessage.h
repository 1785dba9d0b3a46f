#pragma once

#include "common/titlebardrag.h"

#include <QDialog>
#include <QString>

class Action;
class ActionButton;
class ActionList;
class Panel;
class QLabel;
class QTextEdit;
class ToolBar;

// The one modal message box of the client: a warning, a question or an information. It keeps its
// own look; nothing passes it through the common window style.
class TfrmWarningMessage : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 667;  // client pixels
    static constexpr int kHeight = 264; // client pixels

    explicit TfrmWarningMessage(QWidget *parent = nullptr);

    // True once OK was chosen, False again after cancel; False when closed any other way.
    bool confirmed() const { return m_confirmed; }
    bool dragging() const { return m_titleDrag.dragging(); }

    // Shows the text below an empty first line, with a to z in capitals.
    void setMessage(const QString &text);

    void acOKExecute();
    void acCancelExecute();
    void pnlTitleMouseDown(Qt::MouseButton button, QPoint position);
    void pnlTitleMouseMove(QPoint position);
    void pnlTitleMouseUp(Qt::MouseButton button);

    // The controls and commands, as the window's design names them.
    Panel *RzPanel1 = nullptr;
    Panel *pnlTitle = nullptr;
    QLabel *imWarningIcon = nullptr;
    QLabel *imHelp = nullptr;
    ToolBar *tbBranchMarket = nullptr;
    ActionButton *btnOk = nullptr;
    ActionButton *btnCancel = nullptr;
    Panel *pnlBranchMarket = nullptr;
    QTextEdit *memWarning = nullptr;
    ActionList *ActionList1 = nullptr;
    Action *acOK = nullptr;
    Action *acCancel = nullptr;

private:
    bool m_confirmed = false;
    TitleBarDrag m_titleDrag{this};
};

// Upper-cases the ASCII letters a to z only; every other character stays as it is.
QString UpperCaseAscii(const QString &text);

// Shows Text under "LET OP!". As a question (AskQuestion) with OK and cancel and the help icon,
// otherwise with OK only and the warning icon. Returns True only when the user chose OK; any
// failure inside gives False. Returns after the user closed the box.
bool ShowWarningMessage(const QString &Text, bool AskQuestion);

// Shows Text under "INFO" with OK only and no icon; the result follows ShowWarningMessage.
bool ShowInfoMessage(const QString &Text);
