/*
 * Runs the windows' server calls through the data module's datasets: each method fills one
 * procedure's or query's parameters, executes or opens it, and copies the outputs into its
 * out-parameters. Most methods catch every exception and report failure by returning false or by
 * leaving their outputs as they were. ApplyUpdates goes through applyOrCancel, which records the
 * server's refusal text and whether it was a changed-meanwhile refusal in m_lastApplyRefusal and
 * m_changedMeanwhile, and drops the dataset's cached changes when the apply fails. integerOutput
 * and floatOutput read output parameters back and treat a null as zero.
 */
#include "data/unclientdatamodule.h"

#include "data/buyerlimit.h"
#include "data/providerdatasets.h"
#include "data/rounding.h"
#include "data/runlogged.h"
#include "data/unLocalLog.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dataseterror.h"
#include "platform/net/errors.h"
#include "platform/sys/appfolder.h"
#include "rules/ruletexts.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>

#include <cmath>
#include <limits>

// The data module's services for the windows.

namespace {

// A whole-number output; an empty one reads as 0.
int integerOutput(const Db::ClientDataSet &dataSet, const char *name)
{
    const Net::Param &param = dataSet.params().paramByName(QString::fromLatin1(name));
    if (param.isNull())
        return 0;
    const qint64 value = param.asInteger();
    // An integer output beyond int (3,000,000,000, say) throws DataSetError, which the caller's
    // catch-all turns into a false return.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw Db::DataSetError(QStringLiteral("%1 out of range").arg(QLatin1String(name)));
    return static_cast<int>(value);
}

// Same rule as integerOutput for a floating-point output: a null parameter reads as 0.0, with no
// range check.
double floatOutput(const Db::ClientDataSet &dataSet, const char *name)
{
    const Net::Param &param = dataSet.params().paramByName(QString::fromLatin1(name));
    return param.isNull() ? 0.0 : param.asFloat();
}

} // namespace

// A null dataset counts as stored. Otherwise the result is applyOrCancel's, returned only after a
// possible notification.
bool TdmXBQClient::ApplyUpdates(Db::ClientDataSet *DataSet)
{
    if (!DataSet)
        return true;
    const bool stored = applyOrCancel(DataSet);
    // A reload of the bids that a broadcast asked for may have waited for these changes.
    if (DataSet == &tblBidsFilteredKoper())
        providerDataSets().bidsMayReload();
    return stored;
}

bool TdmXBQClient::applyOrCancel(Db::ClientDataSet *DataSet)
{
    // Both fields are reset first, so after each call they describe that call alone; a success
    // leaves them false and empty.
    m_changedMeanwhile = false;
    m_lastApplyRefusal.clear();
    try {
        DataSet->checkBrowseMode();
        // Nothing cached means success without a call to the server.
        if (!DataSet->hasPendingUpdates())
            return true;
        DataSet->applyUpdates();
        return true;
    } catch (const Net::ServerError &e) {
        m_lastApplyRefusal = e.message();
        // Only an exact match with one of the two rule texts marks the refusal as changed
        // meanwhile; any other server message leaves it false.
        m_changedMeanwhile = e.message() == Rules::BidChangedMeanwhile ||
                             e.message() == Rules::DemandChangedMeanwhile;
        LogCurrentFailure(QStringLiteral("TdmXBQClient.ApplyUpdates"));
    } catch (...) {
        LogCurrentFailure(QStringLiteral("TdmXBQClient.ApplyUpdates"));
    }
    // A refused change that stayed cached would make every later apply of this dataset fail.
    RunQuiet([DataSet] {
        if (DataSet->state() == Db::DataSetState::Edit ||
            DataSet->state() == Db::DataSetState::Insert)
            DataSet->cancel();
        DataSet->cancelUpdates();
    });
    // Reached on a server refusal and on any other exception; only a server refusal sets
    // m_lastApplyRefusal.
    return false;
}

