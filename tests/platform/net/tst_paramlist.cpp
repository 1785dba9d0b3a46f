/*
 * Tests ParamList, a list of named and typed parameters with a direction, whose values may be
 * null. The tests check how null reads, that lookup ignores case (find returns null and
 * paramByName throws ParamError for a missing name), that setValues stores what the typed setters
 * store, and conversions between kinds. They also cover two wire forms: toCbor/fromCbor as an
 * array of maps with name, type, direction and value, and toCborMap/fromCborMap as a plain
 * name-to-value map whose types come from the values. Malformed wire lists raise ProtocolError.
 */
#include "platform/net/errors.h"
#include "platform/net/paramlist.h"
#include "platform/net/values.h"

#include <gtest/gtest.h>

using namespace Net;

TEST(ParamList, NullReadsAsZeroTheZeroDateOrEmpty)
{
    ParamList list;
    const Param &p = list.add(QStringLiteral("VerhandelPeriode"), DataType::Integer);
    // A newly added param starts out null.
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(p.asInteger(), 0);
    EXPECT_EQ(p.asFloat(), 0.0);
    // A null date-time reads as a default-constructed DateTime.
    EXPECT_EQ(p.asDateTime(), Rtl::DateTime{});
    EXPECT_EQ(p.asString(), QString());
    EXPECT_FALSE(p.asBoolean());
    EXPECT_TRUE(p.asBytes().isEmpty());
}

TEST(ParamList, FindsNamesInAnyCaseAndThrowsForAMissingOne)
{
    ParamList list;
    list.add(QStringLiteral("@UserID"), DataType::Integer).setInteger(12);
    // Lookup ignores case, so "@userid" finds "@UserID".
    EXPECT_EQ(list.paramByName(u"@userid").asInteger(), 12);
    EXPECT_EQ(list.find(u"ServerTime"), nullptr);
    EXPECT_THROW(list.paramByName(u"ServerTime"), ParamError);
}

TEST(ParamList, SetValuesStoresWhatTheTypedSettersStore)
{
    auto declared = [] {
        ParamList list;
        list.add(QStringLiteral("@logtype"), DataType::Integer);
        list.add(QStringLiteral("@logomschrijving"), DataType::String);
        return list;
    };
    ParamList typed = declared();
    typed.paramByName(u"@logtype").setInteger(7);
    typed.paramByName(u"@logomschrijving").setString(QString());
    ParamList together = declared();
    // setValues matches names in any case, as "@LOGTYPE" shows, and stores the int literal 7 as
    // the 64-bit integer that setInteger stores.
    together.setValues({{u"@LOGTYPE", 7}, {u"@logomschrijving", QString()}});
    EXPECT_EQ(together, typed);
    EXPECT_EQ(together.paramByName(u"@logtype").value().typeId(), QMetaType::LongLong);
    // A name that is not in the list throws ParamError instead of being added.
    EXPECT_THROW(together.setValues({{u"@logactie", 1}}), ParamError);
}

TEST(ParamList, ConvertsBetweenKindsOrRefuses)
{
    ParamList list;
    Param &p = list.add(QStringLiteral("x"), DataType::String);
    p.setString(QStringLiteral("150000"));
    EXPECT_EQ(p.asInteger(), 150000);
    p.setString(QStringLiteral("abc"));
    EXPECT_THROW(p.asInteger(), ParamError);
    p.setString(QStringLiteral("05-06-2021"));
    // The text is read day first: 05-06-2021 is 5 June 2021, day 44352.
    EXPECT_EQ(p.asDateTime().days, 44352.0);
    p.setFloat(2.5);
    EXPECT_EQ(p.asInteger(), 3); // rounded, as an integer read of a float is
    p.setDateTime(Rtl::DateTime{44352.75});
    // A date-time reads as its whole day count (44352.75 gives 44352) and as text with the time of
    // day, where .75 of a day is 18:00.
    EXPECT_EQ(p.asInteger(), 44352);
    EXPECT_EQ(p.asString(), QStringLiteral("05-06-2021 18:00:00"));
    p.setBoolean(true);
    EXPECT_EQ(p.asInteger(), 1);
    p.setFloat(1e300);
    // 1e300 lies far outside qint64, so the integer read throws rather than wrapping.
    EXPECT_THROW(p.asInteger(), ParamError);
}

