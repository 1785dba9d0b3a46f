/*
 * Carries out one operator command line and returns one reply line starting with "ok: " or "fout:
 * ". The first word, lowercased, picks the command; the rest is kept whole for broadcast text and
 * also split on blanks into arguments. Each branch checks its arguments in a fixed order and
 * reports the first that fails, then calls AppServer to store state and broadcast, or runs SQL
 * through withReadConnection or withWriteConnection. No command runs unless its checks pass.
 */
#include "core/console.h"

#include "core/appserver.h"
#include "core/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/integers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace Server {

namespace {

// Sent as the answer to "help" and appended to the reply for an unknown command.
const char *const helpText =
    "opdrachten: state N | nextmatch [DD-MM-YYYY] HH:MM[:SS] | catalog DD-MM-YYYY [DD-MM-YYYY] | "
    "limit LOGIN T|F CENTS CENTS | broadcast TEXT | system on|off | newsletter on|off | "
    "version VERSION LOCATION | stop | help";

// Every error reply names what was wrong and then the command's full form.
QString wrong(const QString &what, const QString &usage)
{
    return QStringLiteral("fout: %1 (gebruik: %2)").arg(what, usage);
}

// The lookup is only made when a buyer-limit message reached no session, to tell an unknown login
// from one that is not logged in.
bool userExists(AppServer &server, const QString &login)
{
    bool found = false;
    // `found` is set inside the callback, which runs on the calling thread before this call
    // returns.
    server.withReadConnection([&](Database &db) {
        Statement st = db.prepare(
            QStringLiteral("SELECT 1 FROM TBLUSERS WHERE usrloginname = ?1 COLLATE BINARY"));
        st.bindText(1, login);
        // step() returns true as soon as the query gives a first row, so any match counts.
        found = st.step();
    });
    return found;
}

std::optional<Rtl::DateTime> parseDate(const QString &text)
{
    return Rtl::parseDate(text);
}

// One argument is a time for today: "nextmatch 14:30" parses today's formatted date, a blank and
// "14:30". Two arguments are date and time. Any other count gives nullopt, which the caller
// reports as a bad date.
std::optional<Rtl::DateTime> parseNextMatch(const QStringList &args)
{
    if (args.size() == 1)
        return Rtl::parseDateTime(Rtl::formatDate(Rtl::DateTime::now()) + QLatin1Char(' ') +
                                  args[0]);
    if (args.size() == 2)
        return Rtl::parseDateTime(args[0] + QLatin1Char(' ') + args[1]);
    return std::nullopt;
}

// Off: no newsletter is active. On: the newest one is, the others not. Returns how many
// newsletters there are.
qint64 switchNewsletter(AppServer &server, bool on)
{
    // The count is read in the same transaction as the update, so it describes the rows the update
    // touched.
    qint64 letters = 0;
    server.withWriteConnection([&](Database &db) {
        // If a statement throws, the Transaction's destructor rolls back and the exception leaves
        // withWriteConnection.
        Transaction transaction(db);
        Statement count = db.prepare(QStringLiteral("SELECT COUNT(*) FROM TBLNEWSLETTER"));
        letters = count.step() ? count.columnInteger(0) : 0;
        // "on" sets each row's flag to the result of comparing its id with the newest row's id,
        // newest by nwldayofcreation and then by the higher nwlid, so one row gets 1 and all
        // others 0. An empty table is left unchanged.
        Statement update = db.prepare(
            on ? QStringLiteral(
                     "UPDATE TBLNEWSLETTER SET nwlactive = (nwlid = (SELECT nwlid FROM "
                     "TBLNEWSLETTER ORDER BY nwldayofcreation DESC, nwlid DESC LIMIT 1))")
               : QStringLiteral("UPDATE TBLNEWSLETTER SET nwlactive = 0"));
        update.run();
        transaction.commit();
    });
    return letters;
}

// The newest row is the one the clients read; the supplier's version stays as it was.
void announceClientVersion(AppServer &server, const QString &version, const QString &location)
{
    // The subquery copies vnfSupplier from the row with the highest vnfid; on an empty table it is
    // NULL.
    server.withWriteConnection([&](Database &db) {
        Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO TBLVERSIONINFO (vnfBuyer, vnfSupplier, vnfBuyerUrl) VALUES (?1, (SELECT "
            "vnfSupplier FROM TBLVERSIONINFO ORDER BY vnfid DESC LIMIT 1), ?2)"));
        insert.bindText(1, version);
        insert.bindText(2, location);
        insert.run();
    });
}

bool isVersion(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{1,5}(\\.\\d{1,5}){0,3}$"));
    return text.size() <= 16 && form.match(text).hasMatch();
}

} // namespace

