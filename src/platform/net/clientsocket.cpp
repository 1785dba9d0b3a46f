/*
 * Runs the client's single TCP connection. Each frame read is inflated, given an arrival number
 * and sorted by peekAnswer: it is either the answer a blocked request awaits or an event queued
 * for delivery as a signal. A request does not run the event loop; waitForAnswer sets m_waiting
 * and reads the socket itself, so handleReadyRead and handleDisconnected leave reading to it.
 * Status changes and unsolicited messages share one queue, which deliverNext drains one event per
 * queued call. A protocol error goes through fail(), which keeps the first failure text and aborts
 * the socket, so the later disconnect report carries that text.
 */
#include "platform/net/clientsocket.h"

#include "platform/net/datasetreader.h"

#include "platform/net/errors.h"
#include "platform/net/messages.h"

#include <QCborStreamReader>
#include <QDeadlineTimer>
#include <QPointer>
#include <QScopeGuard>

namespace Net {

namespace {

// The first keys of an answer: {t: "answer", id, error?}. The server writes "error" third.
struct AnswerHead
{
    bool isAnswer = false;
    bool isPart = false; // a part of an answer that follows
    qint64 id = 0;
    std::optional<QString> error;
};

// Reads a whole text string by joining its chunks. It returns nullopt when the item is not text or
// a chunk fails to decode, so a comparison with a key then simply fails.
std::optional<QString> readShortText(QCborStreamReader &r)
{
    if (!r.isString())
        return std::nullopt;
    QString text;
    auto chunk = r.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        text += chunk.data;
        chunk = r.readString();
    }
    if (chunk.status == QCborStreamReader::Error)
        return std::nullopt;
    return text;
}

// Reads only the leading keys, so an answer is recognised without decoding its body. A part with
// integer id 7 gives isAnswer, isPart and id 7. One whose id is missing or not an integer ends
// with both flags false and is then handled as an unsolicited message.
AnswerHead peekAnswer(QByteArrayView cbor)
{
    AnswerHead head;
    QCborStreamReader r(cbor.data(), cbor.size());
    if (!r.isMap() || !r.enterContainer() || !r.hasNext())
        return head;
    if (readShortText(r) != Key::Type)
        return head;
    const std::optional<QString> type = readShortText(r);
    head.isPart = type == Msg::Part;
    if (type != Msg::Answer && !head.isPart)
        return head;
    if (!r.hasNext() || readShortText(r) != Key::Id || !r.isInteger()) {
        head.isPart = false;
        return head;
    }
    head.id = r.toInteger();
    r.next();
    head.isAnswer = true;
    if (r.hasNext() && readShortText(r) == Key::Error)
        head.error = readShortText(r).value_or(QStringLiteral("Onbekende fout van de server"));
    return head;
}

} // namespace

ClientSocket::ClientSocket(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QTcpSocket::connected, this, &ClientSocket::handleConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &ClientSocket::handleDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &ClientSocket::handleError);
    connect(&m_socket, &QTcpSocket::readyRead, this, &ClientSocket::handleReadyRead);
}

ClientSocket::~ClientSocket()
{
    disconnect(&m_socket, nullptr, this, nullptr);
    m_socket.abort();
}

void ClientSocket::setApplication(const QString &name, const QString &version)
{
    m_appName = name;
    m_appVersion = version;
}

