/*
 * Connects the client to the auction server and turns its answers into state, callbacks and Qt
 * signals. The constructor builds the socket, settings file, session and three timers, wires the
 * socket's login answer, broadcasts, coded messages and status changes to the handlers, and then
 * reads the settings. The login answer sets the connection, clock offset and server state and
 * starts the clock and trade-period timers; broadcasts and limit messages update the same state
 * later. Each watched setter reports through fire, which calls the subscription and then the
 * matching signal.
 */
#include "data/unclientdatamodule.h"

#include "data/unSession.h"

#include "data/MOXUtil.h"
#include "data/runlogged.h"
#include "data/unLocalLog.h"
#include "data/unMoxIni.h"
#include "platform/net/clientsocket.h"
#include "platform/net/messages.h"
#include "platform/rtl/integers.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/keychainpasswordstore.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

// Reset to the loopback address at each settings read, then replaced by the file's "ipaddress"
// whenever the settings file exists.
QString ServerAddress = QStringLiteral("127.0.0.1");
// The destructor clears it only while it still points at that instance.
TdmXBQClient *dmXBQClient = nullptr;

namespace {

constexpr int clockIntervalMs = 5000;
// Only the first trade-period tick waits this long; tmrTijdVerhandelTimer then shortens the
// interval as the period passes.
constexpr int tradePeriodFirstTickMs = 60000;
constexpr int keepAliveIntervalMs = 5000;

// Service name under which the keychain store keeps saved passwords.
const char passwordService[] = "Brintal";

void passwordNotSaved(const QString &error)
{
    WriteLogging(QStringLiteral("SaveLoginSettings : password not saved: ") + error);
}

} // namespace

TdmXBQClient::TdmXBQClient(QObject *parent)
    : TdmXBQClient(
          std::make_unique<Sys::KeychainPasswordStore>(QString::fromLatin1(passwordService)),
          parent)
{}

// The session receives a reference to this module before the body runs and only stores it. The
// QObject members are children of this module; the socket is owned through its unique_ptr.
TdmXBQClient::TdmXBQClient(std::unique_ptr<Sys::PasswordStore> passwordStore, QObject *parent)
    : QObject(parent)
    , m_passwordStore(std::move(passwordStore))
    , m_socket(std::make_unique<Net::ClientSocket>())
    , m_moxIni(new TMoxIni(this))
    , m_session(new TSession(*this, this))
    , m_tmrTijd(new QTimer(this))
    , m_tmrTijdVerhandel(new QTimer(this))
    , m_tmrCheckalive(new QTimer(this))
{
    m_socket->setObjectName(QStringLiteral("AstaClientSocket1"));
    m_moxIni->setObjectName(QStringLiteral("MoxIni"));
    m_tmrTijd->setObjectName(QStringLiteral("tmrTijd"));
    m_tmrTijdVerhandel->setObjectName(QStringLiteral("tmrTijdVerhandel"));
    m_tmrCheckalive->setObjectName(QStringLiteral("tmrCheckalive"));
    m_tmrTijd->setInterval(clockIntervalMs);
    m_tmrTijdVerhandel->setInterval(tradePeriodFirstTickMs);
    m_tmrCheckalive->setInterval(keepAliveIntervalMs);
    // Never before its interval, as a coarse timer may fire.
    m_tmrCheckalive->setTimerType(Qt::PreciseTimer);

    connect(m_tmrTijd, &QTimer::timeout, this, &TdmXBQClient::tmrTijdTimer);
    connect(m_tmrTijdVerhandel, &QTimer::timeout, this, &TdmXBQClient::tmrTijdVerhandelTimer);
    connect(m_tmrCheckalive, &QTimer::timeout, this, &TdmXBQClient::tmrCheckaliveTimer);

    connect(m_socket.get(), &Net::ClientSocket::loginAnswer, this,
            &TdmXBQClient::AstaClientSocket1LoginParamsAttempt);
    connect(m_socket.get(), &Net::ClientSocket::serverBroadcast, this,
            &TdmXBQClient::AstaClientSocket1ServerBroadcast);
    connect(m_socket.get(), &Net::ClientSocket::codedMessage, this,
            &TdmXBQClient::AstaClientSocket1CodedMessage);
    connect(m_socket.get(), &Net::ClientSocket::connectStatusChange, this,
            &TdmXBQClient::AstaClientSocket1ConnectStatusChange);

    // Called last, because SetConnected(false) stops the keep-alive timer, which must exist by
    // then.
    DataModuleCreate();
}

