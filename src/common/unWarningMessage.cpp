#include "common/unWarningMessage.h"

#include "common/messageicons.h"
#include "platform/rtl/colors.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 39;   // pixels
constexpr int kToolBarHeight = 29; // pixels
constexpr int kIconWidth = 49;     // pixels
constexpr qint64 kTitleColor = 16758711;

QFont arial(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

QLabel *makeIcon(const QPixmap &pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedWidth(kIconWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(pixmap);
    return label;
}

enum class Kind { Warning, Question, Info };

bool showMessage(const QString &text, Kind kind)
{
    try {
        TfrmWarningMessage form;
        const bool question = kind == Kind::Question;
        form.btnCancel->setVisible(question);
        form.imHelp->setVisible(question);
        form.imWarningIcon->setVisible(kind == Kind::Warning);
        if (kind == Kind::Info)
            form.pnlTitle->setCaption(QStringLiteral("INFO"));
        form.setMessage(text);
        form.exec();
        return form.confirmed();
    } catch (...) {
        return false;
    }
}

} // namespace

QString UpperCaseAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

TfrmWarningMessage::TfrmWarningMessage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(kWidth, kHeight);
    if (QScreen *s = screen())
        move(s->geometry().center() - QPoint(kWidth / 2, kHeight / 2));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    RzPanel1 = new Panel(this);
    RzPanel1->setBorderSides(Panel::AllSides);
    RzPanel1->setBorderColor(QColor(32, 32, 32));
    outer->addWidget(RzPanel1);
    auto *column = new QVBoxLayout(RzPanel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlTitle = new Panel(RzPanel1);
    pnlTitle->setFixedHeight(kTitleHeight);
    pnlTitle->setCaption(QStringLiteral("LET OP!"));
    pnlTitle->setFont(arial(21));
    pnlTitle->setCaptionColor(Qt::black);
    pnlTitle->setColor(Rtl::windowsColor(kTitleColor));
    pnlTitle->setBorderSides(Panel::Bottom);
    auto *titleRow = new QHBoxLayout(pnlTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->addStretch(1);
    imHelp = makeIcon(helpIcon(32), pnlTitle);
    imWarningIcon = makeIcon(warningIcon(32), pnlTitle);
    titleRow->addWidget(imHelp);
    titleRow->addWidget(imWarningIcon);
    column->addWidget(pnlTitle);
    connect(pnlTitle, &Panel::mouseDown, this, &TfrmWarningMessage::pnlTitleMouseDown);
    connect(pnlTitle, &Panel::mouseMove, this,
            [this](Qt::MouseButtons, QPoint position) { pnlTitleMouseMove(position); });
    connect(pnlTitle, &Panel::mouseUp, this,
            [this](Qt::MouseButton button, QPoint) { pnlTitleMouseUp(button); });

    ActionList1 = new ActionList(this);
    acOK = new Action(QStringLiteral("F2 : OK"),
                      {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return)}, ActionList1);
    acOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(acOK, &QAction::triggered, this, &TfrmWarningMessage::acOKExecute);
    acCancel = new Action(QStringLiteral("F12 : ANNULEER"),
                          {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)}, ActionList1);
    acCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(acCancel, &QAction::triggered, this, &TfrmWarningMessage::acCancelExecute);

    tbBranchMarket = new ToolBar(RzPanel1);
    tbBranchMarket->setFixedHeight(kToolBarHeight);
    btnOk = tbBranchMarket->addButton(acOK);
    tbBranchMarket->addSpacer(12);
    btnCancel = tbBranchMarket->addButton(acCancel);
    column->addWidget(tbBranchMarket);

    pnlBranchMarket = new Panel(RzPanel1);
    pnlBranchMarket->setColor(Qt::white);
    pnlBranchMarket->setPadding(10);
    pnlBranchMarket->setBorderSides(Panel::Top);
    column->addWidget(pnlBranchMarket, 1);
    auto *textBox = new QVBoxLayout(pnlBranchMarket);
    textBox->setContentsMargins(0, 0, 0, 0);

    // The text can be neither focused, selected nor edited; it only shows.
    memWarning = new QTextEdit(pnlBranchMarket);
    memWarning->setReadOnly(true);
    memWarning->setTextInteractionFlags(Qt::NoTextInteraction);
    memWarning->setFocusPolicy(Qt::NoFocus);
    memWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    memWarning->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    memWarning->setFrameShape(QFrame::NoFrame);
    memWarning->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memWarning->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memWarning->setLineWrapMode(QTextEdit::WidgetWidth);
    memWarning->setFont(arial(12));
    QPalette white = memWarning->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    memWarning->setPalette(white);
    textBox->addWidget(memWarning);
}

void TfrmWarningMessage::setMessage(const QString &text)
{
    QString shown = QStringLiteral("\r\n") + UpperCaseAscii(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    memWarning->setPlainText(shown);
    QTextCursor all(memWarning->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

void TfrmWarningMessage::acOKExecute()
{
    m_confirmed = true;
    close();
}

void TfrmWarningMessage::acCancelExecute()
{
    m_confirmed = false;
    close();
}

void TfrmWarningMessage::pnlTitleMouseDown(Qt::MouseButton button, QPoint position)
{
    m_titleDrag.mouseDown(button, position);
}

void TfrmWarningMessage::pnlTitleMouseMove(QPoint position)
{
    m_titleDrag.mouseMove(position);
}

void TfrmWarningMessage::pnlTitleMouseUp(Qt::MouseButton button)
{
    m_titleDrag.mouseUp(button);
}

bool ShowWarningMessage(const QString &Text, bool AskQuestion)
{
    return showMessage(Text, AskQuestion ? Kind::Question : Kind::Warning);
}

bool ShowInfoMessage(const QString &Text)
{
    return showMessage(Text, Kind::Info);
}
