#pragma once

#include <QtGlobal>

#include <memory>

class TdmBids;
class TdmTransactions;
class TdmXBQClient;
class TfrmMain;

namespace Sys {
class PasswordStore;
}

// One run of the program: titles the application and creates its modules in the program's
// order, each assigned to its global as it is created: the data module, the main window (whose
// creation runs the whole start, login included) and the two small data modules. Frees them in
// reverse order.
class TProgram
{
public:
    struct Options
    {
        // Where saved passwords go; the desktop's password store when none is given.
        std::unique_ptr<Sys::PasswordStore> passwordStore;
        // The server's port; 0 keeps the socket's own (9000).
        quint16 port = 0;
    };

    TProgram();
    explicit TProgram(Options options);
    ~TProgram();

    TdmXBQClient &DataModule() const { return *m_dataModule; }
    TfrmMain &MainForm() const { return *m_mainForm; }

    // Shows the main window and runs the event loop until it closes or the application is told to
    // terminate; when that was told during the start, returns at once without showing anything.
    int Run();

private:
    std::unique_ptr<TdmXBQClient> m_dataModule;
    std::unique_ptr<TfrmMain> m_mainForm;
    std::unique_ptr<TdmTransactions> m_transactions;
    std::unique_ptr<TdmBids> m_bids;
};