TdmXBQClient::~TdmXBQClient()
{
    if (dmXBQClient == this)
        dmXBQClient = nullptr;
}

void TdmXBQClient::DataModuleCreate()
{
    try {
        SetConnected(false);
        // Dates are shown and parsed as "dd-mm-yyyy" by Rtl's routines everywhere; there is no
        // process-wide format to set.
        readSettingsFile();
    } catch (...) {
    }
}

QString TdmXBQClient::SettingsFilePath()
{
    return Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini")));
}

bool TdmXBQClient::SettingsFileInUse() const
{
    // In use only when a name is set and that file is on disk; SaveLoginSettings never creates it.
    return !m_moxIni->FileName().isEmpty() && QFileInfo::exists(m_moxIni->FileName());
}

void TdmXBQClient::readSettingsFile()
{
    ServerAddress = QStringLiteral("127.0.0.1");
    const QString path = SettingsFilePath();
    // Without the file nothing is opened, and the saved login stays as it was.
    if (!QFileInfo::exists(path))
        return;
    m_moxIni->SetFileName(path);
    m_moxIni->SetSection(QStringLiteral("SERVER"));
    ServerAddress = m_moxIni->ReadString(QStringLiteral("ipaddress"));
    m_moxIni->SetSection(QStringLiteral("USERINFO"));
    m_savedAutoSave = m_moxIni->ReadBool(QStringLiteral("autosave"));
    m_savedUserName = m_moxIni->ReadString(QStringLiteral("username"));
    // A password written by an older version is still taken; saved ones live in the store.
    m_savedPassword = m_moxIni->ReadString(QStringLiteral("password"));
    // The store is asked only when the file has no password, autosave is on and a user name is
    // saved.
    if (m_savedPassword.isEmpty() && m_savedAutoSave && !m_savedUserName.isEmpty()) {
        if (const auto secret = m_passwordStore->readPassword(m_savedUserName))
            m_savedPassword = *secret;
    }
}

// Every time this module takes, from trade start and clock offset to the timer ticks, comes from
// here, so a clock given to SetClock replaces the system time throughout.
Rtl::DateTime TdmXBQClient::now() const
{
    return m_clock ? m_clock() : Rtl::DateTime::now();
}

void TdmXBQClient::SetClock(std::function<Rtl::DateTime()> clock)
{
    m_clock = std::move(clock);
}

void TdmXBQClient::SetClientMode(int mode)
{
    try {
        m_clientMode = mode;
        // Only mode 1 sets the socket's application name and version; any other mode is just
        // stored.
        if (mode == 1)
            m_socket->setApplication(QStringLiteral("xbqserver"), QStringLiteral("5.4"));
    } catch (...) {
    }
}

