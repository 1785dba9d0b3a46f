/*
 * Checks ExportGridToXls on a GridSnapshot with one column and one row. Writing into a folder that
 * does not exist returns false and shows the export warning, which names the file in capitals. A
 * successful write returns true, shows no box and leaves a non-empty file. WarningWatch records
 * the text of any warning box and closes it with F2, so a failing call cannot hang the test.
 */
#include "common/unWarningMessage.h"
#include "common/xlsgridexport.h"
#include "support/modalwindow.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

GridSnapshot oneRow()
{
    GridSnapshot g;
    GridSnapshot::Column c;
    c.caption = "PARTIJ";
    g.columns << c;
    GridSnapshot::Row r;
    r.texts << "1001";
    g.rows << r;
    return g;
}

// Remembers the text of a warning box, should one show, and closes it.
class WarningWatch
{
public:
    QString text;
    bool shown() const { return m_box.shown(); }

private:
    const WhenShown<TfrmWarningMessage> m_box{[this](TfrmWarningMessage &box) {
                                                  text = box.memWarning->toPlainText();
                                                  QTest::keyClick(&box, Qt::Key_F2);
                                              },
                                              ModalWatch::MayShow};
};

TEST(XlsGridExport, AFailedExportWarnsAndASuccessfulOneIsSilent)
{
    QTemporaryDir dir;
    {
        WarningWatch watch;
        // The folders geen/map are never created, so the write must fail.
        EXPECT_FALSE(ExportGridToXls(oneRow(), dir.filePath("geen/map/lijst.xls")));
        EXPECT_TRUE(watch.shown());
        EXPECT_TRUE(watch.text.contains("EXPORT NAAR EXCEL MISLUKT!")) << watch.text.toStdString();
        EXPECT_TRUE(watch.text.contains("LIJST.XLS")) << watch.text.toStdString();
    }
    {
        WarningWatch watch;
        const QString file = dir.filePath("lijst.xls");
        EXPECT_TRUE(ExportGridToXls(oneRow(), file, true));
        EXPECT_FALSE(watch.shown()); // a box would have shown inside the call
        EXPECT_GT(QFileInfo(file).size(), 0);
    }
}

} // namespace
