/*
 * Builds the application's common window. The window has a header with the application line, user
 * line, helpdesk text and next-match info, then a title panel, a toolbar ending in the close
 * command, and a content panel that derived windows fill. FormCreate links the header to the main
 * window and the session: the user line follows end-buyer changes while ChooseEndBuyer runs, and
 * the next-match text follows the main window's status caption. Each show from the program fits
 * the window to the first monitor while fitting is on, and minimising the window minimises the
 * application.
 */
#include "common/unStandard.h"

#include "common/brandimages.h"
#include "common/chrome.h"
#include "common/headericons.h"
#include "common/mainwindowlink.h"
#include "common/palette.h"
#include "common/titleborder.h"
#include "common/userline.h"
#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/command.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

TfrmStandard::TfrmStandard(QWidget *parent)
    : QDialog(parent)
{
    buildControls();
    addCommands();
    FormCreate(); // binds the header to the main window and the status
}

TfrmStandard::~TfrmStandard()
{
    // Releases the status listener this window may hold, so the main window no longer has it as
    // its listener.
    RunQuiet([&] {
        if (MainWindowLink *main = MainWindowLink::Instance())
            main->ClearStatusListener(this);
    });
}

void TfrmStandard::buildControls()
{
    Desktop::setSizeableBorder(this);
    // Starts at the design size, centred on its screen; FormShow may later resize it to the
    // monitor.
    resize(kDesignWidth, kDesignHeight);
    if (const QScreen *s = screen())
        move(s->geometry().center() - QPoint(kDesignWidth / 2, kDesignHeight / 2));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const Chrome::Header header = Chrome::buildHeader(this);
    pnlHeader = header.panel;
    imLogo = header.logo;
    QGridLayout *lines = header.lines;
    lblApplication =
        Chrome::headerText(QString(), Palette::arial(Palette::HeaderPixels, true), pnlHeader);
    imUser = Chrome::headerIcon(userIcon(Chrome::HeaderIcon), pnlHeader);
    lblUser = new ElidedLabel(pnlHeader);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    // A commissionair's end buyer shows whole, on a second line where the screen is narrow.
    lblUser->setMaximumLines(2);
    lblUser->setFont(Palette::arial(Palette::FieldPixels));
    imHelpdesk = Chrome::headerIcon(helpdeskIcon(Chrome::HeaderIcon), pnlHeader);
    lblHelpdesk = Chrome::headerText(QString(), Palette::arial(Palette::FieldPixels), pnlHeader);
    imStandardMatchTime = Chrome::headerIcon(hammerIcon(Chrome::HeaderIcon), pnlHeader);
    lblStandardNextMatchInfo =
        Chrome::headerText(QStringLiteral("-"), Palette::arial(Palette::FieldPixels), pnlHeader);
    // In the header grid, row 0 holds the application line across both columns. Rows 1 to 3 pair
    // an icon with the user row, the helpdesk text and the next-match info.
    lines->addWidget(lblApplication, 0, 0, 1, 2);
    lines->addWidget(imUser, 1, 0);
    // The end-buyer link follows the user line's text; the user line gives way before the link
    // would reach the logo.
    m_userRow = new QHBoxLayout;
    m_userRow->setSpacing(10);
    m_userRow->addWidget(lblUser);
    m_userRow->addStretch(1);
    lines->addLayout(m_userRow, 1, 1);
    lines->addWidget(imHelpdesk, 2, 0);
    lines->addWidget(lblHelpdesk, 2, 1);
    lines->addWidget(imStandardMatchTime, 3, 0);
    lines->addWidget(lblStandardNextMatchInfo, 3, 1);
    column->addWidget(pnlHeader);

    PNLTITLE = Chrome::buildTitlePanel(this, QString(), Chrome::Gradient::WhiteToBlue);
    PNLTITLE->setObjectName(QStringLiteral("PNLTITLE"));
    connect(PNLTITLE, &Panel::doubleClicked, this, &TfrmStandard::PNLTITLEDblClick);
    column->addWidget(PNLTITLE);

    RzToolbar1 = new ToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setFixedHeight(Chrome::ToolBarHeight);
    RzToolbar1->setProperty("tag", 1);
    column->addWidget(RzToolbar1);

    RzPanel1 = new Panel(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFont(Palette::arial(Palette::FieldPixels));
    auto *content = new QVBoxLayout(RzPanel1);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // Only the content panel stretches, so the header, title and toolbar keep their heights on
    // resize.
    column->addWidget(RzPanel1, 1);
}

void TfrmStandard::addCommands()
{
    alKweker = new ActionList(this);
    // btnClose is kept so that AddToolButton can insert each later button before it, which leaves
    // close as the last button.
    acClose = addCommand(alKweker, RzToolbar1,
                         {QStringLiteral("F12 : AFSLUITEN"),
                          {QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Escape)},
                          style()->standardIcon(QStyle::SP_DialogCloseButton)},
                         this, &TfrmStandard::acCloseExecute, &btnClose);
}

