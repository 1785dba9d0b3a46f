#include "common/unInputBox.h"

#include "common/unWarningMessage.h"
#include "data/formstyle.h"
#include "data/unclientdatamodule.h"
#include "platform/rtl/colors.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kTitleHeight = 37;   // pixels
constexpr int kToolBarHeight = 29; // pixels
constexpr int kPromptLeft = 12;    // pixels
constexpr int kFieldGap = 30;      // pixels between prompt and field, and after the field
constexpr int kFieldHeight = 24;   // pixels
constexpr int kTitleColor = 16758711;
constexpr int kFocusColor = 8454143;

QFont arial(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

TfrmInputBox::TfrmInputBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(kWidth, kHeight);
    if (QScreen *s = screen())
        move(s->geometry().center() - QPoint(kWidth / 2, kHeight / 2));

    pnlTitle = new Panel(this);
    pnlTitle->setGeometry(0, 0, kWidth, kTitleHeight);
    pnlTitle->setFont(arial(19));
    pnlTitle->setCaptionColor(Qt::black);
    pnlTitle->setColor(Rtl::windowsColor(kTitleColor));
    pnlTitle->setBorderSides(Panel::Bottom);
    connect(pnlTitle, &Panel::mouseDown, this, &TfrmInputBox::pnlTitleMouseDown);
    connect(pnlTitle, &Panel::mouseMove, this,
            [this](Qt::MouseButtons, QPoint position) { pnlTitleMouseMove(position); });
    connect(pnlTitle, &Panel::mouseUp, this,
            [this](Qt::MouseButton button, QPoint) { pnlTitleMouseUp(button); });

    ActionList1 = new ActionList(this);
    acOK = new Action(QStringLiteral("F2 : OK"),
                      {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return)}, ActionList1);
    acOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(acOK, &QAction::triggered, this, &TfrmInputBox::acOKExecute);
    acCancel = new Action(QStringLiteral("F12 : ANNULEER"),
                          {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)}, ActionList1);
    acCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(acCancel, &QAction::triggered, this, &TfrmInputBox::acCancelExecute);

    tbBranchMarket = new ToolBar(this);
    tbBranchMarket->setGeometry(0, kTitleHeight, kWidth, kToolBarHeight);
    btnOk = tbBranchMarket->addButton(acOK);
    tbBranchMarket->addSpacer(12);
    btnCancel = tbBranchMarket->addButton(acCancel);

    lblInput = new QLabel(this);
    lblInput->setFont(arial(11, true));
    edInput = new QLineEdit(this);
    edInput->setFont(arial(11));
    edInput->setProperty("focusColor", kFocusColor);
    edInput->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid rgb(128,128,128); }"
                       " QLineEdit:focus { background-color: rgb(255,255,128); }"));
    layOutInput();
    edInput->setFocus();
}

void TfrmInputBox::layOutInput()
{
    const int contentTop = kTitleHeight + kToolBarHeight;
    const int contentHeight = kHeight - contentTop;
    lblInput->adjustSize();
    lblInput->move(kPromptLeft, contentTop + (contentHeight - lblInput->height()) / 2);
    const int promptRight = lblInput->x() + lblInput->width();
    const int fieldWidth = std::max(0, width() - promptRight - 2 * kFieldGap);
    edInput->setGeometry(promptRight + kFieldGap, contentTop + (contentHeight - kFieldHeight) / 2,
                         fieldWidth, kFieldHeight);
}

void TfrmInputBox::acOKExecute()
{
    m_confirmed = true;
    close();
}

void TfrmInputBox::acCancelExecute()
{
    m_confirmed = false;
    close();
}

void TfrmInputBox::pnlTitleMouseDown(Qt::MouseButton button, QPoint position)
{
    m_titleDrag.mouseDown(button, position);
}

void TfrmInputBox::pnlTitleMouseMove(QPoint position)
{
    m_titleDrag.mouseMove(position);
}

void TfrmInputBox::pnlTitleMouseUp(Qt::MouseButton button)
{
    m_titleDrag.mouseUp(button);
}

bool OpenInputBox(const QString &Caption, const QString &Prompt, QString &Value)
{
    try {
        TfrmInputBox form;
        form.pnlTitle->setCaption(UpperCaseAscii(Caption));
        form.lblInput->setText(Prompt);
        form.layOutInput();
        form.edInput->setText(Value);
        if (dmXBQClient)
            dmXBQClient->ApplyFormStyle(&form);
        else
            FormStyle::applyFormStyle(&form); // the same look where no data module runs
        form.exec();
        Value = TrimControl(form.edInput->text());
        return form.confirmed();
    } catch (...) {
        return false;
    }
}
