#include "demands_fixture.h"

#include "common/palette.h"
#include "overviews/unQualitySelection.h"
#include "platform/ui/checklist.h"
#include "platform/ui/panel.h"

#include <QTimer>

namespace {

// Conditions of the demo: 1 A-KWALITEIT, 3 NAK-GEKEURD, 5 LICHT BESCHADIGD, 6 SCHIMMELVRIJ,
// 8 BIOLOGISCH; the basket STANDAARD holds 1, 3 and 6; the basket OUD is not active.
class QualitySelectionTest : public DemandsTest
{
protected:
    // Opens the picker on list, lets act work in it; the open routine's result and the list.
    static std::pair<bool, QString> pick(const QString &list,
                                         std::function<void(TfrmQualitySelection &)> act)
    {
        QString conditions = list;
        const WhenShown<TfrmQualitySelection> onPicker(std::move(act));
        const bool confirmed = OpenQualitySelection(conditions);
        return {confirmed, conditions};
    }

    static QList<qint64> ticked(TfrmQualitySelection &w) { return w.clQuality->checkedIds(); }

    static Panel *basket(TfrmQualitySelection &w, const QString &name)
    {
        for (Panel *title : w.BasketTitles) {
            if (title->caption() == name)
                return title;
        }
        return nullptr;
    }
};

// The entry list ticks its ids (";3;5;" both, "3;5;" only 5); the returned list follows the
// alphabetical order of the descriptions; nothing ticked gives ";".
TEST_F(QualitySelectionTest, TheListTicksItsConditionsAndComesBackInAlphabeticalOrder)
{
    struct Case
    {
        const char *given;
        QList<qint64> ticked;
        Qt::Key key; // after looking
        bool confirmed;
        const char *returned;
    };
    const Case cases[] = {
        {";3;5;", {5, 3}, Qt::Key_F2, true, ";5;3;"},
        {"3;5;", {5}, Qt::Key_Return, true, ";5;"},
        {"", {}, Qt::Key_F2, true, ";"},
        {";3;5;", {5, 3}, Qt::Key_Escape, false, ";3;5;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        const auto [confirmed, list] =
            pick(QString::fromLatin1(c.given), [&](TfrmQualitySelection &w) {
                EXPECT_EQ(ticked(w), c.ticked);
                QTest::keyClick(&w, c.key);
            });
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(list, QString::fromLatin1(c.returned));
    }
    // F3 unticks everything.
    const auto [confirmed, list] = pick(QStringLiteral(";1;8;"), [](TfrmQualitySelection &w) {
        QTest::keyClick(&w, Qt::Key_F3);
        QTest::keyClick(&w, Qt::Key_F2);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(list, ";");
}

// Ids come from the list they were ticked in: a description that begins another's does not
// bring back the wrong id.
TEST_F(QualitySelectionTest, TickedConditionsKeepTheirIds)
{
    serverSql(QStringLiteral(
        "INSERT INTO TBLCONDITIONS (cndid, cnddescription, cndudb, cndBackOffice, "
        "cndConditionActive, cndQualityActive, cndActive, cndAdditionalDescription, cndVervallen) "
        "VALUES (11, 'A-KWALITEIT PLUS', 11, 11, 0, 1, 1, 'PLUS', 0)"));
    const auto [confirmed, list] = pick(QString(), [](TfrmQualitySelection &w) {
        const int plus = w.clQuality->indexOfText(QStringLiteral("A-KWALITEIT PLUS"));
        ASSERT_GE(plus, 0);
        w.clQuality->setChecked(plus, true);
        QTest::keyClick(&w, Qt::Key_F2);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(list, ";11;");
}

// One column per active basket; a title ticks just its basket's active conditions and stays
// green for 250 ms, a second title within that time takes the green at once.
TEST_F(QualitySelectionTest, BasketTitlesTickTheirConditions)
{
    serverSql(QStringLiteral("UPDATE TBLCONDITIONS SET cndQualityActive = 0 WHERE cndid = 6"));
    const auto [confirmed, list] = pick(QStringLiteral(";8;"), [](TfrmQualitySelection &w) {
        QStringList names;
        for (Panel *title : w.BasketTitles)
            names << title->caption();
        EXPECT_EQ(names, (QStringList{"STANDAARD", "EXPORT", "BIOLOGISCH"}));
        Panel *standard = basket(w, QStringLiteral("STANDAARD"));
        Panel *exportBasket = basket(w, QStringLiteral("EXPORT"));
        ASSERT_TRUE(standard && exportBasket);
        const QColor yellow = Palette::color(Palette::FocusYellow);
        const QColor green = Palette::color(Palette::BasketGreen);

        QTest::mouseClick(exportBasket, Qt::LeftButton);
        QTest::mouseClick(standard, Qt::LeftButton);
        EXPECT_EQ(exportBasket->color(), yellow);
        EXPECT_EQ(standard->color(), green);
        EXPECT_EQ(w.ClickedTitle, standard);
        EXPECT_EQ(ticked(w), (QList<qint64>{1, 3})); // 6 is not active, 8 went
        EXPECT_TRUE(QTest::qWaitFor([&] { return standard->color() == yellow; }, 2000));
        QTest::keyClick(&w, Qt::Key_F2);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(list, ";1;3;");
}

TEST_F(QualitySelectionTest, WithoutActiveBasketsTheStripStaysEmpty)
{
    serverSql(QStringLiteral("UPDATE TBLBASKETS SET AKTIEF = 0"));
    pick(QString(), [](TfrmQualitySelection &w) {
        EXPECT_TRUE(w.BasketTitles.isEmpty());
        EXPECT_EQ(w.clQuality->count(), 10);
        QTest::keyClick(&w, Qt::Key_F12);
    });
}

} // namespace
