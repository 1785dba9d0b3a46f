/*
 * Provides the fixture for grid tests: an eight-lot catalogue, a QStandardItemModel that holds it
 * as a dataset's model would, and the column declarations a window would make. GridLotWindow ties
 * them together. It creates the model, adds the columns to a DataGrid and only then sets the
 * model, shows the footer and sizes the grid to its window. Tests read results back through col()
 * and columnTexts(), which go through the grid's columns and display rows rather than the model's.
 */
#pragma once

#include "platform/ui/datagrid.h"

#include <QDate>
#include <QStandardItemModel>
#include <QWidget>

#include <memory>

// A small catalogue of lots as a dataset's item model shows it: one column per field, the field
// name as header text, the raw value under Qt::EditRole.
struct GridLot
{
    int splid;
    const char *cultivar;
    const char *sex;
    const char *size;
    int boxes;
    double price;
    const char *grower;
    bool blind;
    QDate sellDate;
    int rest;
};

// The list is built once on first call and shared by every caller. Cultivars, groups, growers and
// sale dates repeat so that grouping has something to gather, and the boxes add up to 205 over the
// eight lots.
inline const QList<GridLot> &gridLots()
{
    static const QList<GridLot> lots = {
        {101, "APELDOORN", "TULP", "12/+", 10, 0.0, "JANSEN", false, QDate(2021, 6, 14), 0},
        {102, "APELDOORN", "TULP", "11/12", 4, 12.5, "JANSEN", false, QDate(2021, 6, 14), 3},
        {103, "CARLTON", "NARCIS", "14/16", 25, 0.0, "DE VRIES", true, QDate(2021, 6, 14), 0},
        {104, "PINK IMPRESSION", "TULP", "12/+", 9, 8.25, "BAKKER", false, QDate(2021, 6, 15), 0},
        {105, "TETE A TETE", "NARCIS", "10/12", 100, 0.0, "DE VRIES", false, QDate(2021, 6, 15), 7},
        {106, "BLUE JACKET", "HYACINT", "16/17", 2, 30.0, "SMIT", false, QDate(2021, 6, 15), 0},
        {107, "CARLTON", "NARCIS", "12/14", 40, 0.0, "BAKKER", false, QDate(2021, 6, 14), 0},
        {108, "STRONG GOLD", "TULP", "11/12", 15, 0.0, "SMIT", true, QDate(2021, 6, 16), 0},
    };
    return lots;
}

inline std::unique_ptr<QStandardItemModel> makeLotModel(const QList<GridLot> &lots = gridLots())
{
    // Ten columns, one per GridLot field in declaration order; the header labels below must keep
    // that order because each row's values are written by position.
    auto model = std::make_unique<QStandardItemModel>(int(lots.size()), 10);
    model->setHorizontalHeaderLabels({"splid", "cultivarname", "sexname", "sizename", "splboxes",
                                      "splsaleprice", "Kweker", "splBlind", "splselldate",
                                      "splRest"});
    for (int r = 0; r < lots.size(); ++r) {
        const GridLot &l = lots.at(r);
        // The sale date is stored as a QDateTime at midnight rather than as a QDate; the other
        // fields keep their raw types.
        const QVariantList values = {l.splid,
                                     QString::fromLatin1(l.cultivar),
                                     QString::fromLatin1(l.sex),
                                     QString::fromLatin1(l.size),
                                     l.boxes,
                                     l.price,
                                     QString::fromLatin1(l.grower),
                                     l.blind,
                                     QDateTime(l.sellDate, QTime(0, 0)),
                                     l.rest};
        for (int c = 0; c < values.size(); ++c)
            model->setData(model->index(r, c), values.at(c), Qt::EditRole);
    }
    return model;
}

// The catalogue's columns (a part of them), as a window declares them.
inline void addLotColumns(DataGrid &grid)
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The model's splBlind field gets no column, so the grid declares nine columns over ten model
    // columns.
    GridColumn c;
    // Each column starts from a default GridColumn, so alignment, summary or groupable never carry
    // over from the column before.
    c = {};
    c.caption = "PARTIJ";
    c.fieldName = "splid";
    c.width = 60;
    c.summary = {GridSummary::Kind::Count, "0"};
    grid.addColumn(c);
    c = {};
    c.caption = "CULTIVAR";
    c.fieldName = "CULTIVARNAME"; // any case finds the field
    c.width = 140;
    grid.addColumn(c);
    c = {};
    c.caption = "GROEP";
    c.fieldName = "sexname";
    c.width = 90;
    grid.addColumn(c);
    c = {};
    c.caption = "MAAT";
    c.fieldName = "sizename";
    c.width = 70;
    grid.addColumn(c);
    c = {};
    c.caption = "AANTAL";
    c.fieldName = "splboxes";
    c.width = 70;
    c.alignment = right;
    c.summary = {GridSummary::Kind::Sum, "0"};
    grid.addColumn(c);
    c = {};
    c.caption = "PRIJS";
    c.fieldName = "splsaleprice";
    c.width = 70;
    c.alignment = right;
    c.groupable = false;
    grid.addColumn(c);
    c = {};
    c.caption = "KWEKER";
    c.fieldName = "Kweker";
    c.width = 110;
    grid.addColumn(c);
    c = {};
    c.caption = "DATUM";
    c.fieldName = "splselldate";
    c.kind = GridColumn::DisplayKind::Date;
    c.width = 90;
    grid.addColumn(c);
    c = {};
    c.caption = "REST";
    c.fieldName = "splRest";
    c.width = 50;
    c.alignment = right;
    grid.addColumn(c);
}

// A window holding one grid over the lots.
struct GridLotWindow
{
    // Members are built in declaration order, so the model exists before the grid, and destroyed
    // in reverse, so the window deletes its child grid before the model goes.
    std::unique_ptr<QStandardItemModel> model = makeLotModel();
    QWidget window;
    DataGrid *grid = new DataGrid(&window);

    GridLotWindow()
    {
        addLotColumns(*grid);
        // Columns are declared before the model is set. The nine widths add up to 750 px, which
        // fits inside the 900 px window the grid is sized to.
        grid->setModel(model.get());
        grid->setFooterVisible(true);
        window.resize(900, 400);
        grid->resize(window.size());
    }
    // Returns whatever columnByField gives for the name, so the result is a grid column index, not
    // a model column.
    int col(const char *name) const { return grid->columnByField(QString::fromLatin1(name)); }
    QStringList columnTexts(int column) const
    {
        QStringList texts;
        // The loop is bounded by the grid's display row count, not the model's, so the texts
        // follow the rows and order the grid shows.
        for (int r = 0; r < grid->displayRowCount(); ++r)
            texts.append(grid->cellText(r, column));
        return texts;
    }
};
