/*
 * Keeps the pairs of login name and address in TBLLOGINADDRESSES, where they are created, read
 * back whole and added one by one.
 */
#include "core/loginaddresses.h"

#include "core/database.h"

namespace Server {

void createLoginAddressTable(Database &db)
{
    // The primary key over both columns holds each pair at most once, and WITHOUT ROWID stores the
    // rows by that key.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TBLLOGINADDRESSES ("
                           "lgaloginname TEXT NOT NULL, lgaaddress TEXT NOT NULL, "
                           "PRIMARY KEY (lgaloginname, lgaaddress)) WITHOUT ROWID"));
}

QList<LoginAddress> readLoginAddresses(Database &db)
{
    QList<LoginAddress> known;
    Statement st =
        db.prepare(QStringLiteral("SELECT lgaloginname, lgaaddress FROM TBLLOGINADDRESSES"));
    while (st.step())
        known.append({st.columnText(0), st.columnText(1)});
    return known;
}

void storeLoginAddress(Database &db, const QString &loginName, const QString &address)
{
    Statement st = db.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO TBLLOGINADDRESSES (lgaloginname, lgaaddress) VALUES (?1, ?2)"));
    st.bindText(1, loginName);
    st.bindText(2, address);
    st.step();
}

} // namespace Server