// Writing the log never reports failure: any exception from setting the parameters or executing is
// swallowed.
void TdmXBQClient::WriteServerLog(int LogType, int Action, int Party, int UserID,
                                  int ChangingUserID, const QString &Description)
{
    try {
        Db::ClientDataSet &log = spInsertLog();
        log.params().setValues({{u"@logtype", LogType},
                                {u"@logactie", Action},
                                {u"@logpartij", Party},
                                {u"@loguserid", UserID},
                                {u"@logusermutid", ChangingUserID},
                                {u"@logomschrijving", Description}});
        log.execute();
    } catch (...) {
    }
}

// Both amount outputs are cleared before execute, so a value from an earlier call is never read
// back. The result and the two amounts come from buyerLimitLeft; an exception before that returns
// false with the amounts unchanged.
bool TdmXBQClient::CheckBuyerLimit(int BuyerID, qint64 &CurrentAmount, qint64 &AllowedAmount)
{
    try {
        Db::ClientDataSet &limit = adsCheckBuyerLimiet();
        limit.params().paramByName(u"@buyerid").setInteger(BuyerID);
        limit.params().paramByName(u"@amountallowed").clear();
        limit.params().paramByName(u"@amountcurrent").clear();
        limit.execute();
        const double allowed = limit.params().paramByName(u"@amountallowed").asFloat();
        const double current = limit.params().paramByName(u"@amountcurrent").asFloat();
        return buyerLimitLeft(allowed, current, &AllowedAmount, &CurrentAmount);
    } catch (...) {
        return false;
    }
}

bool TdmXBQClient::GetBiedPercentage(const QString &Crop, const QString &Group,
                                     const QString &Cultivar, const QString &Condition,
                                     const QString &Size, int &TotalBoxesSupply,
                                     int &TotalBoxesBids, int &Percentage,
                                     int &TotalBoxesSupplyOriginal, double &BlockAvgPrice,
                                     double &BlockLastAvgPrice, double &MaxBidPrice,
                                     double &MinBidPrice)
{
    try {
        Db::ClientDataSet &block = adsGetBiedPercentage();
        Net::ParamList &params = block.params();
        // Crop goes to the @sex parameter and Group to @division.
        params.setValues({{u"@sex", Crop},
                          {u"@division", Group},
                          {u"@cultivar", Cultivar},
                          {u"@condition", Condition},
                          {u"@size", Size}});
        // The outputs are seeded with 0 in the type they are read back as: integers for the box
        // counts, floats for the percentage and the prices.
        for (const char *name :
             {"@totalboxessupply", "@totalboxesbids", "@totalboxessupplyoriginal"})
            params.paramByName(QString::fromLatin1(name)).setInteger(0);
        for (const char *name : {"@percentage", "@blockavgprice", "@blocklastavgprice",
                                 "@maxbidprice", "@minbidprice"})
            params.paramByName(QString::fromLatin1(name)).setFloat(0);
        block.execute();

        TotalBoxesSupply = integerOutput(block, "@totalboxessupply");
        TotalBoxesSupplyOriginal = integerOutput(block, "@totalboxessupplyoriginal");
        TotalBoxesBids = integerOutput(block, "@totalboxesbids");
        // Half to even: 42.5 becomes 42 and 43.5 becomes 44. An empty or non-int result throws
        // after the box counts have already been written, so a false return may leave them filled.
        const auto percentage = roundHalfEven(floatOutput(block, "@percentage"));
        if (!percentage || *percentage < std::numeric_limits<int>::min() ||
            *percentage > std::numeric_limits<int>::max())
            throw Db::DataSetError(QStringLiteral("@percentage out of range"));
        Percentage = static_cast<int>(*percentage);
        BlockAvgPrice = floatOutput(block, "@blockavgprice");
        BlockLastAvgPrice = floatOutput(block, "@blocklastavgprice");
        MaxBidPrice = floatOutput(block, "@maxbidprice");
        MinBidPrice = floatOutput(block, "@minbidprice");
        return true;
    } catch (...) {
        return false;
    }
}

