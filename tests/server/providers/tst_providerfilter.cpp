/*
 * Tests ProviderFilter::parse. It reads a provider's filter text against a field list into a kind,
 * a column and an integer value, or throws std::invalid_argument. The kinds seen are All for empty
 * text, ColumnEquals for column=integer and DateOnOrAfter for column>=d-m-yyyy. A parsed filter
 * then answers matches for a row, given as a CBOR array in field-list order, and userId for the
 * user named by an equality filter.
 */
#include "providers/declaredfields.h"
#include "providers/providerfilter.h"

#include "platform/net/values.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Providers::ProviderFilter;
namespace Declared = Providers::Declared;

TEST(ProviderFilter, ParsesTheShapesTheClientBuilds)
{
    const struct
    {
        const char *text;
        // The declared field list the text is checked against. The same text can be valid for one
        // provider and refused for another.
        const Providers::FieldList &fields;
        ProviderFilter::Kind kind;
        const char *column;
        qint64 value;
    } cases[] = {
        {"", Declared::bids(), ProviderFilter::Kind::All, "", 0},
        {"  ", Declared::bids(), ProviderFilter::Kind::All, "", 0},
        {" bidcommissionair=42", Declared::bids(), ProviderFilter::Kind::ColumnEquals,
         "bidcommissionair", 42},
        {"trabuyerid=57", Declared::transactions(), ProviderFilter::Kind::ColumnEquals,
         "trabuyerid", 57},
        {"SRQUSERID = 7 ", Declared::supplyRequest(), ProviderFilter::Kind::ColumnEquals,
         "SRQUSERID", 7},
        // 14-06-2021 is day 44361.
        {"splselldate>=14-06-2021", Declared::supply(), ProviderFilter::Kind::DateOnOrAfter,
         "splselldate", 44361},
        {"splselldate >= 1-6-2021", Declared::supply(), ProviderFilter::Kind::DateOnOrAfter,
         "splselldate", 44348},
    };
    for (const auto &c : cases) {
        const ProviderFilter f = ProviderFilter::parse(QString::fromUtf8(c.text), c.fields);
        EXPECT_EQ(f.kind(), c.kind) << c.text;
        EXPECT_EQ(f.column(), QString::fromUtf8(c.column)) << c.text;
        EXPECT_EQ(f.value(), c.value) << c.text;
    }
}

TEST(ProviderFilter, RefusesEverythingElse)
{
    // Refused texts: an extra clause; a non-digit or empty value; columns not open to filtering
    // (bidid, usrid); an impossible date (31-02); another date order or separator; a strict >; a
    // quoted date; parentheses; a trailing statement; and a value too large for qint64.
    for (const char *text :
         {"bidcommissionair=42 or 1=1", "bidcommissionair=4x", "bidcommissionair=", "bidid=3",
          "usrid=1", "splselldate>=31-02-2021", "splselldate>=2021-06-14", "splselldate>14-06-2021",
          "splselldate>='14-06-2021'", "splselldate>=14/06/2021", "(bidcommissionair=42)",
          "bidcommissionair=42; drop table TBLBIDS", "bidcommissionair=99999999999999999999"}) {
        EXPECT_THROW(ProviderFilter::parse(QString::fromUtf8(text), Declared::bids()),
                     std::invalid_argument)
            << text;
    }
    // A shape the provider's rows cannot answer.
    EXPECT_THROW(ProviderFilter::parse(QStringLiteral("trabuyerid=1"), Declared::bids()),
                 std::invalid_argument);
    // The shape is valid, but the column is checked against the given list, so a date filter on
    // supplyRequest is refused.
    EXPECT_THROW(
        ProviderFilter::parse(QStringLiteral("splselldate>=14-06-2021"), Declared::supplyRequest()),
        std::invalid_argument);
}

TEST(ProviderFilter, DateFilterComparesWholeDays)
{
    const Providers::FieldList &fields = Declared::supply();
    const int at = Providers::indexOfField(fields, u"splselldate");
    const ProviderFilter f =
        ProviderFilter::parse(QStringLiteral("splselldate>=14-06-2021"), fields);
    // Builds a row with the tested value at the splselldate index and nulls everywhere else, so
    // only that column can decide the match.
    const auto rowWith = [&](const QCborValue &value) {
        QCborArray row;
        for (int i = 0; i < fields.size(); ++i)
            row.append(i == at ? value : QCborValue(nullptr));
        return row;
    };
    // Whole days: any time on day 44361 matches, as does any later day, while 44360.99 does not. A
    // bare number is read as a day, but null and a date string never match.
    const struct
    {
        QCborValue value;
        bool matches;
    } cases[] = {
        {Net::dateTimeValue(Rtl::DateTime::fromDays(44361)), true},
        {Net::dateTimeValue(Rtl::DateTime::fromDays(44361.75)), true},
        {Net::dateTimeValue(Rtl::DateTime::fromDays(44362)), true},
        {Net::dateTimeValue(Rtl::DateTime::fromDays(44360.99)), false},
        {QCborValue(44361.0), true},
        {QCborValue(nullptr), false},
        {QCborValue(QStringLiteral("14-06-2021")), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.matches(fields, rowWith(c.value)), c.matches)
            << c.value.toDiagnosticNotation().toStdString();
    // An empty row has no splselldate value, so it does not match.
    EXPECT_FALSE(f.matches(fields, QCborArray{}));
}

TEST(ProviderFilter, EqualityFilterMatchesTheIntegerAndGivesItsUser)
{
    const Providers::FieldList &fields = Declared::bids();
    const int at = Providers::indexOfField(fields, u"bidcommissionair");
    QCborArray row;
    for (int i = 0; i < fields.size(); ++i)
        row.append(i == at ? QCborValue(42) : QCborValue(nullptr));
    // The leading space is part of the text the client sends.
    const ProviderFilter own =
        ProviderFilter::parse(QStringLiteral(" bidcommissionair=42"), fields);
    const ProviderFilter other =
        ProviderFilter::parse(QStringLiteral(" bidcommissionair=43"), fields);
    EXPECT_TRUE(own.matches(fields, row));
    EXPECT_FALSE(other.matches(fields, row));
    // The equality value is the user. A date filter names no user, so its optional is empty.
    EXPECT_EQ(own.userId(), 42);
    EXPECT_FALSE(
        ProviderFilter::parse(QStringLiteral("splselldate>=14-06-2021"), Declared::supply())
            .userId()
            .has_value());
    // An empty filter matches any row.
    EXPECT_TRUE(ProviderFilter::parse(QString(), fields).matches(fields, row));
}

} // namespace
