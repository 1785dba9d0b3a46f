#pragma once

#include <QPixmap>

// The pictures of the window headers and title panels, drawn rather than loaded, so they need no
// files.

// A person: head and shoulders.
QPixmap personIcon(int size);

// A telephone handset.
QPixmap telephoneIcon(int size);

// An auction hammer.
QPixmap hammerIcon(int size);

// A blue circular information sign.
QPixmap informationIcon(int size);

// The auction firm's logo: a tulip and the firm's name, at the given size.
QPixmap auctionLogo(QSize size);
