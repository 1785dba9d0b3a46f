#pragma once

#include "platform/db/serverlink.h"
#include "platform/net/values.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <functional>
#include <stdexcept>

// Answers a dataset's requests from the test, so that dataset logic is tested without a server.
class FakeLink : public Db::ServerLink
{
public:
    using Handler = std::function<QCborMap(const QCborMap &request)>;

    QByteArray request(const QCborMap &message) override
    {
        requests.append(message);
        if (!handler)
            throw std::runtime_error("no handler");
        QCborMap answer = handler(message);
        if (answer.contains(QLatin1String("error")))
            throw std::runtime_error(answer.value(QLatin1String("error")).toString().toStdString());
        answer.insert(QLatin1String("t"), QLatin1String("answer"));
        return QCborValue(answer).toCbor();
    }

    qint64 lastAnswerArrival() const override { return answerArrival; }
    qint64 deliveringArrival() const override { return broadcastArrival; }

    void broadcast(const QString &provider, const QCborArray &fields, const QCborArray &changes)
    {
        QCborMap m;
        m.insert(QLatin1String("t"), QLatin1String("rows"));
        m.insert(QLatin1String("provider"), provider);
        m.insert(QLatin1String("fields"), fields);
        m.insert(QLatin1String("changes"), changes);
        emit providerBroadcast(provider, m);
    }

    Handler handler;
    QList<QCborMap> requests;
    // The order of arrival the link reports for its answers and broadcasts (0: it knows none).
    qint64 answerArrival = 0;
    qint64 broadcastArrival = 0;
};

inline QCborValue dateCbor(double days)
{
    return Net::dateTimeValue(Rtl::DateTime{days});
}

inline QCborMap datasetAnswer(const QCborArray &fields, const QCborArray &rows)
{
    QCborMap m;
    m.insert(QLatin1String("fields"), fields);
    m.insert(QLatin1String("rows"), rows);
    return m;
}

inline QCborMap change(const char *op, const QCborArray &row)
{
    QCborMap m;
    m.insert(QLatin1String("op"), QLatin1String(op));
    m.insert(QLatin1String("row"), row);
    return m;
}

// An array of one array (a brace list of one QCborArray would copy it instead).
inline QCborArray one(const QCborArray &inner)
{
    QCborArray a;
    a.append(inner);
    return a;
}
