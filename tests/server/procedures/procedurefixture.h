#pragma once

#include "core/database.h"
#include "platform/net/paramlist.h"

#include <QCborArray>
#include <QCborMap>

#include <gtest/gtest.h>

// A small auction in memory: buyer 1, commissionair 2 with end buyers 3 and 4 (4 inactive sub
// number), an unrelated buyer 5, a grower 9; two blocks of lots on catalogue day 45000 and bids,
// transactions, demands, prices and photos on them.
class ProcedureTest : public ::testing::Test
{
protected:
    static constexpr double CatalogDay = 45000;

    void SetUp() override;

    // Runs a procedure as `user`; throws what the procedure throws.
    QCborMap run(qint64 user, const QString &procedure, const Net::ParamList &params = {});
    static QCborArray rows(const QCborMap &answer) { return answer.value("rows").toArray(); }
    static QCborValue output(const QCborMap &answer, const QString &name)
    {
        return answer.value("outputs").toMap().value(name);
    }
    qint64 count(const QString &sql);

    Server::Database m_db;
};

// A parameter list built inline: params({{"@UserID", 2}, {"@StartDate", Rtl::DateTime{45000}}}).
Net::ParamList params(std::initializer_list<std::pair<QString, QVariant>> values);
