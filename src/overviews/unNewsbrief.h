#pragma once

#include "common/dialogframe.h"

#include <QSize>
#include <QString>

class Panel;
class QLabel;
class QTextEdit;

// The auction's newsletter: its text in a fixed window from which the user prints it. The text
// area shows what fits; printing always prints the whole text.
class TfrmNewsletter : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{860, 665}; // client pixels

    explicit TfrmNewsletter(QWidget *parent = nullptr);

    void SetText(const QString &Text);
    // The print job's name: "NIEUWSBRIEF " and today's date.
    static QString JobName();
    void acPrintExecute();

    Panel *PNLTITLE = nullptr; // the frame's title panel
    QLabel *imHelp = nullptr;
    Panel *pnlText = nullptr; // the white content panel
    QTextEdit *memNewsletter = nullptr;
    Action *acClose = nullptr; // the frame's OK command: Esc and Enter; its acCancel is F12
    Action *acPrint = nullptr;

private:
    void buildControls();
    void addCommands();
};

// Shows the newsletter text modally and returns when the user has closed it; nothing for a blank
// text. Never raises.
void ShowNewsletterForm(const QString &Text);
