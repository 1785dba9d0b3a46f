#pragma once

#include <QDeadlineTimer>
#include <QDialog>
#include <QString>
#include <QStringList>

class Action;
class ActionButton;
class ActionList;
class Panel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class ToolBar;

namespace Net {
class ParamList;
}

// The login dialog: takes a user name and a password (from the command line, the saved settings
// or typed), connects the data module's socket to the server and waits for the login answer. A
// verified answer with code 0 builds the main window's logged-in user and closes the dialog with
// LoginOK(); any other answer shows its reason and leaves the dialog open for another try. A
// connection that fails, or no answer within LoginAnswerMs, shows "Aanmelden op ... mislukt!";
// F2 tries again, and with RetryUntilAnswered the dialog tries again by itself every RetryMs. A
// login that the server's limits hold (LoginWait) counts down the time the server gives and is
// then sent again by itself; F2 sends it at once, Esc gives up.
class TfrmAanmelden : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAanmelden(QWidget *parent = nullptr);
    ~TfrmAanmelden() override;

    bool LoginOK() const { return m_loginOK; }
    bool AutoLogin() const { return m_autoLogin; }
    void SetAutoLogin(bool value) { m_autoLogin = value; }
    QString ParamUser() const { return m_paramUser; }
    QString ParamPassword() const { return m_paramPassword; }
    // For a restarted instance that logs in from its command line: no one may be there to press
    // F2 when the server is back.
    void SetRetryUntilAnswered(bool value) { m_retryUntilAnswered = value; }

    static constexpr int LoginAnswerMs = 15000;
    static constexpr int RetryMs = 5000;
    // The longest wait that a held login is given, whatever the server asks.
    static constexpr int LongestWaitMs = 10 * 60 * 1000;

    // The server holds the login: counting down to the next attempt.
    bool WaitingForTurn() const;
    // The wait's text, as the header shows it, for the milliseconds left.
    static QString WaitText(qint64 LeftMs);

    // Fills ParamUser and ParamPassword from the command line; True when it carries both.
    bool ReadCommandLineLogin();

    void acOKExecute();
    void acAnnulerenExecute();
    // The handler of the data module's login result.
    void LoginResult(QObject *Sender, bool Verified, const Net::ParamList &Params, int Result,
                     int UserType);

    // The controls and commands, as the dialog's design names them.
    Panel *pnlHeader = nullptr;
    QLabel *lblApplication = nullptr;
    QLabel *lblConnect = nullptr;
    QLabel *lblError = nullptr;
    QLabel *lblWait = nullptr; // the countdown of a held login, below the fields
    QLabel *imLogo = nullptr;
    Panel *pnlTitle = nullptr;
    ToolBar *tbAanmelden = nullptr;
    ActionButton *btnOK = nullptr;
    ActionButton *btnAnnuleren = nullptr;
    Panel *pnlLogin = nullptr;
    QLineEdit *edUser = nullptr;
    QLineEdit *edPassword = nullptr;
    QCheckBox *cbAutoSave = nullptr;
    ActionList *ActionList1 = nullptr;
    Action *acOK = nullptr;
    Action *acAnnuleren = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showError(const QString &text);
    void warnAndFocus(const QString &text, QLineEdit *field);
    // The attempt ended without an answer: the socket failed, or the answer did not come in time.
    void loginFailed();
    // Counts down RetryAfterMs of a held login, then sends it again.
    void waitForTurn(const Net::ParamList &Params);
    void stopWaiting();
    void showWait();

    bool m_loginOK = false;
    bool m_waiting = false; // for the answer to the last attempt
    bool m_retryUntilAnswered = false;
    QTimer *m_answerTime = nullptr; // child
    QTimer *m_retry = nullptr;      // child
    QTimer *m_turn = nullptr;       // child; ends the wait of a held login
    QTimer *m_countdown = nullptr;  // child; refreshes the wait's text
    QDeadlineTimer m_turnAt;
    bool m_autoLogin = false;
    bool m_autoLoginDone = false;
    QString m_paramUser;
    QString m_paramPassword;
};

// The user name and password that the parameters carry: the text after the first "=" of the first
// parameter that contains "user" and of the first that contains "pass" (the whole parameter
// without "="), compared without regard to case. False, with both left empty, unless both occur.
bool ReadLoginParameters(const QStringList &Parameters, QString &UserName, QString &Password);

// Runs the login dialog modally; True when the server accepted the login. AllowSave enables the
// check box that saves user name and password.
bool LoginUser(bool AllowSave);

// True when Text is to be given to the socket as a host name, False for a dotted IPv4 address.
// Throws std::invalid_argument for a dotted address whose last part is too long for a number.
bool IsHostName(const QString &Text);

// Prepares the data module's socket and starts the connection and the login; True when nothing
// failed while doing so (the answer arrives later, through the login result).
bool ConnectAstaClient(TfrmAanmelden *Dialog, const QString &Address, const QString &UserName,
                       const QString &Password);
