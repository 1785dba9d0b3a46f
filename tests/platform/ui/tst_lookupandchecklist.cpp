/*
 * Tests two list widgets. A LookupComboBox maps a key to the text of a row from a ClientDataSet,
 * and a CheckList sorts its check items by text and lays them out in columns. The lookup tests
 * feed the dataset through FakeLink's handler, which answers every request with the same table of
 * sexid and sexdescription rows.
 */
#include "platform/db/clientdataset.h"
#include "platform/db/fakelink.h"
#include "platform/ui/checklist.h"
#include "platform/ui/lookupcombobox.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the link's answer for a two-column table, an integer sexid and a 20-wide string
// sexdescription, with one data row per pair in the order given.
QCborMap sexAnswer(const QList<std::pair<int, const char *>> &rows)
{
    QCborArray data;
    for (const auto &[id, text] : rows)
        data.append(QCborArray{id, QString::fromLatin1(text)});
    return datasetAnswer({QCborArray{"sexid", "integer", 0, true},
                          QCborArray{"sexdescription", "string", 20, false}},
                         data);
}

// The key is the box's own: it stays while the list lacks it and shows its text once the row is
// there; the dataset's current row never moves.
TEST(LookupComboBox, HoldsItsKeyWhateverTheListHolds)
{
    FakeLink link;
    link.handler = [](const QCborMap &) {
        return sexAnswer({{1, "TULP"}, {3, "NARCIS"}, {5, "HYACINT"}});
    };
    Db::ClientDataSet sexes;
    sexes.setLink(&link);
    sexes.setProviderName(QStringLiteral("dmXBQ.apSex"));

    LookupComboBox box;
    // The key field is given as SEXID while the field is named sexid, so the lookup matches field
    // names without regard to case.
    box.setListSource(&sexes, QStringLiteral("SEXID"), QStringLiteral("sexdescription"));
    QSignalSpy changed(&box, &LookupComboBox::keyValueChanged);
    EXPECT_FALSE(box.hasKey());
    box.setKeyValue(QStringLiteral("3")); // a key as text finds the number
    EXPECT_EQ(box.currentText(), "");     // the list is closed
    EXPECT_EQ(box.keyValue().toInt(), 3);

    // Opening fills the list, and the key set while the list was closed now resolves to its row's
    // text.
    sexes.open();
    // The dataset's cursor is moved to row 2 on purpose; the check below shows the box reads its
    // text without moving it.
    sexes.setRecNo(2);
    EXPECT_EQ(box.currentText(), "NARCIS");
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(sexes.recNo(), 2);

    box.setKeyValue(3); // the same key
    box.setKeyValue(7); // not in the list
    EXPECT_EQ(box.currentText(), "");
    EXPECT_EQ(box.keyValue().toInt(), 7);
    box.setKeyValue({});
    EXPECT_FALSE(box.hasKey());
    // Three emissions: from no key to 3, from 3 to 7, and from 7 to no key; setting 3 again while
    // 3 is the key emits nothing.
    EXPECT_EQ(changed.count(), 3);

    // Closing the dataset empties the list.
    sexes.close();
    EXPECT_EQ(box.count(), 0);
}

TEST(LookupComboBox, TheUserPicksARowAndTheNullKeyClearsIt)
{
    FakeLink link;
    link.handler = [](const QCborMap &) { return sexAnswer({{1, "TULP"}, {3, "NARCIS"}}); };
    Db::ClientDataSet sexes;
    sexes.setLink(&link);
    sexes.setProviderName(QStringLiteral("dmXBQ.apSex"));
    sexes.open();

    LookupComboBox box;
    box.setListSource(&sexes, QStringLiteral("sexid"), QStringLiteral("sexdescription"));
    box.setNullValueKey(QKeySequence(Qt::Key_Delete));
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // The box starts with no key, so the first Down selects the first row (key 1) and the second
    // moves to key 3.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.keyValue().toInt(), 1);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.keyValue().toInt(), 3);
    EXPECT_EQ(box.currentText(), "NARCIS");
    // Delete was made the null-value key above, so it clears both the key and the shown text.
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_FALSE(box.hasKey());
    EXPECT_EQ(box.currentText(), "");
}

TEST(CheckList, KeepsItsItemsSortedWithTheirIds)
{
    CheckList list;
    list.setColumns(4);
    list.addCheckItem(QStringLiteral("VIRUSVRIJ"), 4);
    // Sorting ignores case and is stable: "a-kwaliteit" and "A-KWALITEIT" compare equal, so the
    // one added first stays first, and each id travels with its text.
    list.addCheckItem(QStringLiteral("a-kwaliteit"), 1, true);
    list.addCheckItem(QStringLiteral("B-KWALITEIT"), 2);
    list.addCheckItem(QStringLiteral("A-KWALITEIT"), 9, true); // equal text: after the first
    list.addCheckItem(QStringLiteral("BIOLOGISCH"), 8, true);

    QStringList texts;
    QList<qint64> ids;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.itemText(i);
        ids << list.itemId(i);
    }
    EXPECT_EQ(texts, (QStringList{"a-kwaliteit", "A-KWALITEIT", "B-KWALITEIT", "BIOLOGISCH",
                                  "VIRUSVRIJ"}));
    EXPECT_EQ(ids, (QList<qint64>{1, 9, 2, 8, 4}));
    // Checked ids come in display order, not in the order the items were added.
    EXPECT_EQ(list.checkedIds(), (QList<qint64>{1, 9, 8}));
    // Lookup by text matches the whole text, case included: the item at 0, equal only when case is
    // ignored, is passed over, and a prefix finds nothing.
    EXPECT_EQ(list.indexOfText(QStringLiteral("A-KWALITEIT")), 1);
    EXPECT_EQ(list.indexOfText(QStringLiteral("A-KWAL")), -1);

    list.setChecked(4, true);
    // uncheckAll clears every check, including the one just set.
    list.uncheckAll();
    EXPECT_TRUE(list.checkedIds().isEmpty());
}

// Four columns of equal width, filled top to bottom before the next column starts.
TEST(CheckList, FillsItsColumnsTopToBottom)
{
    CheckList list;
    list.setColumns(4);
    list.setItemHeight(17);
    // Height for five rows of 17 px inside the frame, so twelve items need more than one column.
    list.resize(400, 5 * 17 + 2 * list.frameWidth());
    for (int i = 0; i < 12; ++i)
        list.addCheckItem(QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0')), i);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QRect first = list.visualItemRect(list.item(0));
    // Counts the items sharing the first item's left edge, each lower than the one before; that
    // run is one column.
    int perColumn = 1;
    while (perColumn < list.count() &&
           list.visualItemRect(list.item(perColumn)).left() == first.left()) {
        EXPECT_GT(list.visualItemRect(list.item(perColumn)).top(),
                  list.visualItemRect(list.item(perColumn - 1)).top());
        ++perColumn;
    }
    ASSERT_GE(perColumn, 2);
    ASSERT_LT(perColumn, list.count());
    // The item after the run must start the second column at the top, one quarter of the viewport
    // width to the right.
    const QRect next = list.visualItemRect(list.item(perColumn));
    EXPECT_EQ(next.top(), first.top());
    EXPECT_EQ(next.left() - first.left(), list.viewport()->width() / 4);
}

} // namespace