QString ClientSocket::address() const
{
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

void ClientSocket::open()
{
    switch (m_socket.state()) {
    case QAbstractSocket::ConnectedState:
        sendLogin();
        return;
    case QAbstractSocket::UnconnectedState:
        break;
    case QAbstractSocket::ClosingState:
        m_socket.abort(); // still flushing an old connection: a new attempt wins
        break;
    default:
        return; // connecting; the login follows once connected
    }
    // A new connection starts with an empty frame reader and no failure text, so leftovers of the
    // previous connection are neither parsed nor reported.
    m_reader.clear();
    m_failText.clear();
    m_socket.connectToHost(m_host, m_port);
}

void ClientSocket::close()
{
    // A connection still being made would otherwise be closed only once it is made, and a new
    // open() meanwhile would find it still connecting.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.disconnectFromHost();
    else
        m_socket.abort();
}

bool ClientSocket::isActive() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void ClientSocket::handleConnected()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); // small requests leave at once
    // From here on, a drop is reported by handleDisconnected rather than handleError.
    m_reportedActive = true;
    queue(Event{{}, true, true, QStringLiteral("Verbonden met %1").arg(address())});
    sendLogin();
}

void ClientSocket::handleDisconnected()
{
    // What the server sent just before it closed still counts (a waiting request reads for itself).
    if (!m_waiting && m_failText.isEmpty()) {
        try {
            readIncoming();
            takeFrames();
        } catch (const ProtocolError &) {
            // The connection is gone already; the drop is reported below.
        }
        m_reader.clear();
    }
    // Only a connection that was reported as active is reported as dropped. A failed attempt is
    // therefore reported once, by handleError, and a second disconnect stays silent.
    if (!m_reportedActive)
        return;
    m_reportedActive = false;
    const QString text = m_failText.isEmpty()
                             ? QStringLiteral("Verbinding met %1 verbroken").arg(address())
                             : m_failText;
    queue(Event{{}, true, false, text});
}

void ClientSocket::handleError(QAbstractSocket::SocketError)
{
    // A dropped live connection is reported by handleDisconnected; this covers failed attempts.
    if (m_reportedActive || m_socket.state() == QAbstractSocket::ConnectedState)
        return;
    queue(Event{
        {},
        true,
        false,
        QStringLiteral("Verbinding met %1 mislukt: %2").arg(address(), m_socket.errorString())});
}

void ClientSocket::handleReadyRead()
{
    if (m_waiting)
        return; // the waiting request reads for itself
    try {
        readIncoming();
        takeFrames();
    } catch (const ProtocolError &e) {
        fail(QString::fromUtf8(e.what()));
    }
}

void ClientSocket::readIncoming()
{
    m_reader.readFrom(m_socket);
}

// Every frame gets the next arrival number, answer or not, so lastAnswerArrival and
// deliveringArrival compare on one scale. Example: a broadcast numbered 41 and an answer numbered
// 42 show the broadcast came first.
std::optional<QByteArray> ClientSocket::takeFrames(Awaited *awaited)
{
    std::optional<QByteArray> answer;
    while (auto payload = m_reader.nextView()) {
        const QByteArrayView cbor = m_inflater.inflate(*payload);
        const qint64 arrival = ++m_arrivals;
        const AnswerHead head = peekAnswer(cbor);
        if (head.isAnswer) {
            // An answer nobody waits for any more (its request timed out) is dropped.
            if (!awaited || answer || head.id != awaited->id)
                continue;
            // Parts go to the handler at once. Their sizes are summed, so many parts that are each
            // under MaxMessageBytes still fail once their total passes it.
            if (head.isPart) {
                // One answer as a whole keeps the limit of one message.
                awaited->bytes += cbor.size();
                if (awaited->bytes > MaxMessageBytes)
                    throw ProtocolError(QStringLiteral("Antwoord groter dan toegestaan"));
                // After the handler has thrown, later parts are still read and counted but not
                // handed on; requestInParts rethrows the captured exception once the final message
                // has come.
                if (!awaited->failure && awaited->onPart) {
                    try {
                        (*awaited->onPart)(cbor);
                    } catch (...) {
                        awaited->failure = std::current_exception();
                    }
                }
                continue;
            }
            // Copied out of the inflated view so the returned answer owns its bytes. Later frames
            // in the same batch are still taken, which queues any unsolicited ones.
            answer = cbor.toByteArray();
            m_lastAnswerArrival = arrival;
            continue;
        }
        // Anything that is not an answer, including a frame whose head did not parse, is decoded
        // in full and queued with its arrival number.
        queue(Event{decodeMessage(cbor), false, false, {}, arrival});
    }
    return answer;
}

