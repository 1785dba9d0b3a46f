#pragma once

#include <QString>

#include <optional>

namespace Db {
class ClientDataSet;
}

// The arithmetic and texts of the bid entry, free of its window.

// The values of the lot dataset's current row as the bid entry reads them: without a row, for a
// null or an absent field, 0, False or an empty text.
class LotValues
{
public:
    explicit LotValues(Db::ClientDataSet &lots)
        : m_lots(lots)
    {}
    QString text(QStringView field) const;
    double number(QStringView field) const; // a text that is no number gives 0
    bool flag(QStringView field) const;

private:
    Db::ClientDataSet &m_lots;
};

// The five fields that make lots one block, as their texts.
struct BlockKey
{
    QString sex;
    QString division;
    QString cultivar;
    QString condition;
    QString size;

    // The key of the dataset's current row.
    static BlockKey ofCurrentRow(Db::ClientDataSet &lots);
    friend bool operator==(const BlockKey &, const BlockKey &) = default;
};

// Which lots of the block the bid entry lists: 1 those of the statuses the auction still sells,
// 2 every lot.
enum class CatalogueKind { OpenLots = 1, AllLots = 2 };

// The local filter of the block's lots; every value is quoted with its quotes doubled, so a value
// never changes what the filter tests.
QString BlockFilterText(int Kind, const BlockKey &Key);

// Text read as a whole number (blanks around it allowed); nothing when it is none or does not fit
// in 32 bits.
std::optional<int> ReadWholeNumber(const QString &text);

// The units of W boxes of a lot of B boxes of C units whose last box holds R (0 when full).
qint64 BidUnits(qint64 W, qint64 B, qint64 C, qint64 R);

// What a bid of Wanted boxes at Price per 1000 units adds to its buyer's amount, in whole cents:
// the boxes' full content, as the server counts it for the limit. Nothing when it does not fit.
std::optional<qint64> BidValue(const LotValues &lot, qint64 Wanted, double Price);

// "TOTAAL BEDRAG = € " and the amount with two decimals, at least five characters, with the
// system's decimal separator.
QString TotalPriceText(double total);
