/*
 * Read-only procedures over reference tables: each body prepares one SELECT, binds whatever
 * parameters it takes from the Call, and hands the statement with a static field list to
 * Call::setRows, which types the columns in that order. Each field list is parsed once, on first
 * use. addReferenceProcedures registers the bodies under lower-case names, matching the lookup in
 * findProcedure.
 */
#include "core/database.h"
#include "core/servererror.h"
#include "procedures/idlist.h"
#include "procedures/procedurecall.h"
#include "procedures/procedures.h"

#include <QJsonArray>
#include <QJsonDocument>

// Reference data: conditions and qualities, baskets, cultivars and their sizes, client versions.
namespace Procedures {
namespace {

using Providers::parseFieldList;

void spOverviewActiveConditions(Call &call)
{
    static const auto fields =
        parseFieldList("cndid:i* cnddescription:s70 cndAdditionalDescription:s70");
    // The demand entry shows the additional description; fall back on the description.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT cndid, cnddescription,"
        " COALESCE(NULLIF(TRIM(cndAdditionalDescription), ''), cnddescription)"
        " FROM TBLCONDITIONS"
        " WHERE cndActive = 1 AND cndConditionActive = 1 AND IFNULL(cndVervallen, 0) = 0"
        " ORDER BY cndid"));
    // Example: a condition whose additional description is '  ' gets its plain description in the
    // third column, since TRIM makes it '' and NULLIF turns that into null.
    call.setRows(fields, st);
}

void spOverviewActiveQualities(Call &call)
{
    // Ten columns in the order of the SELECT below, the last being the joined user value.
    static const auto fields =
        parseFieldList("cndid:i* cnddescription:s70 cndudb:i cndBackOffice:i cndConditionActive:b "
                       "cndQualityActive:b cndActive:b cndAdditionalDescription:s70 cndVervallen:b "
                       "UserCondition:i");
    // "@UserID" is never set by this client; then the caller's own values count.
    qint64 userId = call.sessionUserId();
    // A sent @UserID of 0 counts as not sent; any other value must pass requireOwnOrEndBuyer,
    // which throws otherwise.
    if (const auto asked = call.integer(QStringLiteral("@UserID")); asked && *asked != 0) {
        call.requireOwnOrEndBuyer(*asked);
        userId = *asked;
    }
    // Descriptions sorted so that one that begins another comes first: the client finds
    // descriptions by prefix.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT c.cndid, c.cnddescription, c.cndudb, c.cndBackOffice, c.cndConditionActive,"
        " c.cndQualityActive, c.cndActive, c.cndAdditionalDescription, c.cndVervallen,"
        " IFNULL(u.ucrvalue, 0)"
        " FROM TBLCONDITIONS c"
        " LEFT JOIN TBLUSERCONDITIONS u ON u.ucrconditionid = c.cndid AND u.ucruserid = ?1"
        " WHERE c.cndActive = 1 AND c.cndQualityActive = 1 AND IFNULL(c.cndVervallen, 0) = 0"
        " ORDER BY c.cnddescription COLLATE NOCASE, c.cndid"));
    // The LEFT JOIN keeps every active quality; UserCondition is 0 where the chosen user has no
    // value for it.
    st.bindInteger(1, userId);
    call.setRows(fields, st);
}

void spGetAllBaskets(Call &call)
{
    static const auto fields =
        parseFieldList("ID:a* ID_Basket:a MANDJE:s32 ID_Condition:i KWALITEIT:s70 AKTIEF:b");
    // A basket's lines one after another; each line is a quality's description.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT b.ID, b.ID_Basket, b.MANDJE, b.ID_Condition, c.cnddescription, b.AKTIEF"
        " FROM TBLBASKETS b LEFT JOIN TBLCONDITIONS c ON c.cndid = b.ID_Condition"
        " ORDER BY b.ID_Basket, b.ID"));
    // Baskets are not filtered on AKTIEF; a line whose ID_Condition matches no condition still
    // appears, with a null quality description.
    call.setRows(fields, st);
}

