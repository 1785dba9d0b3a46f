#pragma once

#include "core/limits.h"
#include "platform/net/paramlist.h"
#include "providers/bidrules.h"
#include "providers/fielddef.h"

#include <QCborArray>
#include <QCborMap>
#include <QString>
#include <QVariant>

namespace Server {
class Database;
class Statement;
} // namespace Server

namespace Procedures {

// One run of a stored procedure for one logged-in user: reads the parameters the client sent,
// checks which users the caller may act for, and collects the answer (rows and outputs).
// Every refusal throws Server::ServerError, whose text the client receives.
class Call
{
public:
    Call(Server::Database &db, qint64 sessionUserId, Net::ParamList params, double catalogDate = 0);

    Server::Database &db() const { return m_db; }
    qint64 sessionUserId() const { return m_sessionUserId; }
    // The day number of the current catalogue; 0 when none is known.
    double catalogDate() const { return m_catalogDate; }
    // The auction's state and catalogues, for the bid rules; bid entry by default.
    const Providers::AuctionPhase &phase() const { return m_phase; }
    void setPhase(const Providers::AuctionPhase &phase) { m_phase = phase; }
    // The caller's user level (TBLUSERS.usrLevel); -1 when not known.
    int userLevel() const { return m_userLevel; }
    void setUserLevel(int level) { m_userLevel = level; }
    // The totals one user may write.
    const Server::Limits &limits() const { return m_limits; }
    void setLimits(const Server::Limits &limits) { m_limits = limits; }

    // Parameters by name, any case. A parameter that was not sent, or sent null, reads as
    // nothing; a value of the wrong kind is refused.
    bool isNull(const QString &name) const;
    std::optional<qint64> integer(const QString &name) const;
    qint64 integerOr0(const QString &name) const;
    QString text(const QString &name) const; // null: empty
    // A date as a tagged date-time, a float day number or an integer day number.
    std::optional<double> dayNumber(const QString &name) const;
    // A required integer; refused when missing.
    qint64 requiredInteger(const QString &name) const;
    double requiredDayNumber(const QString &name) const;

    // Refuses unless `userId` is the caller himself.
    void requireOwnUser(qint64 userId) const;
    // Refuses unless `userId` is the caller or one of the end buyers he buys for.
    void requireOwnOrEndBuyer(qint64 userId) const;
    bool isOwnOrEndBuyer(qint64 userId) const;

    // The answer: the rows of `sql` typed by `fields` (columns in field order).
    void setRows(const Providers::FieldList &fields, Server::Statement &statement);
    // An output parameter; a null QVariant stays null ("empty" for the client).
    void setOutput(const QString &name, const QVariant &value);

    QCborMap answer() const;

private:
    const Net::Param *find(const QString &name) const;

    Server::Database &m_db;
    qint64 m_sessionUserId;
    Net::ParamList m_params;
    double m_catalogDate;
    Providers::AuctionPhase m_phase;
    int m_userLevel = -1;
    Server::Limits m_limits;
    bool m_hasRows = false;
    QCborArray m_fields;
    QCborArray m_rows;
    QCborMap m_outputs;
};

// Binds a value to a numbered parameter of `statement` (1-based).
void bind(Server::Statement &statement, int index, const QVariant &value);

} // namespace Procedures