void ClientSocket::queue(Event event)
{
    m_queue.push_back(std::move(event));
    // One queued call per event: a handler that runs a local event loop gets the next events
    // there, in order, as it would with the socket's own notifications.
    QMetaObject::invokeMethod(this, &ClientSocket::deliverNext, Qt::QueuedConnection);
}

void ClientSocket::deliverNext()
{
    if (m_queue.empty())
        return;
    const Event event = std::move(m_queue.front());
    m_queue.pop_front();
    const qint64 outer = m_deliveringArrival; // a handler's own event loop delivers inside it
    m_deliveringArrival = event.arrival;
    // The guard restores the outer value even when the handler throws, so deliveringArrival is
    // back to 0 after the outermost delivery.
    const auto delivered = qScopeGuard([this, outer] { m_deliveringArrival = outer; });
    // A throwing handler is logged and swallowed, so one failing slot cannot stop later events or
    // escape into the event loop.
    try {
        deliver(event);
    } catch (const std::exception &e) {
        qWarning("ClientSocket: handler failed: %s", e.what());
    } catch (...) {
        qWarning("ClientSocket: handler failed");
    }
}

void ClientSocket::deliver(const Event &event)
{
    if (event.isStatus) {
        emit connectStatusChange(event.active, event.text);
        return;
    }
    const QCborMap &m = event.message;
    const QString type = m.value(Key::Type).toString();
    if (type == Msg::LoginAnswer) {
        ParamList params;
        try {
            params = ParamList::fromCborMap(m.value(Key::Params).toMap());
        } catch (const ProtocolError &e) {
            fail(QString::fromUtf8(e.what()));
            return;
        }
        emit loginAnswer(m.value(Key::Verified).toBool(), params);
    } else if (type == Msg::Broadcast) {
        emit serverBroadcast(m.value(Key::Text).toString());
    } else if (type == Msg::Coded) {
        emit codedMessage(int(m.value(Key::Code).toInteger()), m.value(Key::Text).toString());
    } else if (type == Msg::Rows) {
        emit providerBroadcast(m.value(Key::Provider).toString(), m);
    }
    // "terminate" is taken as handled: the connection stays. Unknown types are ignored.
}

void ClientSocket::fail(const QString &text)
{
    // Only the first failure is kept, so an error that follows from the abort cannot replace the
    // real cause.
    if (m_failText.isEmpty())
        m_failText = QStringLiteral("Verbinding met %1 verbroken: %2").arg(address(), text);
    m_reader.clear();
    m_socket.abort();
}

// The login carries no id, so no request waits for it; deliver() emits loginAnswer when the
// server's login answer arrives as an ordinary message.
void ClientSocket::sendLogin()
{
    QCborMap login;
    login.insert(Key::Type, Msg::Login);
    login.insert(Key::User, m_userName);
    login.insert(Key::Password, m_password);
    login.insert(Key::App, m_appName);
    login.insert(Key::Version, m_appVersion);
    send(login);
}

void ClientSocket::send(const QCborMap &message)
{
    m_socket.write(encodeFrame(message));
    m_socket.flush();
}

void ClientSocket::sendCodedMessage(int code, const QString &text)
{
    if (!isActive())
        throw ConnectionError(QStringLiteral("Geen verbinding met %1").arg(address()));
    QCborMap message;
    message.insert(Key::Type, Msg::Coded);
    message.insert(Key::Code, code);
    message.insert(Key::Text, text);
    send(message);
}

QCborMap ClientSocket::request(QCborMap message, int timeoutMs)
{
    const QByteArray cbor = requestRaw(std::move(message), timeoutMs);
    try {
        return decodeMessage(cbor);
    } catch (const ProtocolError &e) {
        fail(QString::fromUtf8(e.what()));
        throw ConnectionError(m_failText);
    }
}

