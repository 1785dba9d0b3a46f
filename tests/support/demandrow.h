#pragma once

namespace Db {
class ClientDataSet;
}

// Appends a minimal demand of `owner` to an open demands dataset and applies it to the server.
void applyNewDemand(Db::ClientDataSet &demands, int owner);
