/*
 * Builds, once, the fixed list of providers the server answers to. Each entry names its declared
 * fields, the SQL for all rows, and the SQL for one row by key; the writable ones also name a
 * target table, its settable columns and an owner kind. Plain tables are read through an explicit
 * column list, and the user table's password column is selected as NULL. allProviders() keeps the
 * list in a function-local static built on first use. findProvider() and qualifiedName() map
 * between the client's "dmXBQ."-prefixed names and these entries.
 */
#include "providers/providers.h"

#include "providers/declaredfields.h"

namespace Providers {

namespace {

// "SELECT a, b, ... FROM table": the declared columns of a plain table, so that a column the
// client must never see (the password hash) is never selected.
QString selectColumns(const FieldList &fields, const QString &table, const QString &nullColumn = {})
{
    // Columns follow the declared field order: fields a, b, c with nullColumn "c" give "SELECT a,
    // b, NULL AS c FROM t".
    QStringList columns;
    for (const Net::FieldDef &f : fields) {
        // The nulled field keeps its name in the result, so the rows still have the declared
        // shape.
        if (f.name.compare(nullColumn, Qt::CaseInsensitive) == 0)
            columns.append(QStringLiteral("NULL AS %1").arg(f.name));
        else
            columns.append(f.name);
    }
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1String(", ")), table);
}

