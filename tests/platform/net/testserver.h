#pragma once

// A database file with known users, for tests that talk to a real application server (the
// appserver executable through AppServerProcess, or one in this process).

#include "core/database.h"
#include "core/passwordhash.h"

#include <QString>

namespace TestServer {

struct User
{
    qint64 id;
    const char *login;
    const char *password;
    const char *name;
    const char *initials;
    int level;
    int kind;
    int active;
    int vervallen;
    int status;
    int multiLogin;
};

// Logins are case-sensitive; "blok", "oud" and "uit" are refused with code 3; "dubbel" may log
// in more than once at a time.
inline const User users[] = {
    {11, "piet", "Geheim1", "Piet Koper", "pk", 1, 4, 1, 0, 0, 0},
    {12, "kees", "Geheim2", "Kees Commissionair", "kc", 4, 4, 1, 0, 0, 0},
    {13, "blok", "Geheim3", "Geblokkeerd", "gb", 1, 4, 1, 0, 1, 0},
    {14, "oud", "Geheim4", "Vervallen", "vv", 1, 4, 1, 1, 0, 0},
    {15, "uit", "Geheim5", "Niet actief", "na", 1, 4, 0, 0, 0, 0},
    {16, "dubbel", "Geheim6", "Twee Schermen", "ts", 1, 4, 1, 0, 0, 1},
};

// Creates TBLUSERS in `fileName` with the users above (cheap hashes: tests log in often).
inline void createUsers(const QString &fileName)
{
    Server::Database db(fileName);
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TBLUSERS (usrid INTEGER PRIMARY KEY, usrloginname TEXT, "
        "usrpasswordhash TEXT, usrname TEXT, usrinitials TEXT, usrLevel INTEGER, "
        "usraccounttype INTEGER, usrActive INTEGER, usrVervallen INTEGER, usrstatus INTEGER, "
        "usrmultilogin INTEGER)"));
    Server::Statement st = db.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO TBLUSERS (usrid, usrloginname, usrpasswordhash, usrname, "
        "usrinitials, usrLevel, usraccounttype, usrActive, usrVervallen, usrstatus, usrmultilogin) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"));
    for (const User &u : users) {
        st.reset();
        st.bindInteger(1, u.id);
        st.bindText(2, QString::fromUtf8(u.login));
        st.bindText(3, Server::hashPassword(QString::fromUtf8(u.password), 100));
        st.bindText(4, QString::fromUtf8(u.name));
        st.bindText(5, QString::fromUtf8(u.initials));
        st.bindInteger(6, u.level);
        st.bindInteger(7, u.kind);
        st.bindInteger(8, u.active);
        st.bindInteger(9, u.vervallen);
        st.bindInteger(10, u.status);
        st.bindInteger(11, u.multiLogin);
        st.run();
    }
}

} // namespace TestServer
