#pragma once

#include <QString>
#include <QUrl>

// The location of a newer client as the server gives it, made safe to fetch or hand to the shell:
// only an absolute https URL with a host, or an http URL whose host is this machine (loopback).
// Anything else gives an empty (invalid) URL.
QUrl AllowedDownloadLocation(const QString &Location);
