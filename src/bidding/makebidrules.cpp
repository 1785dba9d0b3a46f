/*
 * Reads the lot dataset's current row and turns a bid into units, cents and texts. Every LotValues
 * read goes through currentField, which gives nothing for a closed or empty dataset, an unknown
 * field name or a null value, so callers get their empty default instead of an error.
 */
#include "bidding/makebidrules.h"

#include "data/buyerlimit.h"
#include "platform/db/clientdataset.h"
#include "platform/rtl/text.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace {

std::optional<Db::Field> currentField(Db::ClientDataSet &lots, QStringView name)
{
    if (!lots.isActive() || lots.isEmpty())
        return std::nullopt;
    const int index = lots.fieldIndex(name);
    if (index < 0)
        return std::nullopt;
    const Db::Field field = lots.field(index);
    if (field.isNull())
        return std::nullopt;
    return field;
}

} // namespace

QString LotValues::text(QStringView field) const
{
    const auto f = currentField(m_lots, field);
    return f ? f->asString() : QString();
}

double LotValues::number(QStringView field) const
{
    const auto f = currentField(m_lots, field);
    if (!f)
        return 0;
    // Text fields parse in the C locale with a dot: "12.5" reads as 12.5, while "12,5" fails and
    // gives 0.
    if (Db::isTextType(f->type())) {
        bool ok = false;
        const double value = f->asString().trimmed().toDouble(&ok);
        return ok ? value : 0;
    }
    return f->asFloat();
}

bool LotValues::flag(QStringView field) const
{
    const auto f = currentField(m_lots, field);
    return f && f->asBoolean();
}

BlockKey BlockKey::ofCurrentRow(Db::ClientDataSet &lots)
{
    return {lots.fieldByName(u"splsex").asString(), lots.fieldByName(u"spldivision").asString(),
            lots.fieldByName(u"splcultivar").asString(),
            lots.fieldByName(u"splcondition").asString(), lots.fieldByName(u"splsize").asString()};
}

QString BlockFilterText(int Kind, const BlockKey &Key)
{
    QString filter = QStringLiteral("(splsendtoxbq = true)");
    // Only kind 1 adds the status test; any other number, 2 included, lists the block's lots of
    // every status.
    if (Kind == int(CatalogueKind::OpenLots))
        filter += QStringLiteral(" AND (splstatus <> 2) AND (splstatus <> 3) AND (splstatus <> 6)");
    filter += QStringLiteral(" AND (splsex=") + Rtl::quotedStr(Key.sex) + QStringLiteral(") AND ") +
              QStringLiteral("(spldivision=") + Rtl::quotedStr(Key.division) +
              QStringLiteral(") AND ") + QStringLiteral("(splcultivar=") +
              Rtl::quotedStr(Key.cultivar) + QStringLiteral(") AND ") +
              QStringLiteral("(splcondition=") + Rtl::quotedStr(Key.condition) +
              QStringLiteral(") AND ") + QStringLiteral("(splsize=") + Rtl::quotedStr(Key.size) +
              QStringLiteral(")");
    return filter;
}

std::optional<int> ReadWholeNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // The pattern lets through only digits with an optional sign. "3000000000" passes it and
    // toLongLong but exceeds the int range, so nothing is returned.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

qint64 BidUnits(qint64 W, qint64 B, qint64 C, qint64 R)
{
    // Only a bid for every box has its short last box counted. Example with B 5, C 100, R 40: W 5
    // gives 4 × 100 + 40 = 440, while W 3 gives 300.
    if (R > 0 && W == B)
        return (W - 1) * C + R;
    return W * C;
}

QString TotalPriceText(double total)
{
    QString amount = QString::asprintf("%5.2f", total);
    // asprintf always writes a dot, which is then replaced by the locale's separator: 3.5 becomes
    // " 3.50", then " 3,50" where the comma is the separator.
    amount.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return QStringLiteral("TOTAAL BEDRAG = € ") + amount;
}

std::optional<qint64> BidValue(const LotValues &lot, qint64 Wanted, double Price)
{
    // Example: 10 boxes of 250 units at 40 per 1000 make 100.0 euros, which eurosToCents turns
    // into the result.
    return eurosToCents(double(Wanted) * lot.number(u"splboxcontent") * Price / 1000.0);
}