QList<ProviderDef> buildProviders()
{
    // Supply rows gain a HandHeldRemark column, computed by fnGetHandHeldRemark for the session's
    // user (":me") and each supply id.
    const QString supplySelect = QStringLiteral(
        "SELECT v.*, fnGetHandHeldRemark(:me, v.splid) AS HandHeldRemark FROM vwSUPPLY v");
    const QString usersSelect =
        selectColumns(Declared::users(), QStringLiteral("TBLUSERS"), QStringLiteral("usrpassword"));
    // The session's own user plus the users linked to him in TBLSUBNUMBERS whose snractive is
    // non-null and nonzero.
    const QString ownUsers =
        QStringLiteral(" WHERE usrid = :me OR usrid IN (SELECT snrenduserid FROM TBLSUBNUMBERS "
                       "WHERE snruserid = :me AND IFNULL(snractive, 0) <> 0)");

    QList<ProviderDef> list;
    // Supply with a positive total amount, excluding auction lots already confirmed. It takes no
    // "userid" parameter, has an empty table so it is read-only, and re-reads rows by splid.
    list.append(
        {QStringLiteral("apSupplyFilteredKoper"),
         &Declared::supply(),
         supplySelect + QStringLiteral(" WHERE v.spltotalamount > 0 AND NOT (v.splauction = 1 AND "
                                       "IFNULL(v.splIsConfirmed, 0) = 1)"),
         false,
         QStringLiteral("splid"),
         supplySelect + QStringLiteral(" WHERE v.splid = :key"),
         {},
         {},
         Owner::None});
    // Bids: "userid" is required and selects the commissionair, rows start from the catalogue
    // date, and the bid's user must be the session's user or one linked to him. Writes go to
    // TBLBIDS through the listed columns, with owner Bid.
    list.append(
        {QStringLiteral("apBidsFilteredKoper"), &Declared::bids(),
         QStringLiteral("SELECT * FROM VWALLBIDS WHERE bidcommissionair = :userid AND "
                        "splselldate >= :catalogdate AND (biduserid = :me OR biduserid IN "
                        "(SELECT snrenduserid FROM TBLSUBNUMBERS WHERE snruserid = :me AND "
                        "IFNULL(snractive, 0) <> 0)) ORDER BY bidid"),
         true, QStringLiteral("bidid"),
         QStringLiteral("SELECT * FROM VWALLBIDS WHERE bidid = :key"), QStringLiteral("TBLBIDS"),
         QStringList{QStringLiteral("bidsupplyid"), QStringLiteral("bidproducerid"),
                     QStringLiteral("biduserid"), QStringLiteral("bidamount"),
                     QStringLiteral("bidprice"), QStringLiteral("bidifif"),
                     QStringLiteral("bidminamount"), QStringLiteral("bidactive"),
                     QStringLiteral("biddeliveryaddress"), QStringLiteral("biddeliverypostcode"),
                     QStringLiteral("biddeliverycity"), QStringLiteral("biddeliverytelnumber"),
                     QStringLiteral("bidprefered"), QStringLiteral("bidsendtoxbq"),
                     QStringLiteral("bidreason"), QStringLiteral("bidcommissionair"),
                     QStringLiteral("bidififGroup"), QStringLiteral("bidDateTime"),
                     QStringLiteral("bidRest")},
         Owner::Bid});
    // The transactions of the ":userid" buyer, in traid order; read-only.
    list.append(
        {QStringLiteral("apTransactionsFilteredKoper"),
         &Declared::transactions(),
         QStringLiteral("SELECT * FROM vwTransactions WHERE trabuyerid = :userid ORDER BY traid"),
         true,
         QStringLiteral("traid"),
         QStringLiteral("SELECT * FROM vwTransactions WHERE traid = :key"),
         {},
         {},
         Owner::None});
    // The supply requests of the ":userid" user. Writes go to TBLSUPPLYREQUEST through the listed
    // columns, with owner Demand.
    list.append(
        {QStringLiteral("apSupplyRequestUser"), &Declared::supplyRequest(),
         QStringLiteral("SELECT * FROM vwSupplyRequest WHERE srquserid = :userid ORDER BY srqid"),
         true, QStringLiteral("srqid"),
         QStringLiteral("SELECT * FROM vwSupplyRequest WHERE srqid = :key"),
         QStringLiteral("TBLSUPPLYREQUEST"),
         QStringList{QStringLiteral("srquserid"), QStringLiteral("srqcondition"),
                     QStringLiteral("srqcultivar"), QStringLiteral("srqunit"),
                     QStringLiteral("srqemballage"), QStringLiteral("srqsex"),
                     QStringLiteral("srqdivision"), QStringLiteral("srqsize"),
                     QStringLiteral("srqstatus"), QStringLiteral("srqrequestdate"),
                     QStringLiteral("srqquality"), QStringLiteral("srqLastDeliveryDate"),
                     QStringLiteral("srqPrice"), QStringLiteral("srqLocation"),
                     QStringLiteral("srqFusten"), QStringLiteral("srqInhoud"),
                     QStringLiteral("srqPriceSupplier"), QStringLiteral("srqLotnumber"),
                     QStringLiteral("srqSupplierID")},
         Owner::Demand});
    // Boxes on supply and boxes bid (open bids) per block of the active and later catalogues.
    list.append({QStringLiteral("apBiedPercentage"),
                 &Declared::biedPercentage(),
                 QStringLiteral(
                     "SELECT IFNULL(SUM(b.sbbboxes), 0) AS TotalBoxesBids, "
                     "IFNULL(SUM(s.splboxes), 0) AS TotalBoxesSupply, s.splsex AS splsex, "
                     "s.spldivision AS spldivision, s.splcultivar AS splcultivar, "
                     "s.splcondition AS splcondition, s.splsize AS splsize FROM TBLSUPPLY s "
                     "LEFT JOIN TBLSUPPLYBIDBOXES b ON b.sbbsupplyid = s.splid "
                     "WHERE s.splselldate >= :catalogdate AND s.splsendtoxbq = 1 "
                     "GROUP BY s.splsex, s.spldivision, s.splcultivar, s.splcondition, s.splsize"),
                 false,
                 {},
                 {},
                 {},
                 {},
                 Owner::None});
    // Newsletter rows in id order, read-only. Both queries go through the declared column list.
    list.append({QStringLiteral("apNewsletter"),
                 &Declared::newsletter(),
                 selectColumns(Declared::newsletter(), QStringLiteral("TBLNEWSLETTER")) +
                     QStringLiteral(" ORDER BY nwlid"),
                 false,
                 QStringLiteral("nwlid"),
                 selectColumns(Declared::newsletter(), QStringLiteral("TBLNEWSLETTER")) +
                     QStringLiteral(" WHERE nwlid = :key"),
                 {},
                 {},
                 Owner::None});
    // Only the user himself and his end buyers: the client locates no other row, and the rows
    // carry addresses and bank data.
    list.append({QStringLiteral("apUsers"),
                 &Declared::users(),
                 usersSelect + ownUsers + QStringLiteral(" ORDER BY usrid"),
                 false,
                 QStringLiteral("usrid"),
                 usersSelect + QStringLiteral(" WHERE usrid = :key AND (usrid = :me OR usrid IN "
                                              "(SELECT snrenduserid FROM TBLSUBNUMBERS WHERE "
                                              "snruserid = :me AND IFNULL(snractive, 0) <> 0))"),
                 {},
                 {},
                 Owner::None});
    // Builds a read-only lookup provider ordered by `order`, whose row query filters on `key`. It
    // keeps &fields, so the argument must outlive the list.
    const auto reference = [](const char *name, const FieldList &fields, const char *table,
                              const char *key, const char *order) {
        const QString select = selectColumns(fields, QString::fromLatin1(table));
        return ProviderDef{QString::fromLatin1(name),
                           &fields,
                           select + QStringLiteral(" ORDER BY ") + QLatin1String(order),
                           false,
                           QString::fromLatin1(key),
                           select + QStringLiteral(" WHERE %1 = :key").arg(QLatin1String(key)),
                           {},
                           {},
                           Owner::None};
    };
    // Cultivars and sexes are sorted by description, emballage and sizes by id.
    list.append(
        reference("apCultivars", Declared::cultivars(), "TBLCULTIVARS", "cltid", "cltdescription"));
    list.append(reference("apEmballage", Declared::emballage(), "TBLEMBALLAGE", "embid", "embid"));
    list.append(reference("apSize", Declared::sizes(), "TBLSIZE", "szeid", "szeid"));
    list.append(reference("apSex", Declared::sexes(), "TBLSEX", "sexid", "sexdescription"));
    return list;
}

} // namespace

const QList<ProviderDef> &allProviders()
{
    // C++ initialises a function-local static once, even with concurrent callers. The list is
    // never changed afterwards, so pointers from findProvider stay valid.
    static const QList<ProviderDef> list = buildProviders();
    return list;
}

const ProviderDef *findProvider(QStringView name)
{
    // Blanks are trimmed and the prefix is removed without regard to case: " DMXBQ.apUsers"
    // becomes "apUsers".
    QStringView bare = name.trimmed();
    // 6 is the length of "dmXBQ.".
    if (bare.startsWith(QLatin1String("dmXBQ."), Qt::CaseInsensitive))
        bare = bare.mid(6);
    for (const ProviderDef &p : allProviders()) {
        if (p.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

QString qualifiedName(const ProviderDef &provider)
{
    // The prefix is always written in this case, whatever case the client used.
    return QStringLiteral("dmXBQ.") + provider.name;
}

} // namespace Providers
