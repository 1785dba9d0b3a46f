#include "common/xlsgridexport.h"

#include "common/unWarningMessage.h"
#include "platform/ui/xlsexport.h"

bool ExportGridToXls(const GridSnapshot &grid, const QString &fileName, bool nativeTypes)
{
    QString error;
    try {
        Xls::ExportOptions options;
        options.nativeTypes = nativeTypes;
        if (Xls::exportGrid(grid, fileName, options, &error))
            return true;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error.clear();
    }
    ShowWarningMessage(QStringLiteral("Export naar Excel mislukt!\r\n\r\n") + error, false);
    return false;
}
