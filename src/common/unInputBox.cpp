/*
 * Builds a one-line input box and its open routine. The prompt and field are placed by hand and
 * centred vertically in the content area, so layOutInput must run again whenever the prompt text
 * changes. OpenInputBox fills the caption, prompt and value before showing the box, and after it
 * closes hands back the trimmed text and whether it was confirmed.
 */
#include "common/unInputBox.h"

#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unWarningMessage.h"
#include "platform/rtl/text.h"
#include "platform/ui/panel.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kPromptLeft = 12;  // pixels
constexpr int kFieldGap = 30;    // pixels between prompt and field, and after the field
constexpr int kFieldHeight = 24; // pixels

} // namespace

TfrmInputBox::TfrmInputBox(QWidget *parent)
    : DialogFrame(Design{.size = kSize,
                         .titleHeight = Chrome::BoxTitleHeight,
                         .titlePixels = Palette::SmallTitlePixels},
                  parent)
{
    lblInput = addPrompt();
    edInput = addEntryField();
    layOutInput();
    edInput->setFocus();
}

void TfrmInputBox::layOutInput()
{
    const int contentTop = contentRect().top();
    const int contentHeight = contentRect().height();
    lblInput->adjustSize();
    lblInput->move(kPromptLeft, contentTop + (contentHeight - lblInput->height()) / 2);
    const int promptRight = lblInput->x() + lblInput->width();
    // The field takes the width left after the prompt, with a 30 px gap on each side, and never
    // goes below 0: a 500 px window with a prompt ending at 100 gives 500 - 100 - 60 = 340.
    const int fieldWidth = std::max(0, width() - promptRight - 2 * kFieldGap);
    edInput->setGeometry(promptRight + kFieldGap, contentTop + (contentHeight - kFieldHeight) / 2,
                         fieldWidth, kFieldHeight);
}

bool OpenInputBox(const QString &Caption, const QString &Prompt, QString &Value)
{
    bool confirmed = false;
    OpenModal<TfrmInputBox>(
        QStringLiteral("OpenInputBox"), OpenAs::Normal,
        [&](TfrmInputBox &form) {
            form.pnlTitle->setCaption(Rtl::upperCaseAscii(Caption));
            form.lblInput->setText(Prompt);
            // The new prompt changes the label's width, so the field is placed again.
            form.layOutInput();
            form.edInput->setText(Value);
        },
        [&](const TfrmInputBox &form) {
            // Value is written back even after cancel; the returned flag tells the caller whether
            // to use it.
            Value = Rtl::trimControls(form.edInput->text());
            confirmed = form.confirmed();
        });
    return confirmed;
}
