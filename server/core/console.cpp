#include "core/console.h"

#include "core/appserver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/integers.h"

#include <QDateTime>
#include <QStringList>

namespace Server {

namespace {

const char *const helpText =
    "state N | nextmatch [DD-MM-YYYY] HH:MM[:SS] | catalog DD-MM-YYYY [DD-MM-YYYY] | "
    "limit LOGIN T|F CENTS CENTS | broadcast TEXT | system on|off | help";

std::optional<Rtl::DateTime> parseDate(const QString &text)
{
    return Rtl::parseDate(text);
}

std::optional<Rtl::DateTime> parseNextMatch(const QStringList &args)
{
    if (args.size() == 1)
        return Rtl::parseDateTime(Rtl::formatDate(Rtl::DateTime::now()) + QLatin1Char(' ') +
                                  args[0]);
    if (args.size() == 2)
        return Rtl::parseDateTime(args[0] + QLatin1Char(' ') + args[1]);
    return std::nullopt;
}

} // namespace

QString executeConsoleCommand(AppServer &server, const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return {};
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString command = trimmed.left(blank < 0 ? trimmed.size() : blank).toLower();
    const QString rest = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    const QStringList args = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    if (command == QLatin1String("help"))
        return QString::fromLatin1(helpText);
    if (command == QLatin1String("broadcast")) {
        if (rest.isEmpty())
            return QStringLiteral("fout: broadcast TEXT");
        server.broadcast(rest);
        return QStringLiteral("ok: broadcast %1").arg(rest);
    }
    if (command == QLatin1String("state")) {
        const auto state = args.size() == 1 ? Rtl::parseInt32(args[0]) : std::nullopt;
        if (!state || *state < 0 || *state > 3)
            return QStringLiteral("fout: state 0|1|2|3");
        server.setAuctionState(*state);
        return QStringLiteral("ok: state %1").arg(*state);
    }
    if (command == QLatin1String("nextmatch")) {
        const auto time = parseNextMatch(args);
        if (!time)
            return QStringLiteral("fout: nextmatch [DD-MM-YYYY] HH:MM[:SS]");
        server.setNextMatch(*time);
        return QStringLiteral("ok: nextmatch %1").arg(Rtl::formatDateTime(*time));
    }
    if (command == QLatin1String("catalog")) {
        const auto catalog =
            args.size() >= 1 && args.size() <= 2 ? parseDate(args[0]) : std::nullopt;
        const auto next = args.size() == 2 ? parseDate(args[1])
                          : catalog
                              ? std::optional(Rtl::DateTime::fromDate(catalog->date().addDays(1)))
                              : std::nullopt;
        if (!catalog || !next)
            return QStringLiteral("fout: catalog DD-MM-YYYY [DD-MM-YYYY]");
        server.setCatalogDates(*catalog, *next);
        return QStringLiteral("ok: catalog %1 %2")
            .arg(Rtl::formatDate(*catalog), Rtl::formatDate(*next));
    }
    if (command == QLatin1String("limit")) {
        const auto first = args.size() == 4 ? Rtl::parseInt64(args[2]) : std::nullopt;
        const auto second = args.size() == 4 ? Rtl::parseInt64(args[3]) : std::nullopt;
        const bool flagOk =
            args.size() == 4 && (args[1] == QLatin1String("T") || args[1] == QLatin1String("F"));
        if (!first || !second || !flagOk)
            return QStringLiteral("fout: limit LOGIN T|F CENTS CENTS");
        const int reached =
            server.sendBuyerLimit(args[0], args[1] == QLatin1String("T"), *first, *second);
        return QStringLiteral("ok: limit naar %1 sessie(s)").arg(reached);
    }
    if (command == QLatin1String("system")) {
        if (args.size() != 1 || (args[0] != QLatin1String("on") && args[0] != QLatin1String("off")))
            return QStringLiteral("fout: system on|off");
        server.setSystemActive(args[0] == QLatin1String("on"));
        return QStringLiteral("ok: system %1").arg(args[0]);
    }
    return QStringLiteral("fout: onbekende opdracht '%1' (help)").arg(command);
}

} // namespace Server
