/*
 * Tests the dataset routines on a Db::ClientDataSet fed by a fake server link that answers every
 * open with the same fixed rows. The tests check what each routine gives for null and closed
 * datasets and when it fails. A failure returns false, writes a line to the local log and leaves
 * the dataset's controls enabled. The last test checks FocusQuantumGrid on a shown DataGrid.
 */
#include "data/unDataSetRoutines.h"

#include "data/unLocalLog.h"
#include "platform/db/clientdataset.h"
#include "platform/db/serverlink.h"
#include "platform/sys/appfolder.h"
#include "platform/ui/datagrid.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Answers every open with the same rows, so the routines are tested on a dataset of our own.
class RowsLink : public Db::ServerLink
{
public:
    // The request itself is ignored. The answer is a CBOR map tagged answer that holds the field
    // list and the current rows, and each call is counted so tests can see how often the dataset
    // asked.
    QByteArray request(const QCborMap &) override
    {
        ++requests;
        QCborMap answer;
        answer.insert(QLatin1String("t"), QLatin1String("answer"));
        answer.insert(QLatin1String("fields"), fields);
        answer.insert(QLatin1String("rows"), rows);
        return QCborValue(answer).toCbor();
    }

    // Each field is given as name, type, size and a flag set only for splid; rows must list their
    // values in this order.
    QCborArray fields{QCborArray{"splid", "integer", 0, true},
                      QCborArray{"naam", "string", 20, false},
                      QCborArray{"verzonden", "boolean", 0, false}};
    QCborArray rows;
    int requests = 0;
};

// Builds a row in field order: splid, naam, verzonden.
QCborArray row(qint64 id, const QString &name, bool sent)
{
    return QCborArray{id, name, sent};
}

class DataSetRoutinesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Sys::setApplicationFolder(m_dir.path());
        // Four rows in this order: 123 abc, 12 ROTTING, 7 Abd and 45 with no name. The sent flag
        // alternates false, true.
        m_link.rows = QCborArray{row(123, "abc", false), row(12, "ROTTING", true),
                                 row(7, "Abd", false), row(45, QString(), true)};
        m_dataSet.setLink(&m_link);
        m_dataSet.setSqlText("select * from lots");
    }

    void TearDown() override
    {
        // The routines log their failures, so the log buffer is freed before the folder is unset.
        FreeLocalLog();
        Sys::setApplicationFolder(QString());
    }

    // Everything the local log wrote to its files so far.
    QString logged()
    {
        QString text;
        QDir folder(m_dir.filePath("LOGGING"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    qint64 currentId() { return m_dataSet.fieldByName(u"splid").asInteger(); }

    QTemporaryDir m_dir;
    RowsLink m_link;
    Db::ClientDataSet m_dataSet;
};

} // namespace

// Only an open dataset with at least one row counts. The refresh is the link's second request,
// showing it fetched the data again.
TEST_F(DataSetRoutinesTest, DataSetActiveNeedsAnOpenDataSetWithRows)
{
    EXPECT_FALSE(DataSetActive(nullptr));
    EXPECT_FALSE(DataSetActive(&m_dataSet)); // closed
    m_link.rows = {};
    m_dataSet.open();
    EXPECT_FALSE(DataSetActive(&m_dataSet)); // open and empty
    m_link.rows = QCborArray{row(1, "a", true)};
    ASSERT_TRUE(RefreshDataSet(&m_dataSet));
    EXPECT_TRUE(DataSetActive(&m_dataSet));
    EXPECT_EQ(m_link.requests, 2);
}

TEST_F(DataSetRoutinesTest, LocateKeyMatchesTextsByPrefixAndNumbersExactly)
{
    m_dataSet.open();
    // Cases run in order, and each search starts where the last one left the cursor, so a failed
    // search is checked against the row found before it.
    const struct
    {
        const char *field;
        QVariant value;
        bool found;
        qint64 id;
    } cases[] = {
        {"naam", "AB", true, 123}, // a text value matches the beginning, any case
        {"NAAM", "abd", true, 7},  // field names in any case too
        {"naam", "rot", true, 12},
        {"naam", "xyz", false, 12}, // not found: stays where it was
        {"splid", 12, true, 12},    // 12 never finds 123
        {"splid", 1, false, 12},
        {"splid", QString("7"), true, 7},
        {"splid", QString("7a"), false, 7},
        {"verzonden", true, true, 12},
        {"verzonden", false, true, 123},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LocateKey(&m_dataSet, c.field, c.value), c.found) << c.field;
        EXPECT_EQ(currentId(), c.id) << c.field << " " << c.value.toString().toStdString();
    }
}

