// Times the data grid over 50,000 lot rows: fill, filter on one column, group by one column,
// sort, and the .xls export of what it shows.
#include "platform/ui/datagrid.h"

#if __has_include("platform/ui/xlsexport.h")
#include "platform/ui/xlsexport.h"
#define BRINTAL_HAVE_XLS 1
#endif

#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

namespace {

constexpr int lotCount = 50000;

// Lots as the dataset's model gives them: field names as headers, raw values under EditRole.
class LotModel : public QAbstractTableModel
{
public:
    LotModel()
    {
        const char *cultivars[] = {"APELDOORN",   "CARLTON",     "PINK IMPRESSION", "TETE A TETE",
                                   "BLUE JACKET", "STRONG GOLD", "WHITE DREAM",     "RED PRINCE"};
        const char *sexes[] = {"TULP", "NARCIS", "HYACINT", "KROKUS", "IRIS", "ALLIUM"};
        const char *sizes[] = {"10/11", "11/12", "12/+", "12/14", "14/16", "16/17"};
        const char *growers[] = {"JANSEN", "DE VRIES", "BAKKER", "SMIT",     "VISSER",
                                 "MEIJER", "DE BOER",  "MULDER", "DE GROOT", "BOS"};
        const QDateTime day(QDate(2021, 6, 14), QTime(0, 0));
        m_rows.reserve(lotCount);
        quint32 seed = 12345;
        const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
        for (int i = 0; i < lotCount; ++i) {
            m_rows.append({100000 + i, QString::fromLatin1(cultivars[next() % 8]),
                           QString::fromLatin1(sexes[next() % 6]),
                           QString::fromLatin1(sizes[next() % 6]), int(next() % 200),
                           (next() % 5 == 0) ? double(next() % 4000) / 100 : 0.0,
                           QString::fromLatin1(growers[next() % 10]), day.addDays(next() % 3)});
        }
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 8;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *names[] = {"splid",    "cultivarname", "sexname", "sizename",
                                      "splboxes", "splsaleprice", "Kweker",  "splselldate"};
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 8)
            return {};
        return QString::fromLatin1(names[section]);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const Row &r = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            return r.id;
        case 1:
            return r.cultivar;
        case 2:
            return r.sex;
        case 3:
            return r.size;
        case 4:
            return r.boxes;
        case 5:
            return r.price;
        case 6:
            return r.grower;
        case 7:
            return r.date;
        }
        return {};
    }

private:
    struct Row
    {
        int id;
        QString cultivar, sex, size;
        int boxes;
        double price;
        QString grower;
        QDateTime date;
    };
    QList<Row> m_rows;
};

void report(const char *what, qint64 ms, qint64 goal)
{
    std::printf("%-34s %6lld ms  (goal < %lld ms)%s\n", what, static_cast<long long>(ms),
                static_cast<long long>(goal), ms < goal ? "" : "  OVER");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LotModel model;
    DataGrid grid;
    const struct
    {
        const char *caption, *field;
        int width;
    } columns[] = {{"PARTIJ", "splid", 60},    {"CULTIVAR", "cultivarname", 140},
                   {"GROEP", "sexname", 90},   {"MAAT", "sizename", 70},
                   {"AANTAL", "splboxes", 60}, {"PRIJS", "splsaleprice", 60},
                   {"KWEKER", "Kweker", 110},  {"DATUM", "splselldate", 90}};
    for (const auto &c : columns) {
        GridColumn column;
        column.caption = QString::fromLatin1(c.caption);
        column.fieldName = QString::fromLatin1(c.field);
        column.width = c.width;
        if (column.fieldName == u"splselldate")
            column.kind = GridColumn::DisplayKind::Date;
        if (column.fieldName == u"splboxes")
            column.summary = {GridSummary::Kind::Sum, "0"};
        grid.addColumn(column);
    }
    grid.setColumnDisplayText(grid.columnByField("splsaleprice"), [](int, const QString &text) {
        const double v = text.toDouble();
        return v == 0 ? QString() : QString::asprintf("%5.2f", v);
    });
    grid.setFitToWidth(true);
    grid.setFooterVisible(true);
    grid.resize(1200, 700);
    grid.show();
    QApplication::processEvents();

    QElapsedTimer t;
    t.start();
    grid.setModel(&model);
    grid.view()->viewport()->repaint();
    report("fill 50,000 rows", t.restart(), 100);

    grid.setColumnFilterValues(grid.columnByField("Kweker"), {"JANSEN"});
    grid.view()->viewport()->repaint();
    report("filter on KWEKER", t.restart(), 100);
    std::printf("  rows after filter: %d\n", grid.dataRowCount());
    grid.clearFilter();
    t.restart();

    grid.groupBy(grid.columnByField("sexname"));
    grid.view()->viewport()->repaint();
    report("group by GROEP", t.restart(), 100);
    grid.expandAll();
    grid.view()->viewport()->repaint();
    report("expand all groups", t.restart(), 100);
    grid.clearGrouping();
    t.restart();

    grid.sortBy(grid.columnByField("cultivarname"), Qt::AscendingOrder);
    grid.view()->viewport()->repaint();
    report("sort on CULTIVAR (text)", t.restart(), 100);
    grid.sortBy(grid.columnByField("splboxes"), Qt::DescendingOrder);
    grid.view()->viewport()->repaint();
    report("sort on AANTAL (number)", t.restart(), 100);

    const GridSnapshot snap = grid.snapshot();
    report("snapshot of all rows", t.restart(), 1000);
#ifdef BRINTAL_HAVE_XLS
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xls");
    t.restart();
    QString error;
    const bool ok = Xls::exportGrid(snap, file, {}, &error);
    report("export to .xls", t.restart(), 2000);
    if (!ok)
        std::printf("  export failed: %s\n", qPrintable(error));
#else
    std::printf("export to .xls: the .xls writer is not there yet\n");
#endif
    return 0;
}
