/*
 * Checks, case by case, which texts AllowedDownloadLocation turns into a valid QUrl. Only absolute
 * https URLs with a host are accepted, in any letter case, plus plain http to a loopback host
 * given by name, IPv4 or IPv6. Other http hosts, other schemes, UNC and drive paths, bare names, a
 * host-less https URL and the empty text all give an invalid URL.
 */
#include "app/downloadlocation.h"

#include <gtest/gtest.h>

TEST(DownloadLocation, OnlyAbsoluteHttpsOrLoopbackHttp)
{
    struct Case
    {
        const char *location;
        bool allowed;
    };
    const Case cases[] = {
        {"https://www.zelmar.nl/brintal/BrintalSetup.exe", true},
        {"HTTPS://www.zelmar.nl/nieuws", true},
        {"http://127.0.0.1:8080/BrintalSetup.exe", true},
        {"http://localhost/BrintalSetup.exe", true},
        {"http://[::1]:81/x.exe", true},
        {"http://www.zelmar.nl/BrintalSetup.exe", false},
        {"http://10.0.0.1/BrintalSetup.exe", false},
        {"ftp://www.zelmar.nl/BrintalSetup.exe", false},
        {"file:///tmp/BrintalSetup.exe", false},
        {"\\\\server\\share\\BrintalSetup.exe", false},
        {"C:\\Program Files\\BrintalSetup.exe", false},
        {"BrintalSetup.exe", false},
        {"/usr/bin/xterm", false},
        {"https:///nohost.exe", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case &c : cases) {
        const QUrl url = AllowedDownloadLocation(QString::fromLatin1(c.location));
        // An invalid QUrl is the refusal; the location is printed with a failure so the failing
        // case is named.
        EXPECT_EQ(url.isValid(), c.allowed) << c.location;
    }
}
