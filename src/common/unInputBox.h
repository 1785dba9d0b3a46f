#pragma once

#include "common/dialogframe.h"

#include <QString>

class QLabel;
class QLineEdit;

// A modal box asking for one line of text: a title bar that drags the box, a prompt and a field.
class TfrmInputBox : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 636;  // client pixels
    static constexpr int kHeight = 115; // client pixels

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