void TfrmStandard::FormCreate()
{
    // The window is created all the same.
    RunQuiet([&] {
        // These setters are called on the DataGrid class, not on a grid of this window.
        DataGrid::setGroupByBoxText(QStringLiteral("Sleep de kolommen naar hier om te groeperen"));
        DataGrid::setCustomizeCaption(QStringLiteral("Aanpassen"));
        // Fitting is on by default; SetFitToScreen can turn it off before the window shows.
        m_fitToScreen = true;
        MainWindowLink *main = MainWindowLink::Instance();
        if (main) {
            SetUserLineFromSession();
            lblApplication->setText(main->ApplicationLine());
        }
        // A session end-buyer change refreshes the user line only while m_followEndBuyer is set,
        // which ChooseEndBuyer does for the length of its call.
        if (dmXBQClient)
            connect(&dmXBQClient->Session(), &TSession::endBuyerChanged, this, [this] {
                if (m_followEndBuyer)
                    SetUserLineFromSession();
            });
        lblHelpdesk->setText(QStringLiteral("HELPDESK : ") +
                             (dmXBQClient ? dmXBQClient->HelpdeskText() : QString()));
        // The countdown ticks in the title bar's caption; the status listener, which one window
        // at a time holds, does not hear the ticks.
        if (main)
            main->FollowStatusCaption(this, [this](const QString &Caption) {
                lblStandardNextMatchInfo->setText(Caption);
            });
        RegisterNextMatchListener();
    });
}

void TfrmStandard::RegisterNextMatchListener()
{
    RunQuiet([&] {
        MainWindowLink *main = MainWindowLink::Instance();
        // The listener is taken over only when the main window already has one; otherwise none is
        // set.
        if (main && main->HasStatusListener())
            main->SetStatusListener(this, QuietHandler(this, &TfrmStandard::UpdateNextMatchInfo));
    });
}

void TfrmStandard::ShowStatusInCaption()
{
    // Each status text the listener hears becomes the window title.
    ListenToStatus([this](QObject *, const QString &Text) { setWindowTitle(Text); });
}

void TfrmStandard::ListenToStatus(TStatusTextEvent Listener)
{
    if (MainWindowLink *main = MainWindowLink::Instance())
        main->SetStatusListener(this, std::move(Listener));
}

void TfrmStandard::FormShow()
{
    RunQuiet([&] {
        if (m_fitToScreen) {
            // With fitting on, the window takes the full size of the first monitor that m_monitors
            // reports. The next-match text is refreshed on each show from the program.
            const QSize monitor = Desktop::firstMonitorSize(m_monitors());
            resize(width(), monitor.height());
            resize(monitor.width(), height());
        }
        if (MainWindowLink *main = MainWindowLink::Instance())
            lblStandardNextMatchInfo->setText(main->StatusCaption());
    });
}

