/*
 * Builds one run's modules and ties them to the program's globals. The data module gets the given
 * password store or its own default, and a port other than 0. It also gets a one-shot warning for
 * a password it could not store. The main window comes next, then the transactions and bids
 * modules, each holding a reference to the data module, which is why the destructor frees them
 * first.
 */
#include "app/unProgram.h"

#include "app/unMain.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/unBids.h"
#include "data/unTransactions.h"
#include "data/unclientdatamodule.h"
#include "platform/net/clientsocket.h"
#include "platform/sys/passwordstore.h"
#include "platform/ui/applicationrun.h"

#include <QApplication>

TProgram::TProgram()
    : TProgram(Options{})
{}

TProgram::TProgram(Options options)
{
    QApplication::setApplicationName(QStringLiteral("ZELMAR BLOEMBOLLENVEILING - BRINTAL"));
    m_dataModule = options.passwordStore
                       ? std::make_unique<TdmXBQClient>(std::move(options.passwordStore))
                       : std::make_unique<TdmXBQClient>();
    dmXBQClient = m_dataModule.get();
    m_dataModule->SetShowProgress(&ShowProgress);
    // Said once per run; the program goes on without the saved password.
    QObject::connect(
        m_dataModule.get(), &TdmXBQClient::passwordNotStored, m_dataModule.get(),
        [] {
            ShowWarningMessage(QStringLiteral("Het wachtwoord kon niet worden bewaard: deze "
                                              "computer heeft geen wachtwoordkluis die het "
                                              "aanneemt.\r\nDe Brintal werkt gewoon verder; vul "
                                              "bij een volgende start het wachtwoord zelf in."),
                               false);
        },
        Qt::SingleShotConnection);
    if (options.port != 0)
        m_dataModule->AstaClientSocket1().setPort(options.port);
    // Assigned before its creation runs, so that the start (the login dialog) finds it.
    m_mainForm = std::make_unique<TfrmMain>();
    frmMain = m_mainForm.get();
    m_mainForm->FormCreate();
    // Created after the main window's start has run, so that start runs before these two modules
    // or their globals are set.
    m_transactions = std::make_unique<TdmTransactions>(*m_dataModule);
    dmTransactions = m_transactions.get();
    m_bids = std::make_unique<TdmBids>(*m_dataModule);
    dmBids = m_bids.get();
}

TProgram::~TProgram()
{
    // Each module is freed before its global is cleared, in the reverse of the order of creation.
    m_bids.reset();
    dmBids = nullptr;
    m_transactions.reset();
    dmTransactions = nullptr;
    m_mainForm.reset();
    m_dataModule.reset();
}

int TProgram::Run()
{
    if (ApplicationTerminated())
        return 0;
    m_mainForm->showMaximized();
    return RunApplication();
}
