/*
 * Checks that DataFieldEdit, bound to a client dataset field with an optional display format,
 * shows the current row's value. The shown text must follow open, scrolling, edit and cancel, held
 * controls, filtering and close. It also checks that mapDecimalKeys turns a typed comma or point
 * into the locale's decimal separator. lotAnswer builds a fake server answer of four fields and
 * two rows, the second holding nulls. LocaleScope sets the default locale for one test and
 * restores the earlier one.
 */
#include "platform/ui/datafieldedit.h"
#include "platform/ui/decimalkeys.h"

#include "platform/db/testdata.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QCborMap lotAnswer()
{
    const QCborArray fields{
        QCborArray{"splid", "integer", 0, true}, QCborArray{"splboxes", "integer", 0, false},
        QCborArray{"splsaleprice", "float", 0, false}, QCborArray{"sizename", "string", 20, false}};
    const QCborArray rows{QCborArray{1, 1500, 12.5, "12/14"},
                          QCborArray{2, -2000, nullptr, nullptr}};
    return datasetAnswer(fields, rows);
}

class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    // Member initialisers run before the constructor body, so this holds the default locale from
    // before the change.
    QLocale m_old = QLocale();
};

} // namespace

TEST(DataFieldEdit, ShowsTheCurrentRowsFieldThroughItsFormatAndFollowsTheDataset)
{
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    FakeLink link;
    Db::ClientDataSet ds;
    ds.setProviderName(QStringLiteral("dmXBQ.apTest"));
    DataFieldEdit boxes;
    DataFieldEdit price;
    DataFieldEdit size;
    DataFieldEdit absent;
    // ",0;(,0)" has one part for positive and one for negative values: under the US locale, 1500
    // shows as 1,500 and -2000 as (2,000).
    boxes.bind(&ds, QStringLiteral("splboxes"), QStringLiteral(",0;(,0)"));
    price.bind(&ds, QStringLiteral("splsaleprice"), QStringLiteral("0.00"));
    size.bind(&ds, QStringLiteral("sizename"), QStringLiteral("0.00"));
    // An unknown field name gives empty text, not an error.
    absent.bind(&ds, QStringLiteral("nosuchfield"));
    EXPECT_TRUE(boxes.isReadOnly());
    EXPECT_EQ(boxes.text(), ""); // closed

    openWith(ds, link, lotAnswer());
    EXPECT_EQ(boxes.text(), "1,500");
    EXPECT_EQ(price.text(), "12.50");
    EXPECT_EQ(size.text(), "12/14"); // a text ignores the number format
    EXPECT_EQ(absent.text(), "");

    ds.next();
    EXPECT_EQ(boxes.text(), "(2,000)");
    EXPECT_EQ(price.text(), ""); // null
    EXPECT_EQ(size.text(), "");

    // The edit shows an unposted value at once, and cancel brings back the stored one.
    ds.edit();
    ds.fieldByName(u"splboxes").setInteger(7);
    EXPECT_EQ(boxes.text(), "7");
    ds.cancel();
    EXPECT_EQ(boxes.text(), "(2,000)");

    // A walk with the controls held shows nothing of the rows it passes.
    ds.disableControls();
    // While controls are disabled the edit keeps its old text. enableControls then shows the row
    // the dataset is on now.
    ds.first();
    EXPECT_EQ(boxes.text(), "(2,000)");
    ds.enableControls();
    EXPECT_EQ(boxes.text(), "1,500");

    // No row has splid 99, so with no current row the text is empty; turning the filter off brings
    // back the first row.
    ds.setFilter(QStringLiteral("splid = 99"));
    ds.setFiltered(true);
    EXPECT_EQ(boxes.text(), "");
    ds.setFiltered(false);
    EXPECT_EQ(boxes.text(), "1,500");
    ds.close();
    EXPECT_EQ(boxes.text(), "");
}

TEST(DecimalKeys, CommaAndPointGiveTheSystemsSeparator)
{
    // Dutch uses a comma and English a point as decimal separator, so each of the two keys must
    // turn into the other where needed.
    for (const QLocale &locale :
         {QLocale(QLocale::Dutch, QLocale::Netherlands), QLocale(QLocale::English)}) {
        const LocaleScope scope(locale);
        const QString sep = locale.decimalPoint();
        QLineEdit edit;
        mapDecimalKeys(&edit);
        QTest::keyClicks(&edit, QStringLiteral("1,5"));
        EXPECT_EQ(edit.text(), "1" + sep + "5");
        edit.clear();
        // Characters other than comma and point pass through unchanged.
        QTest::keyClicks(&edit, QStringLiteral("2.25a-"));
        EXPECT_EQ(edit.text(), "2" + sep + "25a-");
        // A read-only edit takes no mapped key either.
        edit.setReadOnly(true);
        QTest::keyClicks(&edit, QStringLiteral(","));
        EXPECT_EQ(edit.text(), "2" + sep + "25a-");
    }
}
