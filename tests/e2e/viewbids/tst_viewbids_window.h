#pragma once

#include "tst_viewbids_fixture.h"

#include "data/unBids.h"
#include "data/unSession.h"
#include "data/unUser.h"

// The bids clients with the first one as the program's data module: dmXBQClient, dmBids and the
// session's logged-in user, the demo buyer.
class ViewBidsTest : public BidsClientsTest
{
protected:
    void SetUp() override
    {
        BidsClientsTest::SetUp();
        if (HasFatalFailure())
            return;
        dmXBQClient = m_first.module.get();
        m_dmBids = std::make_unique<TdmBids>(*m_first.module);
        dmBids = m_dmBids.get();
        auto user = std::make_unique<TUser>();
        user->SetUserID(kBuyer);
        user->SetLoginUserID(kBuyer);
        user->SetUserLevel(1);
        user->SetUserName(QStringLiteral("BLOEMBOLLENHANDEL DE VRIES"));
        dmXBQClient->Session().SetLoggedInUser(std::move(user));
    }

    void TearDown() override
    {
        dmBids = nullptr;
        m_dmBids.reset();
        dmXBQClient = nullptr;
        BidsClientsTest::TearDown();
    }

    std::unique_ptr<TdmBids> m_dmBids;
};