void TdmXBQClient::SaveLoginSettings(bool AutoSave, const QString &UserName,
                                     const QString &Password)
{
    const QString previousUserName = m_savedUserName;
    // The kept login changes before any file work, so it holds even when the file is absent or the
    // write throws.
    m_savedAutoSave = AutoSave;
    m_savedUserName = AutoSave ? UserName : QString();
    m_savedPassword = AutoSave ? Password : QString();
    try {
        // A missing settings file is not created, and the password store is then left untouched
        // too.
        if (m_moxIni->FileName().isEmpty()) {
            const QString path = SettingsFilePath();
            if (!QFileInfo::exists(path))
                return;
            m_moxIni->SetFileName(path);
        }
        m_moxIni->SetSection(QStringLiteral("USERINFO"));
        // All or nothing: a refused user name must not leave autosave on beside an older name.
        // The file is readable by everyone on the machine: the password goes to the store.
        m_moxIni->WriteStrings({{QStringLiteral("autosave"), TMoxIni::BoolText(m_savedAutoSave)},
                                {QStringLiteral("username"), m_savedUserName},
                                {QStringLiteral("password"), QString()}});

        // One saved login at a time: forget the one saved before when it is replaced or off.
        if (!previousUserName.isEmpty() && previousUserName != m_savedUserName)
            m_passwordStore->removePassword(previousUserName, {});
        // Example: with "A" saved and now autosave off with "B", the step above removes A and this
        // one removes B; off with "A" again, only the step above removes it, so no name is removed
        // twice.
        if (!AutoSave) {
            if (!UserName.isEmpty() && UserName != previousUserName)
                m_passwordStore->removePassword(UserName, {});
            return;
        }
        if (m_savedUserName.isEmpty())
            return;
        // The answer may come after this module is gone.
        const QPointer<TdmXBQClient> self(this);
        // The write answers through the callback, possibly later; a failure is logged and, while
        // this module still exists, reported by passwordNotStored.
        m_passwordStore->writePassword(m_savedUserName, m_savedPassword,
                                       [self](bool ok, const QString &error) {
                                           if (ok)
                                               return;
                                           passwordNotSaved(error);
                                           if (self)
                                               emit self->passwordNotStored(error);
                                       });
    } catch (...) {
    }
}

// Runs the subscription and then the Qt signal, each in its own RunLogged under the event name; a
// nullptr signal, as for OnLoginResult, skips the signal at compile time.
template<typename Function, typename Signal, typename... Values>
void TdmXBQClient::fire(const char *name, const Rtl::Subscription<Function> &event, Signal signal,
                        const Values &...values)
{
    const QString eventName = QString::fromLatin1(name);
    RunLogged(eventName, [&] { event(this, values...); });
    if constexpr (!std::is_null_pointer_v<Signal>)
        RunLogged(eventName, [&] { (this->*signal)(values...); });
}

void TdmXBQClient::showProgress(int Max, int Position, const QString &Text)
{
    RunLogged(QStringLiteral("ShowProgress"), [&] { m_showProgress(Max, Position, Text); });
}

// The keep-alive timer runs exactly while connected; a repeated true leaves a running timer alone
// instead of restarting its interval.
void TdmXBQClient::SetConnected(bool flag)
{
    try {
        m_connected = flag;
        if (!flag)
            m_tmrCheckalive->stop();
        else if (!m_tmrCheckalive->isActive())
            m_tmrCheckalive->start();
    } catch (...) {
    }
}

void TdmXBQClient::SetCatalogDate(Rtl::DateTime date)
{
    m_catalogDate = date;
}

void TdmXBQClient::SetNextCatalogDate(Rtl::DateTime date)
{
    m_nextCatalogDate = date;
}

void TdmXBQClient::SetServerMode(quint8 state)
{
    try {
        m_serverMode = state;
        // State 3 stamps the trade period: it starts now and ends m_tradePeriodMinutes later,
        // counted in days.
        if (state == 3) {
            m_tradeStart = now();
            m_tradeEnd = Rtl::DateTime::fromDays(m_tradeStart.days +
                                                 m_tradePeriodMinutes / Rtl::MinutesPerDay);
        }
        // Fired on every call, even when the state did not change, and only after the fields are
        // set.
        fire("OnServerModeChange", m_onServerModeChange, &TdmXBQClient::serverModeChanged, state);
    } catch (...) {
    }
}

void TdmXBQClient::SetNextMatch(Rtl::DateTime time)
{
    try {
        m_nextMatch = time;
        // The login's offset moves server time to local time: with the local clock 2 minutes
        // ahead, the local next match lies 2 minutes after the server's.
        m_nextMatchLocal = Rtl::DateTime::fromDays(time.days + m_clockOffset);
        fire("OnNextMatchChange", m_onNextMatchChange, &TdmXBQClient::nextMatchChanged,
             m_nextMatchLocal, m_nextMatch);
    } catch (...) {
    }
}

void TdmXBQClient::SetHelpdeskText(const QString &text)
{
    try {
        m_helpdeskText = text;
        fire("OnHelpdeskText", m_onHelpdeskText, &TdmXBQClient::helpdeskTextChanged, text);
    } catch (...) {
    }
}

