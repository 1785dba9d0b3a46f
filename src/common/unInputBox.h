#pragma once

#include "common/dialogframe.h"

#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;

// A modal box asking for one line of text: a title bar that drags the box, a prompt and a field.
class TfrmInputBox : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{636, 115}; // client pixels

    explicit TfrmInputBox(QWidget *parent = nullptr);

    // Places the field right of the prompt, ending 30 pixels before the right edge.
    void layOutInput();

    QLabel *lblInput = nullptr;
    QLineEdit *edInput = nullptr;
};

// Asks for a line of text under Caption (shown in capitals). Value fills the field and receives
// its trimmed text afterwards, also when the user cancelled. True only when the user confirmed;
// never raises.
bool OpenInputBox(const QString &Caption, const QString &Prompt, QString &Value);
