#include "app/application.h"
#include "app/startwindow.h"
#include "common/formstyle.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/net/clientsocket.h"
#include "platform/net/paramlist.h"

#include <QApplication>
#include <QTimer>

#include <memory>

namespace {

// "user=..." and "pass=..." anywhere on the command line, in any case.
QString commandLineValue(const QStringList &arguments, const QString &what)
{
    for (const QString &a : arguments) {
        const int eq = a.indexOf(QLatin1Char('='));
        if (eq > 0 && a.left(eq).contains(what, Qt::CaseInsensitive))
            return a.mid(eq + 1);
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZELMAR BLOEMBOLLENVEILING - BRINTAL"));

    auto dataModule = std::make_unique<TdmXBQClient>();
    dmXBQClient = dataModule.get();
    dataModule->SetClientMode(1);
    dataModule->SetShowProgress(&ShowProgress);

    const QStringList arguments = QApplication::arguments();
    const QString userName = commandLineValue(arguments, QStringLiteral("user"));
    const QString password = commandLineValue(arguments, QStringLiteral("pass"));

    std::unique_ptr<StartWindow> window;
    QTimer statusTimer;
    dataModule->SetOnLoginResult(
        [&](QObject *, bool verified, const Net::ParamList &params, int loginResult, int) {
            if (!verified) {
                ShowWarningMessage(QStringLiteral("AANMELDEN MISLUKT (CODE %1)").arg(loginResult),
                                   false);
                QApplication::exit(1);
                return;
            }
            const int loginUserID = int(params.paramByName(u"UserID").asInteger());
            QTimer::singleShot(0, [&, loginUserID] {
                try {
                    Db::ClientDataSet &lots = dataModule->tblSupplyFilteredKoper();
                    lots.setSqlText(TdmXBQClient::SupplyQuery(loginUserID));
                    lots.setProviderFilter(QStringLiteral("splselldate>=") +
                                           Rtl::formatDate(dataModule->CatalogDate()));
                    dataModule->SetSupplyLoginUserID(loginUserID);
                    lots.open();
                } catch (const std::exception &e) {
                    ShowWarningMessage(QString::fromUtf8(e.what()), false);
                }
                window = std::make_unique<StartWindow>(dataModule.get(), userName);
                QObject::connect(&statusTimer, &QTimer::timeout, window.get(),
                                 &StartWindow::updateStatus);
                statusTimer.start(1000);
                MaximizeForm(window.get());
                window->show();
            });
        });
    dataModule->SetOnConnectStatusChange([&](QObject *, bool active, const QString &) {
        if (!active && !window) {
            ShowWarningMessage(QStringLiteral("AANMELDEN OP ") + ServerAddress +
                                   QStringLiteral(" MISLUKT!"),
                               false);
            QApplication::exit(1);
        }
    });

    Net::ClientSocket &socket = dataModule->AstaClientSocket1();
    socket.setHost(ServerAddress);
    socket.setUserName(userName);
    socket.setPassword(password);
    socket.open();

    const int result = app.exec();
    window.reset();
    return result;
}
