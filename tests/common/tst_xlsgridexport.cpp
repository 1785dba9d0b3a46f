#include "common/unWarningMessage.h"
#include "common/xlsgridexport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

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

// Remembers the text of any warning box that shows and closes it.
class WarningWatch
{
public:
    WarningWatch()
    {
        QTimer::singleShot(0, [this] { check(); });
    }
    QString text;
    bool shown = false;

private:
    void check()
    {
        auto *box = qobject_cast<TfrmWarningMessage *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = true;
        text = box->memWarning->toPlainText();
        QTest::keyClick(box, Qt::Key_F2);
    }
};

TEST(XlsGridExport, AFailedExportWarnsAndASuccessfulOneIsSilent)
{
    QTemporaryDir dir;
    {
        WarningWatch watch;
        EXPECT_FALSE(ExportGridToXls(oneRow(), dir.filePath("geen/map/lijst.xls")));
        EXPECT_TRUE(watch.shown);
        EXPECT_TRUE(watch.text.contains("EXPORT NAAR EXCEL MISLUKT!")) << watch.text.toStdString();
        EXPECT_TRUE(watch.text.contains("LIJST.XLS")) << watch.text.toStdString();
    }
    {
        WarningWatch watch;
        const QString file = dir.filePath("lijst.xls");
        EXPECT_TRUE(ExportGridToXls(oneRow(), file, true));
        QTest::qWait(20); // a box, if any, would show now
        EXPECT_FALSE(watch.shown);
        EXPECT_GT(QFileInfo(file).size(), 0);
    }
}

} // namespace