void TdmXBQClient::LoadEdiFiles(const QString &folder)
{
    try {
        // Stays open until the start sequence reaches the last of its 11 steps.
        showProgress(11, 0, QStringLiteral("APPLICATIE WORDT OPGESTART..."));
        QDir().mkpath(folder);
        // Client mode 1, the only one in use, loads nothing further.
    } catch (...) {
    }
}

void TdmXBQClient::AstaClientSocket1LoginParamsAttempt(bool verified, const Net::ParamList &params)
{
    // A parameter that is missing or does not convert throws and skips every later step.
    try {
        // Set first so that the keep-alive runs even if a later parameter throws.
        SetConnected(verified);
        if (verified)
            LoadEdiFiles(Sys::besideExecutable(QStringLiteral("edi")));
        // Read before SetServerMode below, which uses it for the trade end.
        m_tradePeriodMinutes = int(params.paramByName(u"VerhandelPeriode").asInteger());
        const Rtl::DateTime nextMatch = params.paramByName(u"NextMatch").asDateTime();
        // Computed before SetNextMatch, which adds it to the next match; positive when the local
        // clock is ahead of the server.
        m_clockOffset = now().days - params.paramByName(u"ServerTime").asDateTime().days;
        // LoginResult and UserType are read only for a set subscription, since no signal goes with
        // this event.
        if (m_onLoginResult.isSet()) {
            const int loginResult = int(params.paramByName(u"LoginResult").asInteger());
            const int userKind = int(params.paramByName(u"UserType").asInteger());
            fire("OnLoginResult", m_onLoginResult, nullptr, verified, params, loginResult,
                 userKind);
        }
        SetCatalogDate(params.paramByName(u"CatalogDate").asDateTime());
        SetServerMode(quint8(params.paramByName(u"ServerMode").asInteger()));
        SetNextMatch(nextMatch);
        SetNextCatalogDate(params.paramByName(u"NextCatalogDate").asDateTime());
        SetHelpdeskText(params.paramByName(u"TelNrXBQ").asString());
        // Reached only when every parameter converted; otherwise the clock and trade-period timers
        // stay as they were.
        m_tmrTijd->start(clockIntervalMs);
        m_tmrTijdVerhandel->start(tradePeriodFirstTickMs);
        if (verified)
            m_socket->sendCodedMessage(Net::Code::ClientReady, QString());
    } catch (...) {
    }
}

void TdmXBQClient::AstaClientSocket1ServerBroadcast(const QString &text)
{
    try {
        QString value = text;
        // Getitem takes the text up to the first ';' as the key and leaves the rest in value, so
        // "APPMODE;3" gives the key "APPMODE" and the value "3".
        const QString key = Getitem(value, QStringLiteral(";"));
        // Slashes become dashes so that a slashed date parses in the dashed format; a value that
        // does not parse changes nothing.
        value.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (key == QLatin1String("CATALOG")) {
            if (const auto date = Rtl::parseDate(value))
                SetCatalogDate(*date);
        } else if (key == QLatin1String("NEXTCATALOG")) {
            if (const auto date = Rtl::parseDate(value))
                SetNextCatalogDate(*date);
        } else if (key == QLatin1String("APPMODE")) {
            if (const auto state = Rtl::parseInt32(value))
                SetServerMode(quint8(*state));
        } else if (key == QLatin1String("NEXTMATCH")) {
            if (const auto time = Rtl::parseDateTime(value))
                SetNextMatch(*time);
        }
        // "MATCH" and every other key: no effect in this client.
    } catch (...) {
    }
}

void TdmXBQClient::AstaClientSocket1CodedMessage(int number, const QString &text)
{
    if (number == Net::Code::LimitStatus)
        ParseLimitMessage(text);
}