// A row that already matches is kept even when an earlier row would match too. Row 3, with no
// name, does not match, so the search finds 123, the first name starting with ab.
TEST_F(DataSetRoutinesTest, LocateKeyKeepsTheCurrentRowWhenItAlreadyHoldsTheValue)
{
    m_dataSet.open();
    m_dataSet.setRecNo(2); // "Abd", while "abc" comes earlier and also begins with "ab"
    EXPECT_TRUE(LocateKey(&m_dataSet, "naam", "abd"));
    EXPECT_EQ(currentId(), 7);
    m_dataSet.setRecNo(3);
    EXPECT_TRUE(LocateKey(&m_dataSet, "naam", "ab"));
    EXPECT_EQ(currentId(), 123);
}

TEST_F(DataSetRoutinesTest, LocateKeyFailuresAreLoggedAndGiveFalse)
{
    EXPECT_FALSE(LocateKey(&m_dataSet, "naam", "a")); // closed: not even logged
    m_dataSet.open();
    // An unknown field name makes the search fail and leaves a LocateKey line in the log.
    EXPECT_FALSE(LocateKey(&m_dataSet, "bestaatniet", 1));
    EXPECT_TRUE(logged().contains("LocateKey : ")) << logged().toStdString();
    EXPECT_FALSE(LocateKey(nullptr, "naam", "a"));
}

// Enabling applies the filter, here leaving the two sent rows. Passing false switches filtering
// off only when the text differs from the active filter.
TEST_F(DataSetRoutinesTest, SetDataSetFilterLeavesAnActiveEqualFilterAlone)
{
    m_dataSet.open();
    ASSERT_TRUE(SetDataSetFilter(&m_dataSet, "verzonden = true", true));
    EXPECT_EQ(m_dataSet.recordCount(), 2);
    // The same text with enable False changes nothing.
    ASSERT_TRUE(SetDataSetFilter(&m_dataSet, "verzonden = true", false));
    EXPECT_TRUE(m_dataSet.isFiltered());
    EXPECT_EQ(m_dataSet.recordCount(), 2);
    // Another text with enable False switches filtering off.
    ASSERT_TRUE(SetDataSetFilter(&m_dataSet, "splid = 7", false));
    EXPECT_FALSE(m_dataSet.isFiltered());
    EXPECT_EQ(m_dataSet.recordCount(), 4);

    // A broken filter text is logged together with the text itself and leaves the controls
    // enabled.
    EXPECT_FALSE(SetDataSetFilter(&m_dataSet, "(splid = ", true));
    EXPECT_TRUE(logged().contains("DataSetFilter exception : FILTER = (splid =  : "));
    EXPECT_FALSE(m_dataSet.controlsDisabled());
    EXPECT_FALSE(SetDataSetFilter(nullptr, "x", true));
}

TEST_F(DataSetRoutinesTest, RefreshDataSetFailureIsLoggedAndEnablesControls)
{
    EXPECT_TRUE(RefreshDataSet(&m_dataSet)); // a closed dataset is opened
    EXPECT_TRUE(m_dataSet.isActive());
    // A dataset with no link cannot open, so the refresh fails, is logged, and leaves the controls
    // enabled.
    Db::ClientDataSet withoutServer;
    withoutServer.setSqlText("select 1");
    EXPECT_FALSE(RefreshDataSet(&withoutServer));
    EXPECT_FALSE(withoutServer.controlsDisabled());
    EXPECT_TRUE(logged().contains("RefreshDataSet : "));
}

TEST_F(DataSetRoutinesTest, FocusQuantumGridFocusesMovesToTheFirstRowAndSelects)
{
    // Three rows let the move to the first row show, starting from row 2 with the focus elsewhere
    // and nothing selected.
    QStandardItemModel model(3, 1);
    model.setHorizontalHeaderLabels({"naam"});
    for (int r = 0; r < 3; ++r)
        model.setItem(r, 0, new QStandardItem(QString::number(r)));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *grid = new DataGrid(&window);
    layout->addWidget(other);
    layout->addWidget(grid);
    GridColumn column;
    column.fieldName = "naam";
    grid->addColumn(column);
    grid->setModel(&model);
    window.show();
    window.activateWindow();
    // Focus moves only inside an active window, so the test waits for it first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    grid->setFocusedDisplayRow(2);
    grid->view()->clearSelection();

    // With both flags set, the grid's view takes the focus, the first row becomes current, and it
    // is selected.
    FocusQuantumGrid(grid, grid, true, true);
    EXPECT_TRUE(grid->view()->hasFocus());
    EXPECT_EQ(grid->focusedSourceRow(), 0);
    EXPECT_TRUE(grid->view()->selectionModel()->isSelected(grid->view()->currentIndex()));

    FocusQuantumGrid(nullptr, nullptr, true, true); // none: nothing
    grid->setEnabled(false);
    other->setFocus();
    FocusQuantumGrid(grid, nullptr, false, false); // a disabled grid cannot take the focus
    EXPECT_TRUE(other->hasFocus());
}
