#pragma once

#include "common/dialogframe.h"

#include <QSize>
#include <QString>

class Panel;
class QLabel;
class QTextEdit;

// The one modal message box of the client: a warning, a question or an information. It keeps its
// own look; nothing passes it through the common window style.
class TfrmWarningMessage : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{667, 264}; // client pixels

    explicit TfrmWarningMessage(QWidget *parent = nullptr);

    // Shows the text below an empty first line, with a to z in capitals.
    void setMessage(const QString &text);

    // The controls of its own, as the window's design names them.
    QLabel *imWarningIcon = nullptr;
    QLabel *imHelp = nullptr;
    Panel *pnlBranchMarket = nullptr;
    QTextEdit *memWarning = nullptr;
};

// Shows Text under "LET OP!". As a question (AskQuestion) with OK and cancel and the help icon,
// otherwise with OK only and the warning icon. Returns True only when the user chose OK; any
// failure inside gives False. Returns after the user closed the box.
bool ShowWarningMessage(const QString &Text, bool AskQuestion);

// A refusal as a warning: the window's own line first, then the reason the server gave for it
// (none: the line alone), in one box.
bool ShowRefusal(const QString &GeneralLine, const QString &Reason);

// Shows Text under "INFO" with OK only and no icon; the result follows ShowWarningMessage.
bool ShowInfoMessage(const QString &Text);