void TdmXBQClient::ParseLimitMessage(const QString &text)
{
    try {
        QString rest = text;
        // The message reads "flag;first;second" with amounts in hundredths: "T;12345;500" reports
        // exceeded, 123.45 and 5.00.
        const QString flag = Getitem(rest, QStringLiteral(";"));
        const auto first = Rtl::parseInt64(Getitem(rest, QStringLiteral(";")));
        const auto second = Rtl::parseInt64(Getitem(rest, QStringLiteral(";")));
        // A missing or non-numeric amount drops the whole message and keeps the previous limit
        // flag.
        if (!first || !second)
            return;
        // Any flag other than "T", lowercase "t" included, means not exceeded.
        const bool exceeded = flag == QLatin1String("T");
        m_buyerLimitExceeded = exceeded;
        fire("OnLimitStatus", m_onLimitStatus, &TdmXBQClient::limitStatus, exceeded,
             double(*first) / 100.0, double(*second) / 100.0);
    } catch (...) {
    }
}

void TdmXBQClient::AstaClientSocket1ConnectStatusChange(bool socketActive,
                                                        const QString &statusText)
{
    try {
        // The subscriber must still see Connected as it was when a live connection drops.
        fire("OnConnectStatusChange", m_onConnectStatusChange, &TdmXBQClient::connectStatusChanged,
             socketActive, statusText);
        // A socket that becomes active does not set Connected; only the login answer does.
        if (!socketActive)
            SetConnected(false);
    } catch (...) {
    }
}

void TdmXBQClient::tmrTijdTimer()
{
    try {
        // Fires on each clock tick with the local time now and the local next match; the other two
        // values are always 0 here.
        fire("OnMatchTime", m_onMatchTime, &TdmXBQClient::matchTime, 0, now(), m_nextMatchLocal, 0);
    } catch (...) {
    }
}

void TdmXBQClient::tmrTijdVerhandelTimer()
{
    try {
        // Outside state 3, or with no listener, the tick returns without stopping the timer, so it
        // keeps polling at its current interval.
        if (m_serverMode != 3 ||
            !(m_onTradePeriod.isSet() ||
              isSignalConnected(QMetaMethod::fromSignal(&TdmXBQClient::tradePeriod))))
            return;
        // Whole milliseconds, so that a period and its fractions divide exactly.
        const Rtl::DateTime current = now();
        const qint64 totalMs = qRound64((m_tradeEnd.days - m_tradeStart.days) * Rtl::MSecsPerDay);
        const qint64 elapsedMs = qRound64((current.days - m_tradeStart.days) * Rtl::MSecsPerDay);
        // A zero-length period sends no report and leaves the timer running.
        if (totalMs == 0)
            return; // no period to divide
        // A period below zero counts as a progress below zero.
        const double raw = totalMs < 0 ? -1.0 : double(elapsedMs) * 100.0 / double(totalMs);
        // Clamped before it becomes an integer; rounding keeps halves to the even neighbour.
        int percent = int(std::nearbyint(std::clamp(raw, -1.0, 101.0)));
        // From 99.5 up, the rounded percent is 100: the tick reports 100 and stops the timer, so
        // it fires once at the end.
        if (percent >= 100) {
            percent = 100;
            m_tmrTijdVerhandel->stop();
        } else if (percent < 0) {
            // Only a raw value below -0.5 gets here: -0.4 rounds to 0 and keeps ticking, while
            // -0.6 rounds to -1 and stops the timer at 0.
            percent = 0;
            m_tmrTijdVerhandel->stop();
        } else {
            // The interval shrinks by quarters: 0-24 percent waits 5000 ms, 25-49 waits 4000,
            // 50-74 waits 3000 and 75-99 waits 2000. Example: 900,000 of 1,800,000 ms elapsed
            // gives 50, so the next tick comes after 3000 ms.
            m_tmrTijdVerhandel->setInterval(5000 - (percent / 25) * 1000);
        }
        fire("OnTradePeriod", m_onTradePeriod, &TdmXBQClient::tradePeriod, percent, current,
             m_tradeEnd, 100);
    } catch (...) {
    }
}

void TdmXBQClient::tmrCheckaliveTimer()
{
    // Stopped during the send so that the next interval counts from after it.
    m_tmrCheckalive->stop();
    try {
        m_socket->sendCodedMessage(Net::Code::KeepAlive, QString());
    } catch (...) {
    }
    // A failed send restarts it all the same, unless the failure ended the connection meanwhile.
    if (m_connected)
        m_tmrCheckalive->start();
}