QString executeConsoleCommand(AppServer &server, const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Only the first blank splits command from rest; the rest is trimmed but keeps its inner
    // spacing, while args drops empty parts, so "state   2" still gives one argument.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString command = trimmed.left(blank < 0 ? trimmed.size() : blank).toLower();
    const QString rest = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    const QStringList args = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    if (command == QLatin1String("help"))
        return QStringLiteral("ok: ") + QString::fromLatin1(helpText);
    if (command == QLatin1String("stop")) {
        server.requestStop();
        return QStringLiteral("ok: de server stopt");
    }
    if (command == QLatin1String("broadcast")) {
        if (rest.isEmpty())
            return wrong(QStringLiteral("broadcast zonder tekst"),
                         QStringLiteral("broadcast TEXT"));
        // The untouched rest is sent, so the broadcast keeps the operator's spacing.
        server.broadcast(rest);
        return QStringLiteral("ok: broadcast %1").arg(rest);
    }
    if (command == QLatin1String("state")) {
        // Parsed only when there is exactly one argument; 0 through 3 inclusive are accepted,
        // anything else, negative or unparsable, is refused.
        const auto state = args.size() == 1 ? Rtl::parseInt32(args[0]) : std::nullopt;
        if (!state || *state < 0 || *state > 3)
            return wrong(QStringLiteral("status '%1' bestaat niet, kies 0, 1, 2 of 3").arg(rest),
                         QStringLiteral("state 0|1|2|3"));
        server.setAuctionState(*state);
        return QStringLiteral("ok: state %1").arg(*state);
    }
    if (command == QLatin1String("nextmatch")) {
        const auto time = parseNextMatch(args);
        if (!time)
            return wrong(QStringLiteral("'%1' is geen datum en tijd").arg(rest),
                         QStringLiteral("nextmatch [DD-MM-YYYY] HH:MM[:SS]"));
        server.setNextMatch(*time);
        return QStringLiteral("ok: nextmatch %1").arg(Rtl::formatDateTime(*time));
    }
    if (command == QLatin1String("catalog")) {
        const auto catalog =
            args.size() >= 1 && args.size() <= 2 ? parseDate(args[0]) : std::nullopt;
        // With two arguments the second date is parsed; with one, the next catalogue date is the
        // day after the first; when the first did not parse, both stay empty and the error names
        // the whole rest.
        const auto next = args.size() == 2 ? parseDate(args[1])
                          : catalog
                              ? std::optional(Rtl::DateTime::fromDate(catalog->date().addDays(1)))
                              : std::nullopt;
        if (!catalog || !next)
            return wrong(QStringLiteral("'%1' is geen datum of twee datums").arg(rest),
                         QStringLiteral("catalog DD-MM-YYYY [DD-MM-YYYY]"));
        server.setCatalogDates(*catalog, *next);
        return QStringLiteral("ok: catalog %1 %2")
            .arg(Rtl::formatDate(*catalog), Rtl::formatDate(*next));
    }
    if (command == QLatin1String("limit")) {
        // Amounts are parsed only with exactly four arguments, so indexing args[2] and args[3]
        // never goes out of range.
        const auto first = args.size() == 4 ? Rtl::parseInt64(args[2]) : std::nullopt;
        const auto second = args.size() == 4 ? Rtl::parseInt64(args[3]) : std::nullopt;
        const bool flagOk =
            args.size() == 4 && (args[1] == QLatin1String("T") || args[1] == QLatin1String("F"));
        const QString usage = QStringLiteral("limit LOGIN T|F CENTS CENTS");
        // Checks run in order count, flag, amounts; the reply names only the first that fails.
        if (args.size() != 4)
            return wrong(QStringLiteral("limit verwacht vier delen, niet %1").arg(args.size()),
                         usage);
        if (!flagOk)
            return wrong(QStringLiteral("'%1' is geen T of F").arg(args[1]), usage);
        if (!first || !second)
            return wrong(QStringLiteral("bedragen in centen als hele getallen"), usage);
        // "T" means the limit is exceeded; the amounts are passed on as given, in cents.
        const int reached =
            server.sendBuyerLimit(args[0], args[1] == QLatin1String("T"), *first, *second);
        if (reached > 0)
            return QStringLiteral("ok: limit naar %1 sessie(s)").arg(reached);
        // Nothing was sent; the user table decides which of the two failure replies is given.
        if (!userExists(server, args[0]))
            return QStringLiteral("fout: gebruiker '%1' bestaat niet; niets verstuurd")
                .arg(args[0]);
        return QStringLiteral("fout: gebruiker '%1' is niet aangemeld; niets verstuurd")
            .arg(args[0]);
    }
    if (command == QLatin1String("system")) {
        // Only lowercase "on" or "off" is accepted, as one argument.
        if (args.size() != 1 || (args[0] != QLatin1String("on") && args[0] != QLatin1String("off")))
            return wrong(QStringLiteral("'%1' is geen on of off").arg(rest),
                         QStringLiteral("system on|off"));
        server.setSystemActive(args[0] == QLatin1String("on"));
        return QStringLiteral("ok: system %1").arg(args[0]);
    }
    if (command == QLatin1String("newsletter")) {
        if (args.size() != 1 || (args[0] != QLatin1String("on") && args[0] != QLatin1String("off")))
            return wrong(QStringLiteral("'%1' is geen on of off").arg(rest),
                         QStringLiteral("newsletter on|off"));
        const bool on = args[0] == QLatin1String("on");
        // The update has already run; "on" with no newsletters is reported as an error, while
        // "off" with none is still "ok".
        if (switchNewsletter(server, on) == 0 && on)
            return QStringLiteral("fout: er is geen nieuwsbrief om aan te zetten");
        return QStringLiteral("ok: newsletter %1").arg(args[0]);
    }
    if (command == QLatin1String("version")) {
        const QString usage = QStringLiteral("version VERSION LOCATION");
        if (args.size() != 2)
            return wrong(QStringLiteral("version verwacht een versie en een locatie"), usage);
        if (!isVersion(args[0]))
            return wrong(QStringLiteral("'%1' is geen versie zoals 5.4.0.0").arg(args[0]), usage);
        // The limit counts QString characters, not bytes.
        if (args[1].size() > 150)
            return wrong(QStringLiteral("de locatie is langer dan 150 tekens"), usage);
        announceClientVersion(server, args[0], args[1]);
        return QStringLiteral("ok: version %1 %2").arg(args[0], args[1]);
    }
    // The unknown word is echoed lowercased, as it was compared.
    return QStringLiteral("fout: onbekende opdracht '%1'; %2")
        .arg(command, QString::fromLatin1(helpText));
}

} // namespace Server