QByteArray ClientSocket::requestRaw(QCborMap message, int timeoutMs)
{
    std::vector<QByteArray> parts;
    // Parts are copied, since the views handed to a part handler are valid only during the call.
    const PartHandler collect = [&parts](QByteArrayView cbor) {
        parts.push_back(cbor.toByteArray());
    };
    const QByteArray last = requestInParts(std::move(message), collect, timeoutMs);
    if (parts.empty())
        return last;
    try {
        return joinAnswerParts(parts, last);
    } catch (const ProtocolError &e) {
        fail(QString::fromUtf8(e.what()));
        throw ConnectionError(m_failText);
    }
}

QByteArray ClientSocket::requestInParts(QCborMap message, const PartHandler &onPart, int timeoutMs)
{
    // One request at a time: a request made while another waits, for example from a part handler,
    // is refused, since both would read the same socket.
    if (!isActive())
        throw ConnectionError(QStringLiteral("Geen verbinding met %1").arg(address()));
    if (m_waiting)
        throw ConnectionError(QStringLiteral("Verzoek tijdens een ander verzoek"));
    // Ids start at 1 and grow with each request, so a late answer to a timed-out request carries
    // an older id and is dropped by takeFrames.
    const qint64 id = m_nextId++;
    // "t" and "id" lead, so that both sides can tell a message's kind from its first keys.
    QCborMap ordered;
    ordered.insert(Key::Type, message.take(Key::Type));
    ordered.insert(Key::Id, id);
    message.remove(Key::Id);
    for (auto it = message.constBegin(); it != message.constEnd(); ++it)
        ordered.insert(it.key(), it.value());
    send(ordered);

    Awaited awaited;
    awaited.id = id;
    awaited.onPart = &onPart;
    const QByteArray answer = waitForAnswer(awaited, timeoutMs);
    if (const AnswerHead head = peekAnswer(answer); head.error)
        throw ServerError(*head.error);
    // A handler's failure is rethrown only after the final message has been read, so the stream
    // stays aligned for the next request.
    if (awaited.failure)
        std::rethrow_exception(awaited.failure);
    return answer;
}

QByteArray ClientSocket::waitForAnswer(Awaited &awaited, int timeoutMs)
{
    // A negative timeout gives a QDeadlineTimer that never expires: remainingTime() then never
    // reaches 0, and the wait has no limit.
    const QDeadlineTimer deadline(timeoutMs);
    // While this is set, handleReadyRead and handleDisconnected leave the socket to this loop; the
    // guard clears it on every exit, thrown or not.
    m_waiting = true;
    const auto done = qScopeGuard([this] { m_waiting = false; });
    try {
        while (true) {
            readIncoming();
            if (auto answer = takeFrames(&awaited)) {
                takeFrames(); // frames read behind the answer go to the queue now
                return *answer;
            }
            if (m_socket.state() != QAbstractSocket::ConnectedState) {
                throw ConnectionError(
                    m_failText.isEmpty()
                        ? QStringLiteral("Verbinding met %1 verbroken").arg(address())
                        : m_failText);
            }
            const qint64 remaining = deadline.remainingTime();
            if (remaining == 0) {
                throw ConnectionError(QStringLiteral("Geen antwoord van %1 binnen %2 ms")
                                          .arg(address())
                                          .arg(timeoutMs));
            }
            // Waits at most a second at a time. With 14500 ms left, it waits up to 1000 ms and
            // then checks the answer, the connection and the deadline again.
            m_socket.waitForReadyRead(int(std::min<qint64>(remaining, 1000)));
        }
    } catch (const ProtocolError &e) {
        fail(QString::fromUtf8(e.what()));
        throw ConnectionError(m_failText);
    }
}

} // namespace Net
