#pragma once

#include <QString>
#include <QStringList>

// The favourite cultivars of the cultivar picker: "CultivarFilter.ini" beside the executable,
// section "Filters", one key per cultivar id with the value 1.
namespace CultivarFavourites {

inline const QString Section = QStringLiteral("Filters");

QString filePath();

// The cultivar id that a key names: decimal digits only, from 1 to 2147483647; 0 for any other key
// (blanks, signs, hexadecimal and the like name none, so nothing else reaches the server).
int cultivarIdOfKey(const QString &key);

// The list the server's cultivar procedure takes, "(12, 7, 31)": the ids that the keys name, in
// the keys' order; empty when they name none.
QString idList(const QStringList &keys);

} // namespace CultivarFavourites