// The dataset is closed before its SQL text changes; the query returns at most one row.
bool TdmXBQClient::OpenUserInfo(int UserID)
{
    try {
        Db::ClientDataSet &info = asdGebruikerInfo();
        info.close();
        info.setSqlText(
            QStringLiteral("SELECT TOP 1 * FROM TBLUSERS WITH (NOLOCK) where usrid = ") +
            QString::number(UserID));
        info.open();
        return true;
    } catch (...) {
        return false;
    }
}

// The progress display goes from 1 of 0 to 1 of 1 on both the success and the failure path.
bool TdmXBQClient::OpenPeriodAveragePrice(Rtl::DateTime StartDate, Rtl::DateTime EndDate)
{
    const QString text = QStringLiteral("GEGEVENS WORDEN OPGEVRAAGD");
    try {
        showProgress(1, 0, text);
        Db::ClientDataSet &prices = asdGemiddeldePeriodePrijs();
        prices.close();
        prices.params().paramByName(u"@mode").setInteger(1);
        // std::floor drops the fraction of the day count, so 45123.6 becomes 45123 and the period
        // covers whole days.
        prices.params()
            .paramByName(u"@startdatum")
            .setDateTime(Rtl::DateTime{std::floor(StartDate.days)});
        prices.params()
            .paramByName(u"@einddatum")
            .setDateTime(Rtl::DateTime{std::floor(EndDate.days)});
        prices.open();
        showProgress(1, 1, text);
        return true;
    } catch (...) {
        showProgress(1, 1, text);
        return false;
    }
}

// The key comes from DataSet's current record and the blob is decoded as UTF-8. A null dataset or
// any failure leaves Text unchanged.
void TdmXBQClient::FetchBlobText(Db::ClientDataSet *DataSet, const QString &TableName,
                                 const QString &BlobColumn, const QString &KeyColumn, QString &Text)
{
    try {
        if (!DataSet)
            return;
        const QString key = DataSet->fieldByName(KeyColumn).asString();
        const QByteArray blob = DataSet->fetchBlob(
            QStringLiteral("select ") + BlobColumn + QStringLiteral(" from ") + TableName +
            QStringLiteral(" where ") + KeyColumn + QStringLiteral(" = ") + key);
        Text = QString::fromUtf8(blob);
    } catch (...) {
    }
}

// ImageNumber 1 to 3 picks pftImage1 to pftImage3 of the first row; other numbers only clear the
// label. An exception skips the close even when CloseAfterwards is set.
void TdmXBQClient::LoadSupplyPhoto(int SupplyID, int ImageNumber, QLabel *Image,
                                   bool CloseAfterwards)
{
    try {
        Db::ClientDataSet &images = spGetSupplyImages();
        images.close();
        images.params().paramByName(u"@SupplyID").setInteger(SupplyID);
        images.open();
        // The label is cleared once the query opens, so a supply without that photo shows nothing
        // rather than the previous photo.
        if (Image)
            Image->clear();
        if (!images.isEmpty() && Image && ImageNumber >= 1 && ImageNumber <= 3) {
            images.first();
            const QByteArray jpeg =
                images.fieldByName(QStringLiteral("pftImage%1").arg(ImageNumber)).asBytes();
            if (!jpeg.isEmpty()) {
                const QString path = Sys::besideExecutable(QStringLiteral("temp.jpg"));
                // QSaveFile replaces temp.jpg only on commit, so a failed write leaves the file as
                // it was and the label empty.
                QSaveFile file(path);
                if (file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() &&
                    file.commit()) {
                    QPixmap photo;
                    if (photo.load(path, "JPG"))
                        Image->setPixmap(photo);
                }
            }
        }
        if (CloseAfterwards)
            images.close();
    } catch (...) {
    }
}

// Any failure of the login update is swallowed.
void TdmXBQClient::UpdateUserLogin(int UserID)
{
    try {
        Db::ClientDataSet &login = spUpdateUserLogin();
        login.params().paramByName(u"@UserID").setInteger(UserID);
        login.execute();
    } catch (...) {
    }
}
