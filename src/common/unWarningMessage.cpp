/*
 * Builds and runs the client's modal message box. The constructor lays out a title row with a help
 * icon and a warning icon, and a white text panel holding a read-only text box. showMessage then
 * decides per kind which buttons and icons show, sets the text and runs the box modally.
 * ShowWarningMessage, ShowInfoMessage and ShowRefusal all go through showMessage and return its
 * answer.
 */
#include "common/unWarningMessage.h"

#include "common/messageicons.h"
#include "common/palette.h"
#include "platform/rtl/text.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kIconWidth = 49; // pixels

// A fixed-width, centred icon cell, so both icons take the same room in the title row.
QLabel *makeIcon(const QPixmap &pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedWidth(kIconWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(pixmap);
    return label;
}

enum class Kind { Warning, Question, Info };

// Question shows cancel and help and hides the warning icon; Warning shows only the warning icon;
// Info hides all three and renames the title.
bool showMessage(const QString &text, Kind kind)
{
    // Any exception while building or running the box counts as "not confirmed", so a caller never
    // acts on a failed question.
    try {
        const FocusReturn focusReturn;
        TfrmWarningMessage form;
        const bool question = kind == Kind::Question;
        form.btnCancel->setVisible(question);
        form.imHelp->setVisible(question);
        form.imWarningIcon->setVisible(kind == Kind::Warning);
        if (kind == Kind::Info)
            form.pnlTitle->setCaption(QStringLiteral("INFO"));
        form.setMessage(text);
        form.exec();
        // Read after exec returns, so it is the user's final choice.
        return form.confirmed();
    } catch (...) {
        return false;
    }
}

} // namespace

TfrmWarningMessage::TfrmWarningMessage(QWidget *parent)
    : DialogFrame(
          Design{
              .size = kSize,
              .frameWidth = 1,
              .frameColor = Palette::color(Palette::BoxFrame),
              .titleHeight = Chrome::MessageTitleHeight,
              .titlePixels = Palette::TitlePixels,
          },
          parent)
{
    pnlTitle->setCaption(QStringLiteral("LET OP!"));
    auto *titleRow = new QHBoxLayout(pnlTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    // The stretch pushes both icons to the right end of the title.
    titleRow->addStretch(1);
    // Both icons are always created; showMessage hides the ones a kind does not use.
    imHelp = makeIcon(helpIcon(32), pnlTitle);
    imWarningIcon = makeIcon(warningIcon(32), pnlTitle);
    titleRow->addWidget(imHelp);
    titleRow->addWidget(imWarningIcon);

    pnlBranchMarket = new Panel(this);
    content()->addWidget(pnlBranchMarket);
    pnlBranchMarket->setColor(Qt::white);
    pnlBranchMarket->setPadding(10);
    pnlBranchMarket->setBorderSides(Panel::Top);
    auto *textBox = new QVBoxLayout(pnlBranchMarket);
    textBox->setContentsMargins(0, 0, 0, 0);

    // The text can be neither focused, selected nor edited; it only shows.
    memWarning = new QTextEdit(pnlBranchMarket);
    memWarning->setReadOnly(true);
    memWarning->setTextInteractionFlags(Qt::NoTextInteraction);
    memWarning->setFocusPolicy(Qt::NoFocus);
    // In a scroll area the viewport gets the mouse events, so it needs the same attribute as the
    // text box itself.
    memWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    memWarning->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    memWarning->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off, text longer than the box cannot be reached, so the message has to
    // fit the fixed size.
    memWarning->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memWarning->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memWarning->setLineWrapMode(QTextEdit::WidgetWidth);
    memWarning->setFont(Palette::arial(Palette::MessagePixels));
    QPalette white = memWarning->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    memWarning->setPalette(white);
    textBox->addWidget(memWarning);
}

void TfrmWarningMessage::setMessage(const QString &text)
{
    // The leading line break gives the empty first line. CRLF is replaced before lone CRs, or each
    // CRLF would become two breaks. For example, "a\r\nb" becomes "\nA\nB": three blocks, an empty
    // one, "A" and "B", and each block is then centred.
    QString shown = QStringLiteral("\r\n") + Rtl::upperCaseAscii(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    memWarning->setPlainText(shown);
    QTextCursor all(memWarning->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

bool ShowRefusal(const QString &GeneralLine, const QString &Reason)
{
    // A reason of only whitespace counts as none, so no blank lines hang under the general line.
    const QString reason = Reason.trimmed();
    return ShowWarningMessage(
        reason.isEmpty() ? GeneralLine : GeneralLine + QStringLiteral("\r\n\r\n") + reason, false);
}

bool ShowWarningMessage(const QString &Text, bool AskQuestion)
{
    return showMessage(Text, AskQuestion ? Kind::Question : Kind::Warning);
}

bool ShowInfoMessage(const QString &Text)
{
    return showMessage(Text, Kind::Info);
}
