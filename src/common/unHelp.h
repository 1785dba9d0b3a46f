#pragma once

#include <QDialog>

class Action;
class ActionButton;
class ActionList;
class Panel;
class QLabel;
class QTextEdit;
class ToolBar;

// A modal information window under the title "INFO" that shows the text its opener puts into
// reInfo; F12 or Esc closes it.
class TfrmHelp : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 842;  // client pixels
    static constexpr int kHeight = 443; // client pixels

    explicit TfrmHelp(QWidget *parent = nullptr);

    void acCloseExecute();

    // The controls and commands, as the window's design names them.
    Panel *PNLTITLE = nullptr;
    QLabel *imInfo = nullptr;
    ToolBar *RzToolbar1 = nullptr;
    ActionButton *btnClose = nullptr;
    QTextEdit *reInfo = nullptr;
    ActionList *ActionList1 = nullptr;
    Action *acClose = nullptr;
};
