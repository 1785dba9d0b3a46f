#include "platform/db/testdata.h"
#include "platform/ui/datanumberedit.h"

#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Two rows of an amount and a price, in a window with a second box to leave the first for.
class DataNumberEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        const QCborArray fields{QCborArray{"id", "integer", 0, true},
                                QCborArray{"amount", "integer", 0, false},
                                QCborArray{"price", "float", 0, false}};
        openWith(m_data, m_link,
                 datasetAnswer(fields, {QCborArray{1, 1234, 12.5}, QCborArray{2, 10, 3.0}}));
        auto *column = new QVBoxLayout(&m_window);
        m_amount = new DataNumberEdit(&m_window);
        m_price = new DataNumberEdit(&m_window);
        m_price->setDecimals(true);
        column->addWidget(m_amount);
        column->addWidget(m_price);
        m_amount->bind(&m_data, QStringLiteral("amount"), QStringLiteral(",0;(,0)"));
        m_price->bind(&m_data, QStringLiteral("price"), QStringLiteral("0.00;-0.00"));
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Types text over the box's contents and leaves it for the other box.
    void typeAndLeave(DataNumberEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        (box == m_amount ? m_price : m_amount)->setFocus();
    }

    FakeLink m_link;
    Db::ClientDataSet m_data;
    QWidget m_window;
    DataNumberEdit *m_amount = nullptr;
    DataNumberEdit *m_price = nullptr;
};

// Without the focus through the display format; with it as a plain number to type over.
TEST_F(DataNumberEditTest, ShowsTheCurrentRowThroughItsFormatAndFollowsIt)
{
    m_price->setFocus();
    EXPECT_EQ(m_amount->text(), "1,234");
    EXPECT_EQ(m_price->text(), "12.50");
    m_amount->setFocus();
    EXPECT_EQ(m_amount->text(), "1234");
    EXPECT_EQ(m_amount->value(), 1234);
    m_data.next();
    EXPECT_EQ(m_amount->text(), "10");
    EXPECT_EQ(m_price->value(), 3.0);
    m_data.close();
    EXPECT_EQ(m_amount->text(), "");
}

// Outside the edit state the box takes no typing; in it what is typed goes into the row.
TEST_F(DataNumberEditTest, TypingReachesTheRowOnlyInTheEditState)
{
    EXPECT_TRUE(m_amount->isReadOnly());
    typeAndLeave(m_amount, QStringLiteral("55"));
    EXPECT_EQ(m_data.fieldByName(u"amount").asInteger(), 1234);

    m_data.edit();
    EXPECT_FALSE(m_amount->isReadOnly());
    typeAndLeave(m_amount, QStringLiteral("55"));
    EXPECT_EQ(m_data.fieldByName(u"amount").asInteger(), 55);
    typeAndLeave(m_price, QStringLiteral("7.25"));
    EXPECT_DOUBLE_EQ(m_data.fieldByName(u"price").asFloat(), 7.25);
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    typeAndLeave(m_price, QStringLiteral("8,5"));
    EXPECT_DOUBLE_EQ(m_data.fieldByName(u"price").asFloat(), 8.5);
    m_data.post();
    EXPECT_TRUE(m_amount->isReadOnly());
    EXPECT_EQ(m_data.fieldByName(u"amount").asInteger(), 55);
}

// Leaving the box brings its value into the range; bounds that cross move the other bound.
TEST_F(DataNumberEditTest, LeavingTheBoxEnforcesTheRange)
{
    m_data.edit();
    m_amount->setMaximum(40);
    m_amount->setMinimum(2);
    const struct
    {
        const char *typed;
        int stored;
    } cases[] = {{"99", 40}, {"1", 2}, {"17", 17}, {"", 2}, {"abc", 2}};
    for (const auto &c : cases) {
        typeAndLeave(m_amount, QString::fromLatin1(c.typed));
        EXPECT_EQ(m_data.fieldByName(u"amount").asInteger(), c.stored) << c.typed;
        EXPECT_EQ(m_amount->value(), c.stored) << c.typed;
    }

    m_amount->setMinimum(50); // above the upper bound: raises it
    EXPECT_EQ(m_amount->maximum(), 50);
    m_amount->setMaximum(5); // below the lower bound: lowers it
    EXPECT_EQ(m_amount->minimum(), 5);
    EXPECT_EQ(m_amount->maximum(), 5);
}

} // namespace