void spGetFilteredCultivars(Call &call)
{
    static const auto fields = parseFieldList(
        "cltid:i* cltdescription:s50 cltudb:i cltudboriginal:i cltsexudb:i cltdivisionudb:i "
        "cltBackOffice:i cltActive:b cltVervallen:b cltTransactionKind:i sexid:i "
        "sexdescription:s20 sexudb:i sexBackOffice:i sexactive:b sexVervallen:b dvsid:i "
        "dvsdescription:s20 dvsudb:i dvsBackOffice:i dvsActive:b dvsVervallen:b");
    // A missing or null @IdList reads as empty text.
    const QString listText = call.text(QStringLiteral("@IdList"));
    // An unreadable list is refused with at most 80 characters of it shown.
    const auto ids = parseIdList(listText);
    if (!ids)
        throw Server::ServerError(
            QStringLiteral("@IdList is geen lijst van cultivarnummers: %1").arg(listText.left(80)));
    QJsonArray idArray;
    for (qint64 id : *ids)
        idArray.append(id);
    // The ids travel as one bound JSON array, never as SQL text.
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT c.cltid, c.cltdescription, c.cltudb, c.cltudboriginal, c.cltsexudb,"
        " c.cltdivisionudb, c.cltBackOffice, c.cltActive, c.cltVervallen, c.cltTransactionKind,"
        " s.sexid, s.sexdescription, s.sexudb, s.sexBackOffice, s.sexactive, s.sexVervallen,"
        " d.dvsid, d.dvsdescription, d.dvsudb, d.dvsBackOffice, d.dvsActive, d.dvsVervallen"
        " FROM TBLCULTIVARS c"
        " LEFT JOIN TBLSEX s ON s.sexudb = c.cltsexudb"
        " LEFT JOIN TBLDIVISION d ON d.dvsudb = c.cltdivisionudb"
        " WHERE ?1 = 0 OR c.cltid IN (SELECT value FROM json_each(?2))"
        " ORDER BY c.cltdescription COLLATE NOCASE, c.cltid"));
    // Example: ids 3 and 7 bind 1 and '[3,7]', so only those two cultivars are read; an empty list
    // binds 0 and '[]', and the WHERE then admits every cultivar.
    st.bindInteger(1, ids->isEmpty() ? 0 : 1);
    st.bindText(2, QString::fromUtf8(QJsonDocument(idArray).toJson(QJsonDocument::Compact)));
    call.setRows(fields, st);
}

void spGetValidSizes(Call &call)
{
    static const auto fields = parseFieldList("szeid:i* szedescription:s20 szeudb:i");
    Server::Statement st = call.db().prepare(
        QStringLiteral("SELECT z.szeid, z.szedescription, z.szeudb"
                       " FROM TBLCULTIVARSIZES cs JOIN TBLSIZE z ON z.szeid = cs.cszsizeid"
                       " WHERE cs.cszcultivarid = ?1 AND IFNULL(z.szeActive, 1) = 1"
                       " ORDER BY z.szeid"));
    // A missing or null @CultivarID binds 0. Sizes whose szeActive is null count as active.
    st.bindInteger(1, call.integerOr0(QStringLiteral("@CultivarID")));
    call.setRows(fields, st);
}

void spGetVersionInfo(Call &call)
{
    static const auto fields = parseFieldList("vnfBuyer:s16 vnfSupplier:s16");
    Server::Statement st = call.db().prepare(QStringLiteral(
        "SELECT vnfBuyer, vnfSupplier FROM TBLVERSIONINFO ORDER BY vnfid DESC LIMIT 1"));
    // Only the row with the highest vnfid is read; an empty table gives no rows.
    call.setRows(fields, st);
}

void spGetBuyerDownloadLocation(Call &call)
{
    static const auto fields = parseFieldList("Url:s150");
    Server::Statement st = call.db().prepare(
        QStringLiteral("SELECT vnfBuyerUrl FROM TBLVERSIONINFO ORDER BY vnfid DESC LIMIT 1"));
    // The same newest row as in spGetVersionInfo, answered as one Url column.
    call.setRows(fields, st);
}

} // namespace

void addReferenceProcedures(ProcedureTable &table)
{
    // Keys are lower case because findProcedure lowercases the name before the lookup.
    table.insert(QStringLiteral("spoverviewactiveconditions"), &spOverviewActiveConditions);
    table.insert(QStringLiteral("spoverviewactivequalities"), &spOverviewActiveQualities);
    table.insert(QStringLiteral("spgetallbaskets"), &spGetAllBaskets);
    table.insert(QStringLiteral("spgetfilteredcultivars"), &spGetFilteredCultivars);
    table.insert(QStringLiteral("spgetvalidsizes"), &spGetValidSizes);
    table.insert(QStringLiteral("spgetversioninfo"), &spGetVersionInfo);
    table.insert(QStringLiteral("spgetbuyerdownloadlocation"), &spGetBuyerDownloadLocation);
}

} // namespace Procedures
