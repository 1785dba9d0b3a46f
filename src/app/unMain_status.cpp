#include "app/unMain.h"

// The main window's handlers of the data module's events. The status line, the helpdesk line,
// the buyer-limit warning and the connection watch take these over; until then they show nothing.

void TfrmMain::AstaConnectStatusChange(QObject *, bool, const QString &) {}

void TfrmMain::MatchTimeReceived(QObject *, int, Rtl::DateTime, Rtl::DateTime, int) {}

void TfrmMain::NextMatchTimeChanged(QObject *, Rtl::DateTime, Rtl::DateTime) {}

void TfrmMain::AuctionStateChanged(QObject *, quint8) {}

void TfrmMain::TradePeriodEndReceived(QObject *, int, Rtl::DateTime, Rtl::DateTime, int) {}

void TfrmMain::LimitExceeded(QObject *, bool, double, double) {}

void TfrmMain::HelpdeskTextReceived(QObject *, const QString &) {}
