#pragma once

#include "common/titlebardrag.h"

#include <QDialog>
#include <QString>

class Action;
class ActionButton;
class ActionList;
class Panel;
class QLabel;
class QLineEdit;
class ToolBar;

// A modal box asking for one line of text: a title bar that drags the box, a prompt and a field.
class TfrmInputBox : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 636;  // client pixels
    static constexpr int kHeight = 115; // client pixels

    explicit TfrmInputBox(QWidget *parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    bool dragging() const { return m_titleDrag.dragging(); }

    // Places the field right of the prompt, ending 30 pixels before the right edge.
    void layOutInput();

    void acOKExecute();
    void acCancelExecute();
    void pnlTitleMouseDown(Qt::MouseButton button, QPoint position);
    void pnlTitleMouseMove(QPoint position);
    void pnlTitleMouseUp(Qt::MouseButton button);

    Panel *pnlTitle = nullptr;
    ToolBar *tbBranchMarket = nullptr;
    ActionButton *btnOk = nullptr;
    ActionButton *btnCancel = nullptr;
    QLabel *lblInput = nullptr;
    QLineEdit *edInput = nullptr;
    ActionList *ActionList1 = nullptr;
    Action *acOK = nullptr;
    Action *acCancel = nullptr;

private:
    bool m_confirmed = false;
    TitleBarDrag m_titleDrag{this};
};

// Blanks and control characters removed at both ends.
QString TrimControl(const QString &text);

// Asks for a line of text under Caption (shown in capitals). Value fills the field and receives
// its trimmed text afterwards, also when the user cancelled. True only when the user confirmed;
// never raises.
bool OpenInputBox(const QString &Caption, const QString &Prompt, QString &Value);