TEST(ParamList, RoundTripsOverTheWireWithTypesDirectionsAndNulls)
{
    ParamList list;
    // 1 << 40 checks that integers above 32 bits survive the round trip.
    list.add(QStringLiteral("@UserID"), DataType::Integer).setInteger(qint64(1) << 40);
    list.add(QStringLiteral("@Price"), DataType::Float).setFloat(12.5);
    list.add(QStringLiteral("@Send"), DataType::Boolean).setBoolean(true);
    list.add(QStringLiteral("@Name"), DataType::String).setString(QStringLiteral("TULP"));
    list.add(QStringLiteral("@Date"), DataType::DateTime).setDateTime(Rtl::DateTime{44352.5});
    list.add(QStringLiteral("@Photo"), DataType::Blob).setBytes(QByteArray("\x00\x01", 2));
    // A param with no value travels as null, and the Out and InOut directions come back unchanged.
    list.add(QStringLiteral("@Text"), DataType::Memo, ParamDirection::InOut);
    list.add(QStringLiteral("@Result"), DataType::Integer, ParamDirection::Out);

    const ParamList back = ParamList::fromCbor(list.toCbor());
    EXPECT_EQ(back, list);
    // The fifth entry, @Date, carries its value tagged as a date-time rather than as a plain
    // float.
    EXPECT_TRUE(isDateTime(list.toCbor().at(4).toMap().value(QLatin1String("value"))));
    EXPECT_TRUE(back.paramByName(u"@Text").isNull());
    EXPECT_EQ(back.paramByName(u"@Result").direction(), ParamDirection::Out);
}

TEST(ParamList, LoginMapTakesTypesFromTheValues)
{
    QCborMap map;
    map.insert(QLatin1String("VerhandelPeriode"), 60);
    map.insert(QLatin1String("ServerTime"), dateTimeValue(Rtl::DateTime{44352.5}));
    map.insert(QLatin1String("TelNrXBQ"), QLatin1String("0252"));
    // A CBOR null becomes a null param, which reads as the default date-time.
    map.insert(QLatin1String("NextMatch"), QCborValue(QCborValue::Null));
    // fromCborMap picks each param's type from its CBOR value: integer, tagged date-time or text.
    const ParamList list = ParamList::fromCborMap(map);
    EXPECT_EQ(list.paramByName(u"VerhandelPeriode").type(), DataType::Integer);
    EXPECT_EQ(list.paramByName(u"ServerTime").type(), DataType::DateTime);
    EXPECT_EQ(list.paramByName(u"ServerTime").asDateTime().days, 44352.5);
    EXPECT_EQ(list.paramByName(u"TelNrXBQ").asString(), QStringLiteral("0252"));
    EXPECT_EQ(list.paramByName(u"NextMatch").asDateTime(), Rtl::DateTime{});
    EXPECT_EQ(ParamList::fromCborMap(list.toCborMap()), list);
}

TEST(ParamList, RefusesMalformedWireLists)
{
    QCborMap badType;
    badType.insert(QLatin1String("name"), QLatin1String("x"));
    badType.insert(QLatin1String("type"), QLatin1String("decimal"));
    QCborMap noName;
    noName.insert(QLatin1String("type"), QLatin1String("integer"));
    QCborMap badDir;
    badDir.insert(QLatin1String("name"), QLatin1String("x"));
    badDir.insert(QLatin1String("type"), QLatin1String("integer"));
    badDir.insert(QLatin1String("dir"), QLatin1String("sideways"));
    // The last two inputs are an entry that is not a map and a value that is not an array at all.
    for (const QCborValue &v : {QCborValue(QCborArray{badType}), QCborValue(QCborArray{noName}),
                                QCborValue(QCborArray{badDir}), QCborValue(QCborArray{1}),
                                QCborValue(QLatin1String("params"))})
        EXPECT_THROW(ParamList::fromCbor(v), ProtocolError);
}
