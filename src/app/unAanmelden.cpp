/*
 * Implements the login dialog and the functions around it. LoginUser opens the dialog modally,
 * fills it from the command line or the saved settings, and reports whether a login was accepted.
 * F2, or Enter in the password field, runs acOKExecute. That starts an answer timer and
 * ConnectAstaClient, which binds the data module's events to the main window and the login answer
 * to the dialog, then opens the socket. LoginResult either builds and hands over the user, warns
 * and focuses the field at fault, or counts down until the server allows another attempt.
 */
#include "app/unAanmelden.h"

#include "app/unMain.h"
#include "common/brandimages.h"
#include "common/chrome.h"
#include "common/formstyle.h"
#include "common/openwindow.h"
#include "common/palette.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unConstants.h"
#include "data/unUser.h"
#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"
#include "platform/net/messages.h"
#include "platform/net/paramlist.h"
#include "platform/rtl/text.h"
#include "platform/sys/commandline.h"
#include "platform/sys/versioninfo.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/command.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Fixed dialog size; the constructor centres the dialog on its screen using half of these values.
constexpr QSize kSize{520, 318};  // pixels
constexpr int kHeaderPixels = 13; // the header's lines, bold
constexpr int kLoginPixels = 13;  // the prompts and fields

QLabel *headerLabel(QWidget *parent, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setFont(Palette::arial(kHeaderPixels, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QString applicationLine()
{
    // The header's first line: the file description, " v" and the file version from
    // Sys::VersionInfo.
    const Sys::VersionInfo info;
    return info.fileDescription() + QStringLiteral(" v") + info.fileVersion();
}

// The text after the first "=" of a parameter, or the whole parameter without one.
QString valueOf(const QString &parameter)
{
    const qsizetype eq = parameter.indexOf(QLatin1Char('='));
    return eq < 0 ? parameter : parameter.mid(eq + 1);
}

} // namespace

// Picks the first parameter containing "user" and the first containing "pass", case-insensitively
// and anywhere in the text, so one parameter can match both. If either is missing, both outputs
// are cleared. With "-USER=Ab" and "pass=x=y" the results are "Ab" and "x=y", since only the first
// "=" splits.
bool ReadLoginParameters(const QStringList &Parameters, QString &UserName, QString &Password)
{
    const QString *user = nullptr;
    const QString *pass = nullptr;
    for (const QString &p : Parameters) {
        if (!user && p.contains(QLatin1String("user"), Qt::CaseInsensitive))
            user = &p;
        if (!pass && p.contains(QLatin1String("pass"), Qt::CaseInsensitive))
            pass = &p;
    }
    if (!user || !pass) {
        UserName.clear();
        Password.clear();
        return false;
    }
    UserName = valueOf(*user);
    Password = valueOf(*pass);
    return true;
}

TfrmAanmelden::TfrmAanmelden(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QApplication::applicationName());
    setWindowIcon(brintalIcon());
    setFixedSize(kSize);
    // Centred on the screen the dialog starts on. Without a screen, it keeps the position Qt
    // chose.
    if (const QScreen *s = screen())
        move(s->geometry().center() - QPoint(kSize.width() / 2, kSize.height() / 2));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const Chrome::Header header = Chrome::buildHeader(this, Chrome::HeaderHeight - 20);
    pnlHeader = header.panel;
    imLogo = header.logo;
    lblApplication = headerLabel(pnlHeader, Qt::black);
    lblApplication->setText(applicationLine());
    lblConnect = headerLabel(pnlHeader, Palette::color(Palette::Green));
    lblConnect->hide();
    lblError = headerLabel(pnlHeader, Palette::color(Palette::Red));
    lblError->hide();
    header.lines->addWidget(lblApplication, 0, 0, 1, 2);
    header.lines->addWidget(lblConnect, 1, 0, 1, 2);
    header.lines->addWidget(lblError, 2, 0, 1, 2);
    // Row 3 takes the spare height, so the three header lines stay at the top whichever of them
    // are hidden.
    header.lines->setRowStretch(3, 1);
    column->addWidget(pnlHeader);

    pnlTitle = Chrome::buildTitlePanel(this, QStringLiteral("AANMELDEN"),
                                       Chrome::Gradient::BlueToWhite, Chrome::LoginTitleHeight);
    column->addWidget(pnlTitle);

    tbAanmelden = new ToolBar(this);
    tbAanmelden->setFixedHeight(Chrome::ToolBarHeight);
    ActionList1 = new ActionList(this);
    acOK = addCommand(ActionList1, tbAanmelden,
                      {QStringLiteral("F2 : AANMELDEN"),
                       {QKeySequence(Qt::Key_F2)},
                       style()->standardIcon(QStyle::SP_DialogOkButton)},
                      this, &TfrmAanmelden::acOKExecute, &btnOK);
    tbAanmelden->addSpacer(12);
    acAnnuleren = addCommand(ActionList1, tbAanmelden,
                             {QStringLiteral("F12 : AFSLUITEN"),
                              {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F12)},
                              style()->standardIcon(QStyle::SP_DialogCloseButton)},
                             this, &TfrmAanmelden::acAnnulerenExecute, &btnAnnuleren);
    column->addWidget(tbAanmelden);

    pnlLogin = new Panel(this);
    // Every character of the password shows as "*"; the common style's own sheet adds to this.
    pnlLogin->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto *grid = new QGridLayout(pnlLogin);
    grid->setContentsMargins(16, 16, 16, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    auto *lblUser = new QLabel(QStringLiteral("GEBRUIKER"), pnlLogin);
    auto *lblPassword = new QLabel(QStringLiteral("WACHTWOORD"), pnlLogin);
    edUser = new QLineEdit(pnlLogin);
    edPassword = new QLineEdit(pnlLogin);
    edPassword->setEchoMode(QLineEdit::Password);
    // Both fields share the focus colour, the font and a minimum height of 24.
    for (QLineEdit *edit : {edUser, edPassword}) {
        edit->setProperty("focusColor", Palette::FocusYellow);
        edit->setFont(Palette::arial(kLoginPixels));
        edit->setMinimumHeight(24);
    }
    for (QLabel *label : {lblUser, lblPassword})
        label->setFont(Palette::arial(kLoginPixels, true));
    cbAutoSave =
        new QCheckBox(QStringLiteral("AUTOMATISCH OPSLAAN GEBRUIKER EN WACHTWOORD"), pnlLogin);
    cbAutoSave->setFont(Palette::arial(Palette::FieldPixels));
    grid->addWidget(lblUser, 0, 0);
    grid->addWidget(edUser, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edPassword, 1, 1);
    grid->addWidget(cbAutoSave, 2, 1);
    lblWait = headerLabel(pnlLogin, Palette::color(Palette::Red));
    lblWait->hide();
    grid->addWidget(lblWait, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 4 takes the spare height, so the fields and the wait text stay at the top of the panel.
    grid->setRowStretch(4, 1);
    column->addWidget(pnlLogin, 1);
    setTabOrder(edUser, edPassword);
    setTabOrder(edPassword, cbAutoSave);
    // These filters feed eventFilter: selecting the text on keyboard focus, and Enter in the
    // password field.
    edUser->installEventFilter(this);
    edPassword->installEventFilter(this);
    edUser->setFocus();

    m_answerTime = new QTimer(this);
    m_answerTime->setSingleShot(true);
    // If no login answer arrives within LoginAnswerMs, the socket is closed and the attempt counts
    // as failed.
    m_answerTime->setInterval(LoginAnswerMs);
    connect(m_answerTime, &QTimer::timeout, this, [this] {
        if (dmXBQClient)
            dmXBQClient->AstaClientSocket1().close();
        loginFailed();
    });
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(RetryMs);
    // A retry simply runs the OK command again, which resets the timers and connects anew.
    connect(m_retry, &QTimer::timeout, this, [this] { acOK->execute(); });
    m_turn = new QTimer(this);
    m_turn->setSingleShot(true);
    // Not a moment before the server expects it, or the attempt is only held again.
    m_turn->setTimerType(Qt::PreciseTimer);
    connect(m_turn, &QTimer::timeout, this, [this] { acOK->execute(); });
    m_countdown = new QTimer(this);
    // Refreshes the wait text five times a second from m_turnAt.
    m_countdown->setInterval(200);
    connect(m_countdown, &QTimer::timeout, this, &TfrmAanmelden::showWait);
    // A connection that fails never brings a login answer: without this the dialog would wait
    // for ever. The connection ends with the dialog.
    if (dmXBQClient) {
        connect(dmXBQClient, &TdmXBQClient::connectStatusChanged, this,
                [this](bool active, const QString &) {
                    // A dropped connection counts as a failure only while an answer is still due,
                    // so it does not override a result that has already arrived.
                    if (!active && m_waiting)
                        loginFailed();
                });
    }
}

TfrmAanmelden::~TfrmAanmelden() = default;

bool TfrmAanmelden::ReadCommandLineLogin()
{
    return ReadLoginParameters(Sys::commandLineParameters(), m_paramUser, m_paramPassword);
}

void TfrmAanmelden::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Installed (again) last, so that it sees Enter before the style's move to the next field.
    edPassword->installEventFilter(this);
    // Posted with a zero timer, so the attempt starts once the dialog is on screen.
    // m_autoLoginDone stops a second show from logging in again.
    if (m_autoLogin && !m_autoLoginDone) {
        m_autoLoginDone = true;
        QTimer::singleShot(0, this, [this] { RunQuiet([&] { acOK->execute(); }); });
    }
}

bool TfrmAanmelden::eventFilter(QObject *watched, QEvent *event)
{
    // Whatever is typed after a refusal replaces the old text instead of adding to it. A click
    // places the cursor where it was clicked.
    if ((watched == edUser || watched == edPassword) && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
        // Posted so that the selection runs after the field has handled the focus event itself.
        QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
    }
    if (watched == edPassword && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return or keypad Enter with no other modifier logs in; Shift+Enter and similar keys pass
        // on. Returning true stops the key at this filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            acOK->execute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAanmelden::acOKExecute()
{
    try {
        // A pending retry and any server-imposed wait are cancelled first, so F2 during the
        // countdown tries at once, as the wait text offers.
        m_retry->stop();
        stopWaiting();
        // Disabled while the connection is set up, and re-enabled on every path afterwards,
        // including an exception.
        acOK->setEnabled(false);
        lblError->hide();
        lblConnect->setText(QStringLiteral("Aanmelden op ") + ServerAddress);
        lblConnect->show();
        // m_waiting marks that an answer is due. loginFailed, LoginResult and the connection-lost
        // handler all clear it.
        m_waiting = true;
        m_answerTime->start();
        // A false result, for example with no data module or an empty server address, shows the
        // failure at once instead of after the answer timer.
        if (!ConnectAstaClient(this, ServerAddress, edUser->text(), edPassword->text()))
            loginFailed();
        acOK->setEnabled(true);
    } catch (...) {
        acOK->setEnabled(true);
    }
}

void TfrmAanmelden::loginFailed()
{
    m_waiting = false;
    m_answerTime->stop();
    showError(QStringLiteral("Aanmelden op ") + ServerAddress + QStringLiteral(" mislukt!"));
    lblConnect->hide();
    // With retry-until-answered (a start with -RESTART), every failure schedules another attempt
    // after RetryMs.
    if (m_retryUntilAnswered)
        m_retry->start();
}

bool TfrmAanmelden::WaitingForTurn() const
{
    return m_turn->isActive();
}

QString TfrmAanmelden::WaitText(qint64 LeftMs)
{
    // Rounded up to whole seconds and never below 1: 1 ms and 1000 ms both give 1 s, and 1001 ms
    // gives 2 s. An expired deadline also reads 1 s.
    const qint64 seconds = std::max<qint64>(1, (LeftMs + 999) / 1000);
    return QStringLiteral("Te veel pogingen, opnieuw over %1 s (F2: nu)").arg(seconds);
}

void TfrmAanmelden::waitForTurn(const Net::ParamList &Params)
{
    const Net::Param *retryAfter = Params.find(QString(Net::Login::RetryAfterMs));
    // Uses the server's RetryAfterMs when present, otherwise RetryMs, clamped to between 1 and
    // LongestWaitMs. So a zero, negative or huge value neither fires at once nor waits longer than
    // that limit.
    const qint64 ms =
        std::clamp<qint64>(retryAfter ? retryAfter->asInteger() : RetryMs, 1, LongestWaitMs);
    // The deadline drives the displayed countdown and m_turn fires the retry; both start from the
    // same number of milliseconds.
    m_turnAt = QDeadlineTimer(ms, Qt::PreciseTimer);
    m_turn->start(int(ms));
    m_countdown->start();
    showWait();
}

void TfrmAanmelden::stopWaiting()
{
    m_turn->stop();
    m_countdown->stop();
    lblWait->hide();
}

void TfrmAanmelden::showWait()
{
    lblWait->setText(WaitText(m_turnAt.remainingTime()));
    lblWait->show();
}

void TfrmAanmelden::acAnnulerenExecute()
{
    // Cleared so that LoginUser reports no login, even after an earlier success in the same
    // dialog.
    m_loginOK = false;
    stopWaiting();
    reject();
}

void TfrmAanmelden::showError(const QString &text)
{
    lblError->setText(text);
    lblError->show();
}

void TfrmAanmelden::warnAndFocus(const QString &text, QLineEdit *field)
{
    ShowWarningMessage(text, false);
    // The field is focused only when one is given and it can take focus; with nullptr, only the
    // message is shown.
    if (field && field->isEnabled() && field->isVisible()) {
        activateWindow();
        field->setFocus();
    }
}

void TfrmAanmelden::LoginResult(QObject *, bool Verified, const Net::ParamList &Params, int Result,
                                int UserType)
{
    // Any answer ends the wait. The answer timer and a pending retry stop before the result is
    // examined, so a late timeout cannot report a failure after a success.
    m_waiting = false;
    m_answerTime->stop();
    m_retry->stop();
    RunLogged(QStringLiteral("HandleAstaLoginResult Exception"), [&] {
        lblConnect->hide();
        switch (Result) {
        case 0: {
            // Only an answer that the server verified counts as a login.
            if (!Verified) {
                warnAndFocus(QStringLiteral("Fout bij het aanmelden op veilsysteem Zelmar."),
                             nullptr);
                return;
            }
            // Built completely before anything is saved or handed over, so that a failure
            // leaves no half-made login behind.
            auto user = std::make_unique<TUser>();
            // The login id and the user id both start as the id the server returned.
            const int id = int(Params.paramByName(u"UserID").asInteger());
            user->SetLoginUserID(id);
            user->SetUserID(id);
            user->SetUserName(Rtl::upperCaseAscii(Params.paramByName(u"UserName").asString()));
            user->SetUserInitials(
                Rtl::upperCaseAscii(Params.paramByName(u"UserInitials").asString()));
            user->SetUserType(quint8(UserType));
            user->SetUserLevel(MapUserLevel(int(Params.paramByName(u"UserLevel").asInteger())));
            // Settings are saved only after the user object is complete. The values saved are the
            // dialog's current texts, and the checkbox decides whether they are kept.
            if (dmXBQClient)
                dmXBQClient->SaveLoginSettings(cbAutoSave->isChecked(), edUser->text(),
                                               edPassword->text());
            if (dmXBQClient)
                dmXBQClient->Session().SetLoggedInUser(std::move(user));
            m_loginOK = true;
            accept();
            break;
        }
        case 1:
            warnAndFocus(QStringLiteral("Gebruiker onbekend!\r\nLet op, de gebruikerscode is "
                                        "hoofdlettergevoelig!"),
                         edUser);
            break;
        case 2:
            warnAndFocus(QStringLiteral("Wachtwoord incorrect!\r\nLet op, het wachtwoord is "
                                        "hoofdlettergevoelig!"),
                         edPassword);
            break;
        case 3:
            warnAndFocus(QStringLiteral("Gebruiker geblokkeerd."), edUser);
            break;
        case 4:
            warnAndFocus(QStringLiteral("Gebruiker al aangemeld."), edUser);
            break;
        case 5:
            warnAndFocus(QStringLiteral("Veilsysteem Zelmar inactief."), nullptr);
            break;
        case 6:
            warnAndFocus(QStringLiteral("Fout bij het aanmelden op veilsysteem Zelmar."), nullptr);
            break;
        // The server asks for a wait before the next attempt; the countdown and the automatic
        // retry take over from here.
        case Net::Login::LoginWait:
            waitForTurn(Params);
            break;
        // Any other result shows nothing and leaves the dialog open, with OK available.
        default:
            break;
        }
    });
}

bool IsHostName(const QString &Text)
{
    // Positions count from 1, as the rule is written.
    int dots = 0;
    int position[3] = {0, 0, 0};
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'.') {
            ++dots;
            if (dots > 3) {
                // A fourth dot beeps before the text is taken as a host name.
                QApplication::beep();
                return true;
            }
            position[dots - 1] = int(i) + 1;
        } else if (c < u'0' || c > u'9') {
            return true;
        }
    }
    const int length = int(Text.size());
    // Rejects, in order: a dot count other than three, a leading dot, a trailing dot, two adjacent
    // dots, and any of the first three parts longer than three digits.
    if (dots != 3 || position[0] == 1 || position[2] == length || position[1] == position[0] + 1 ||
        position[2] == position[1] + 1 || position[0] - 1 > 3 ||
        position[1] - position[0] - 1 > 3 || position[2] - position[1] - 1 > 3)
        return true;

    const QString parts[4] = {
        Text.left(position[0] - 1), Text.mid(position[0], position[1] - position[0] - 1),
        Text.mid(position[1], position[2] - position[1] - 1), Text.mid(position[2])};
    for (int p = 0; p < 4; ++p) {
        bool ok = false;
        const int value = parts[p].toInt(&ok);
        if (!ok)
            throw std::invalid_argument("'" + parts[p].toStdString() + "' is geen geldig getal");
        const bool leadingZero = parts[p].startsWith(QLatin1Char('0'));
        if (value > 255 || (p == 0 ? leadingZero : leadingZero && value != 0))
            return true;
    }
    return false;
}

bool ConnectAstaClient(TfrmAanmelden *Dialog, const QString &Address, const QString &UserName,
                       const QString &Password)
{
    return RunLogged(QStringLiteral("ConnectAstaClient Exception"), [&] {
        if (!dmXBQClient)
            throw std::logic_error("geen datamodule");
        // Data module events go to the main window only when one exists, each with the main window
        // as the context that ends the binding.
        if (frmMain) {
            TfrmMain *main = frmMain;
            dmXBQClient->SetOnConnectStatusChange(
                QuietHandler(main, &TfrmMain::AstaConnectStatusChange), main);
            dmXBQClient->SetOnMatchTime(
                [main](QObject *sender, int position, Rtl::DateTime now, Rtl::DateTime next,
                       int maximum) {
                    main->MatchTimeReceived(sender, position, now, next, maximum);
                },
                main);
            dmXBQClient->SetOnServerModeChange(
                [main](QObject *sender, quint8 state) { main->AuctionStateChanged(sender, state); },
                main);
            dmXBQClient->SetOnTradePeriod(
                [main](QObject *sender, int percent, Rtl::DateTime now, Rtl::DateTime end,
                       int maximum) {
                    main->TradePeriodEndReceived(sender, percent, now, end, maximum);
                },
                main);
        }
        // The login answer reaches the dialog only while it exists: the subscription ends with it.
        dmXBQClient->SetOnLoginResult(
            [Dialog](QObject *sender, bool verified, const Net::ParamList &params, int result,
                     int userType) {
                Dialog->LoginResult(sender, verified, params, result, userType);
            },
            Dialog);

        // An empty address (a settings file without one) would wait for a connection that
        // never starts.
        if (Address.trimmed().isEmpty())
            throw std::invalid_argument("geen serveradres");
        Net::ClientSocket &socket = dmXBQClient->AstaClientSocket1();
        // Our socket takes a host name and a dotted address alike; the test still decides which
        // one the text is, and refuses a dotted address that holds no numbers.
        static_cast<void>(IsHostName(Address));
        socket.setHost(Address);
        socket.setUserName(UserName);
        socket.setPassword(Password);
        // Opening comes last, after the host and credentials are set. The answer arrives later
        // through the login-result binding above.
        socket.open();
    });
}

bool LoginUser(bool AllowSave)
{
    bool loginOK = false;
    const bool shown = OpenModal<TfrmAanmelden>(
        QStringLiteral("LoginUser Exception"), OpenAs::Normal,
        [&](TfrmAanmelden &dialog) {
            if (!dmXBQClient)
                throw std::logic_error("geen datamodule");
            // When saving is not allowed, the box is disabled and unchecked, so SaveLoginSettings
            // receives false.
            dialog.cbAutoSave->setEnabled(AllowSave);
            dialog.cbAutoSave->setChecked(AllowSave && dmXBQClient->SavedAutoSave());
            // Command-line credentials take precedence over the saved ones and start an automatic
            // login once the dialog is shown.
            if (dialog.ReadCommandLineLogin()) {
                dialog.edUser->setText(dialog.ParamUser());
                dialog.edPassword->setText(dialog.ParamPassword());
                dialog.SetAutoLogin(true);
                // A start with -RESTART keeps retrying until the server answers.
                dialog.SetRetryUntilAnswered(Sys::commandLineParameters().contains(
                    QStringLiteral("-RESTART"), Qt::CaseInsensitive));
            } else if (dmXBQClient->SavedAutoSave()) {
                dialog.edUser->setText(dmXBQClient->SavedUserName());
                dialog.edPassword->setText(dmXBQClient->SavedPassword());
            }
        },
        [&](TfrmAanmelden &dialog) { loginOK = dialog.LoginOK(); });
    // True only when the dialog was shown and ended with an accepted login.
    return shown && loginOK;
}
