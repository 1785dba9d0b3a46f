/*
 * Sets the grid's model and keeps the grid's focused data row and the dataset's current row in
 * step in both directions. Each direction acts only when the rows differ, so one change cannot
 * bounce back and forth. The grid is brought to the current row once at the end, when the link is
 * made.
 */
#include "platform/ui/griddatasetlink.h"

#include "platform/db/datasetmodel.h"
#include "platform/ui/datagrid.h"

void linkGridToDataSet(DataGrid *grid, Db::DataSetModel *model)
{
    grid->setModel(model);
    const auto followDataSet = [grid, model] {
        const int row = model->currentRow();
        // A negative current row means the dataset has none, so the grid's focus is left alone.
        if (row >= 0 && grid->focusedSourceRow() != row)
            grid->setFocusedSourceRow(row);
    };
    QObject::connect(grid, &DataGrid::focusedRowChanged, model,
                     [grid, model](const GridRowRef &, const GridRowRef &current) {
                         // Checking the model stops the link from acting after the grid has been
                         // given another model. Only data rows move the dataset.
                         if (grid->model() == model && current.isData() &&
                             current.sourceRow != model->currentRow())
                             model->setCurrentRow(current.sourceRow);
                     });
    // With the grid as the context object, Qt drops the connection when either the grid or the
    // model is destroyed.
    QObject::connect(model, &Db::DataSetModel::currentRowChanged, grid, followDataSet);
    // Row numbers mean nothing after the grid laid out new rows: the dataset says which is current.
    QObject::connect(grid, &DataGrid::rowsRebuilt, model, [grid, model, followDataSet] {
        if (grid->model() == model)
            followDataSet();
    });
    // The initial sync puts the focus on the dataset's current row straight away.
    followDataSet();
}
