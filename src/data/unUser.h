#pragma once

#include <QString>

// A user of the auction system as the client knows it. The main window owns two: the user who
// logged in and the end buyer a commissionair works for. A new user has every number 0 and every
// text empty; the setters store what they are given without any check.
class TUser
{
public:
    int UserLevel() const { return m_userLevel; } // 0 subscriber, 1 buyer, 2 commissionair
    QString UserName() const { return m_userName; }
    QString UserInitials() const { return m_userInitials; }
    quint8 UserType() const { return m_userType; }    // the user kind, UserKind
    int UserID() const { return m_userID; }           // the id the windows send for this user
    int LoginUserID() const { return m_loginUserID; } // the id received at login

    void SetUserLevel(int value) { m_userLevel = value; }
    void SetUserName(const QString &value) { m_userName = value; }
    void SetUserInitials(const QString &value) { m_userInitials = value; }
    void SetUserType(quint8 value) { m_userType = value; }
    void SetUserID(int value) { m_userID = value; }
    void SetLoginUserID(int value) { m_loginUserID = value; }

private:
    int m_userLevel = 0;
    QString m_userName;
    QString m_userInitials;
    quint8 m_userType = 0;
    int m_userID = 0;
    int m_loginUserID = 0;
};
