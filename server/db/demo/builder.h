#pragma once

#include "db/demo/inserter.h"
#include "db/demodata.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <random>

struct sqlite3;

// The demo data, built table by table by one DemoBuilder: one file for each kind of rows it makes
// (docs/server.md, "Demo data"). Every part draws from the one random generator in the order of
// build(), so the same options always give the same rows.
namespace ServerDb::Demo {

struct Lot
{
    qint64 id;
    QDate sellDate;
    int crop;
    int cultivar;
    int size;
    int condition;
    int division;
    int boxes;
    int content;
    int producer;
    double salePrice;
    bool auction;
    bool select;
};

class DemoBuilder
{
public:
    DemoBuilder(sqlite3 *db, const DemoOptions &options);

    // Every part, in this order.
    void build();

private:
    int pick(int n) { return int(m_random() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // referencetables.cpp: crops, divisions, cultivars and their sizes, conditions, baskets,
    // packagings, units, locations, the client's version.
    void referenceTables();
    // users.cpp: a user of TBLUSERS with its password hashed; the buyers, commissionairs and
    // their end buyers, the other kinds and levels, the blocked ones; the growers.
    qint64 user(qint64 id, const QString &login, const QString &password, const QString &name,
                const QString &initials, int kind, int level, const QString &place,
                const QVariantList &extra = {0, 1, 0});
    void users();
    void growers();
    // lots.cpp: the lots of both open catalogues in blocks, with photos.
    Lot newLot(QDate sellDate);
    void catalogues();
    // pastsales.cpp: sold lots of the last weeks with their bids, transactions and prices.
    void pastLotsAndTransactions();
    // bids.cpp: bids on today's open lots, some of them transactions at once.
    void bids();
    // remarks.cpp: the hand-held remarks of the buyer and the commissionair.
    void remarks();
    // demands.cpp: demands of buyers and end buyers.
    void demands();
    // newsletter.cpp: an old newsletter and the active one.
    void newsletter();
    // windowcases.cpp: the rows of particular cases that the windows show.
    void windowCases();
    QList<qint64> caseLots();
    void caseBids(const QList<qint64> &lots);
    void pastAuctionLotsWithPrice();

    static constexpr qint64 firstGrower = 100;
    static constexpr qint64 blindGrowers = 10; // kweker1 ... kweker10 may have blind lots
    static constexpr qint64 caseDayLimitEuros = 300;
    static constexpr int maxPhotoRows = 1500;

    sqlite3 *m_db;
    DemoOptions m_options;
    std::mt19937 m_random;
    std::unique_ptr<Inserter> m_users;
    QList<Lot> m_openLots;
    qint64 m_nextLotId = 1;
    int m_photoRows = 0;
};

} // namespace ServerDb::Demo
