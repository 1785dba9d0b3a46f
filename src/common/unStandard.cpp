#include "common/unStandard.h"

#include "common/brandimages.h"
#include "common/headericons.h"
#include "common/mainwindowlink.h"
#include "common/palette.h"
#include "common/titleborder.h"
#include "data/unclientdatamodule.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

constexpr int kHeaderHeight = 74;  // pixels
constexpr int kLogoWidth = 261;    // pixels
constexpr int kTitleHeight = 45;   // pixels
constexpr int kToolBarHeight = 29; // pixels
constexpr int kHeaderIcon = 14;    // pixels

QLabel *iconLabel(const QPixmap &pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.size());
    return label;
}

QLabel *textLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TfrmStandard::TfrmStandard(QWidget *parent)
    : QDialog(parent)
{
    buildControls();
    FormCreate();
}

TfrmStandard::~TfrmStandard()
{
    try {
        if (MainWindowLink *main = MainWindowLink::Instance())
            main->ClearStatusListener(this);
    } catch (...) {
    }
}

void TfrmStandard::buildControls()
{
    Desktop::setSizeableBorder(this);
    resize(kDesignWidth, kDesignHeight);
    if (const QScreen *s = screen())
        move(s->geometry().center() - QPoint(kDesignWidth / 2, kDesignHeight / 2));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlHeader = new Panel(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->setColor(Qt::white);
    pnlHeader->setFixedHeight(kHeaderHeight);
    auto *header = new QHBoxLayout(pnlHeader);
    header->setContentsMargins(8, 3, 0, 3);
    header->setSpacing(0);
    auto *lines = new QGridLayout;
    lines->setHorizontalSpacing(5);
    lines->setVerticalSpacing(1);
    lblApplication = textLabel(QString(), Palette::arial(Palette::HeaderPixels, true), pnlHeader);
    imUser = iconLabel(userIcon(kHeaderIcon), pnlHeader);
    lblUser = textLabel(QString(), Palette::arial(Palette::FieldPixels), pnlHeader);
    imHelpdesk = iconLabel(helpdeskIcon(kHeaderIcon), pnlHeader);
    lblHelpdesk = textLabel(QString(), Palette::arial(Palette::FieldPixels), pnlHeader);
    imStandardMatchTime = iconLabel(hammerIcon(kHeaderIcon), pnlHeader);
    lblStandardNextMatchInfo =
        textLabel(QStringLiteral("-"), Palette::arial(Palette::FieldPixels), pnlHeader);
    lines->addWidget(lblApplication, 0, 0, 1, 2);
    lines->addWidget(imUser, 1, 0);
    lines->addWidget(lblUser, 1, 1);
    lines->addWidget(imHelpdesk, 2, 0);
    lines->addWidget(lblHelpdesk, 2, 1);
    lines->addWidget(imStandardMatchTime, 3, 0);
    lines->addWidget(lblStandardNextMatchInfo, 3, 1);
    lines->setColumnStretch(1, 1);
    header->addLayout(lines, 1);
    imLogo = iconLabel(zelmarLogo(kHeaderHeight - 10), pnlHeader);
    imLogo->setFixedWidth(kLogoWidth);
    imLogo->setAlignment(Qt::AlignCenter);
    header->addWidget(imLogo, 0, Qt::AlignVCenter);
    column->addWidget(pnlHeader);

    PNLTITLE = new Panel(this);
    PNLTITLE->setObjectName(QStringLiteral("PNLTITLE"));
    PNLTITLE->setFixedHeight(kTitleHeight);
    PNLTITLE->setColor(Palette::color(Palette::TitleBlue));
    PNLTITLE->setGradient(Qt::white, Palette::color(Palette::TitleBlue));
    // Keeps its gradient under the common style.
    PNLTITLE->setProperty("tag", 1);
    PNLTITLE->setFont(Palette::arial(Palette::SmallTitlePixels));
    PNLTITLE->setCaptionColor(Qt::black);
    connect(PNLTITLE, &Panel::doubleClicked, this, &TfrmStandard::PNLTITLEDblClick);
    column->addWidget(PNLTITLE);

    RzToolbar1 = new ToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setFixedHeight(kToolBarHeight);
    RzToolbar1->setProperty("tag", 1);
    column->addWidget(RzToolbar1);

    alKweker = new ActionList(this);
    const Command close = addCommand(alKweker, RzToolbar1,
                                     {QStringLiteral("F12 : AFSLUITEN"),
                                      {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                                      style()->standardIcon(QStyle::SP_DialogCloseButton)},
                                     this, &TfrmStandard::acCloseExecute);
    acClose = close.action;
    btnClose = close.button;

    RzPanel1 = new Panel(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFont(Palette::arial(Palette::FieldPixels));
    auto *content = new QVBoxLayout(RzPanel1);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    column->addWidget(RzPanel1, 1);
}

void TfrmStandard::FormCreate()
{
    try {
        DataGrid::setGroupByBoxText(QStringLiteral("Sleep de kolommen naar hier om te groeperen"));
        DataGrid::setCustomizeCaption(QStringLiteral("Aanpassen"));
        m_fitToScreen = true;
        MainWindowLink *main = MainWindowLink::Instance();
        if (main) {
            // Copies: a later change in the main window does not reach a window already open.
            lblUser->setText(main->UserLine());
            lblApplication->setText(main->ApplicationLine());
        }
        lblHelpdesk->setText(QStringLiteral("HELPDESK : ") +
                             (dmXBQClient ? dmXBQClient->HelpdeskText() : QString()));
        RegisterNextMatchListener();
    } catch (...) {
        // The window is created all the same.
    }
}

void TfrmStandard::RegisterNextMatchListener()
{
    try {
        MainWindowLink *main = MainWindowLink::Instance();
        if (main && main->HasStatusListener())
            main->SetStatusListener(this, [this](QObject *Sender, const QString &Text) {
                UpdateNextMatchInfo(Sender, Text);
            });
    } catch (...) {
    }
}

void TfrmStandard::FormShow()
{
    try {
        if (m_fitToScreen) {
            const QSize monitor = Desktop::firstMonitorSize(m_monitors());
            resize(width(), monitor.height());
            resize(monitor.width(), height());
        }
        if (MainWindowLink *main = MainWindowLink::Instance())
            lblStandardNextMatchInfo->setText(main->StatusCaption());
    } catch (...) {
    }
}

void TfrmStandard::UpdateNextMatchInfo(QObject *, const QString &)
{
    try {
        if (MainWindowLink *main = MainWindowLink::Instance())
            lblStandardNextMatchInfo->setText(main->StatusCaption());
    } catch (...) {
    }
}

void TfrmStandard::SetFitToScreen(bool Value)
{
    m_fitToScreen = Value;
}

void TfrmStandard::SetMonitorQuery(Desktop::MonitorQuery Query)
{
    m_monitors = std::move(Query);
}

void TfrmStandard::acCloseExecute()
{
    close();
}

void TfrmStandard::PNLTITLEDblClick()
{
    ToggleTitleBorder(this);
}

ActionButton *TfrmStandard::AddToolButton(Action *action)
{
    return RzToolbar1->insertButton(RzToolbar1->indexOf(btnClose), action);
}

void TfrmStandard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show that the window system reports (restoring from the task bar) is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TfrmStandard::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    try {
        if (event->type() != QEvent::WindowStateChange)
            return;
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if (isMinimized() && !(change->oldState() & Qt::WindowMinimized))
            Desktop::minimizeApplication();
    } catch (...) {
    }
}
