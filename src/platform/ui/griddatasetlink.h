#pragma once

class DataGrid;

namespace Db {
class DataSetModel;
}

// Binds a grid to a dataset's model: the grid shows the model's rows, and the grid's focused data
// row and the dataset's current row follow each other (moving in the grid moves the dataset; a
// dataset that moves or reloads moves the grid's focus). The link lives as long as the grid.
void linkGridToDataSet(DataGrid *grid, Db::DataSetModel *model);
