#pragma once

#include "e2e/start/tst_start_fixture.h"

#include "app/unEindGebruikers.h"
#include "data/unMoxIni.h"
#include "data/unUser.h"
#include "platform/net/paramlist.h"
#include "platform/sys/appfolder.h"
#include "platform/ui/actionlist.h"
#include "platform/ui/datagrid.h"

#include <QLabel>
#include <QLineEdit>

// The end-buyer choice in the started program, against the real appserver. The demo commissionair
// (id 2) has the end buyers 4 to 7 with sub numbers 101 to 104; "commissionair4" (id 9) has only
// end buyer 5, under sub number 201.
class EndBuyerTest : public StartTest
{
protected:
    static constexpr int Commissionair = 2;

    static QString settingsPath()
    {
        return Sys::besideExecutable(Sys::executableNameWithExtension(QStringLiteral(".ini")));
    }

    // A settings file that points at the test's server, with extra lines after it.
    static void writeSettings(const QByteArray &extra)
    {
        QFile ini(settingsPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SERVER]\r\nipaddress=127.0.0.1\r\n" + extra);
    }

    // "eindgebruiker" of section "Koper" as the file holds it now; -9999 when absent.
    static int rememberedEndBuyer()
    {
        TMoxIni ini;
        ini.SetFileName(settingsPath());
        ini.SetSection(QStringLiteral("Koper"));
        return ini.ReadInteger(QStringLiteral("eindgebruiker"));
    }

    void startAs(const char *login)
    {
        const QString name = QString::fromLatin1(login);
        start({QStringLiteral("user=") + name, QStringLiteral("pass=") + name});
        ASSERT_NE(m_program->DataModule().Session().LoggedInUser(), nullptr) << login;
        EXPECT_TRUE(m_shown.messages.isEmpty()) << m_shown.messages.join('|').toStdString();
    }

    TfrmMain &main() { return m_program->MainForm(); }
    TdmXBQClient &dm() { return m_program->DataModule(); }

    void showMain()
    {
        main().setWindowState(Qt::WindowNoState);
        main().resize(1024, 640);
        main().show();
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }

    // Runs trigger on the shown main window; act handles the end-buyer dialog once it is active.
    // Returns what showed modally, message boxes confirmed.
    Shown run(const std::function<void()> &trigger,
              const std::function<void(TfrmEindGebruikers &)> &act)
    {
        Shown shown;
        ModalWatcher watcher([&](QWidget *window) {
            shown.windows << QString::fromLatin1(window->metaObject()->className());
            if (auto *box = qobject_cast<TfrmWarningMessage *>(window)) {
                shown.messages << box->memWarning->toPlainText().trimmed();
                box->acOKExecute();
            } else if (auto *dialog = qobject_cast<TfrmEindGebruikers *>(window)) {
                dialog->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                act(*dialog);
            }
        });
        trigger();
        return shown;
    }

    // F8 on the main window, then act in the dialog.
    Shown pressF8(const std::function<void(TfrmEindGebruikers &)> &act)
    {
        return run([&] { QTest::keyClick(&main(), Qt::Key_F8); }, act);
    }

    // Types text into the dialog's name or sub-number field and presses Enter there, which
    // confirms a single match.
    static std::function<void(TfrmEindGebruikers &)> enterIn(bool subNumber, const char *text)
    {
        return [subNumber, text](TfrmEindGebruikers &dialog) {
            QLineEdit *edit = subNumber ? dialog.edSubNr : dialog.edName;
            edit->setFocus();
            QTest::keyClicks(edit, QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        };
    }

    static void cancel(TfrmEindGebruikers &dialog) { QTest::keyClick(&dialog, Qt::Key_F12); }

    QString expectedUserLine(const char *endBuyer) const
    {
        return QStringLiteral("GEBRUIKER : CHJ COMMISSIEHANDEL JANSEN - COMMISSIONAIR, "
                              "GESELECTEERDE EINDKOPER = ") +
               QString::fromLatin1(endBuyer);
    }

    // Every row of the dataset has field = id.
    static void expectAllRowsOf(Db::ClientDataSet &ds, const char16_t *field, int id)
    {
        ASSERT_TRUE(ds.isActive()) << ds.objectName().toStdString();
        for (ds.first(); !ds.eof(); ds.next())
            EXPECT_EQ(ds.fieldByName(field).asInteger(), id) << ds.objectName().toStdString();
    }

    // The demands and transactions are those of userID, the bids those of the commissionair.
    void expectDataOf(int userID)
    {
        Db::ClientDataSet &demands = dm().tblSupplyRequestUser();
        EXPECT_EQ(demands.params().paramByName(u"userid").asInteger(), userID);
        EXPECT_EQ(demands.providerFilter(), QStringLiteral("srquserid=%1").arg(userID));
        expectAllRowsOf(demands, u"srquserid", userID);
        Db::ClientDataSet &transactions = dm().tblTransactionsFilteredKoper();
        EXPECT_EQ(transactions.params().paramByName(u"userid").asInteger(), userID);
        EXPECT_EQ(transactions.providerFilter(), QStringLiteral("trabuyerid=%1").arg(userID));
        expectAllRowsOf(transactions, u"trabuyerid", userID);
        Db::ClientDataSet &bids = dm().tblBidsFilteredKoper();
        EXPECT_EQ(bids.params().paramByName(u"userid").asInteger(), Commissionair);
        EXPECT_EQ(bids.providerFilter(), QStringLiteral(" bidcommissionair=2"));
        expectAllRowsOf(bids, u"bidcommissionair", Commissionair);
    }
};