void TfrmStandard::UpdateNextMatchInfo(QObject *, const QString &)
{
    // Both arguments are ignored; the text comes from the main window's status caption.
    if (MainWindowLink *main = MainWindowLink::Instance())
        lblStandardNextMatchInfo->setText(main->StatusCaption());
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
    // Inserting at the close button's index puts the new button just before it.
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
    RunQuiet([&] {
        if (event->type() != QEvent::WindowStateChange)
            return;
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        // Only the change into the minimised state does this, not other state changes while the
        // window is already minimised.
        if (isMinimized() && !(change->oldState() & Qt::WindowMinimized))
            Desktop::minimizeApplication();
    });
}

QToolButton *TfrmStandard::ShowEndBuyerLink(Action *Command)
{
    // Created on the first call and inserted at index 1 of the user row: right after the user
    // label and before the stretch, so it follows the user text.
    if (!btnHeaderEndUser) {
        btnHeaderEndUser = new QToolButton(pnlHeader);
        btnHeaderEndUser->setObjectName(QStringLiteral("btnHeaderEndUser"));
        btnHeaderEndUser->setText(QStringLiteral("- SELECTEER EINDKOPER (F8)"));
        btnHeaderEndUser->setAutoRaise(true);
        btnHeaderEndUser->setCursor(Qt::PointingHandCursor);
        btnHeaderEndUser->setFocusPolicy(Qt::NoFocus);
        btnHeaderEndUser->setFont(Palette::arial(Palette::FieldPixels));
        QPalette link = btnHeaderEndUser->palette();
        link.setColor(QPalette::ButtonText, Palette::color(Palette::LinkBlue));
        btnHeaderEndUser->setPalette(link);
        m_userRow->insertWidget(1, btnHeaderEndUser);
    }
    btnHeaderEndUser->disconnect(this);
    if (Command)
        connect(btnHeaderEndUser, &QToolButton::clicked, Command, &QAction::trigger);
    btnHeaderEndUser->show();
    return btnHeaderEndUser;
}

void TfrmStandard::SetUserLine(const QString &Text)
{
    lblUser->setText(Text);
    // The tooltip carries the whole text, since the label may shorten it on a narrow screen.
    lblUser->setToolTip(Text);
}

void TfrmStandard::SetUserLineFromSession()
{
    if (dmXBQClient)
        SetUserLine(UserLineText(dmXBQClient->Session()));
}

bool TfrmStandard::ChooseEndBuyer(EndBuyerChoice Choice)
{
    // The rollback restores the earlier flag when the call returns, also when it throws.
    const QScopedValueRollback following(m_followEndBuyer, true);
    return ::ChooseEndBuyer(Choice);
}

Action *TfrmStandard::AddSilentKeys(const QList<QKeySequence> &Keys)
{
    // An action with empty text, used for its keys.
    return alKweker->addAction(QString(), Keys);
}

void TfrmStandard::StyleGrid(DataGrid *Grid, GridLook Look)
{
    GridStyles styles;
    styles.text = Qt::black;
    // Blue gives a blue selection with white text and a navy focus frame; otherwise the ledger
    // look has alternating grey and white rows and a footer. In both looks the inactive selection
    // copies the active one, so the selected row stays marked when the grid loses focus.
    if (Look == GridLook::Blue) {
        styles.selectedRow = Palette::color(Palette::SelectionBlue);
        styles.selectedText = Qt::white;
        styles.inactiveSelectedRow = styles.selectedRow;
        styles.inactiveSelectedText = Qt::white;
        Grid->setFocusFrameColors(Palette::color(Palette::FrameNavy), Qt::white);
    } else {
        styles.evenRow = Palette::color(Palette::LedgerGrey);
        styles.oddRow = Qt::white;
        styles.selectedRow = Palette::color(Palette::LedgerSelection);
        styles.selectedText = Qt::black;
        styles.inactiveSelectedRow = styles.selectedRow;
        styles.inactiveSelectedText = Qt::black;
        Grid->setFooterVisible(true);
    }
    Grid->setStyles(styles);
    Grid->setFitToWidth(true);
}
