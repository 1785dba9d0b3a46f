/*
 * Builds the photo overview as a row of Photos equal columns, each a caption bar with its "Groot
 * beeld" button above an ImageView. It keeps the three parts of photo n at index n-1 of pnlFoto,
 * btnGrootBeeld and Image. ShowSupplyPhotoOverview opens the window modally, loads photos 1 to
 * Photos through LoadSupplyPhoto while a progress window counts up, and closes the progress
 * afterwards.
 */
#include "bidding/unSupplyPhotoOverview.h"

#include "bidding/unPhotoFullScreen.h"
#include "common/chrome.h"
#include "common/openwindow.h"
#include "common/unProgress.h"
#include "data/unclientdatamodule.h"
#include "platform/ui/imageview.h"
#include "platform/ui/panel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int CaptionHeight = 26; // pixels of a photo's caption bar
// Sets the number of columns, the loop bounds and the progress total; the arrays index up to 3, so
// it may not exceed 3.
constexpr int Photos = 3;

} // namespace

TfrmSupplyPhotoOverview::TfrmSupplyPhotoOverview(QWidget *parent)
    : ViewerFrame(parent, Chrome::FixedWindowFlags)
{
    buildControls();
    addCloseCommand();
}

void TfrmSupplyPhotoOverview::buildControls()
{
    QVBoxLayout *column = buildFrame(this, kSize, QString());
    auto *photos = new QHBoxLayout;
    photos->setContentsMargins(4, 4, 4, 4);
    photos->setSpacing(4);
    for (int n = 1; n <= Photos; ++n)
        photos->addWidget(photoArea(n), 1);
    column->addLayout(photos, 1);
}

QWidget *TfrmSupplyPhotoOverview::photoArea(int Number)
{
    auto *area = new QWidget(this);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel *caption = new Panel(area);
    caption->setFixedHeight(CaptionHeight);
    caption->setColor(Palette::color(Palette::PhotoCaption));
    caption->setCaption(QStringLiteral("FOTO %1").arg(Number));
    caption->setCaptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setFont(Palette::arial(Palette::FieldPixels, true));
    caption->setPadding(6);
    auto *row = new QHBoxLayout(caption);
    row->setContentsMargins(0, 0, 2, 0);
    row->addStretch(1);
    auto *large = new QPushButton(QStringLiteral("Groot beeld"), caption);
    large->setFocusPolicy(Qt::TabFocus); // no key of its own: Tab and Space reach it
    // Number is captured by value, so each button opens its own photo.
    connect(large, &QPushButton::clicked, this, [this, Number] { btnGrootBeeldClick(Number); });
    row->addWidget(large);
    column->addWidget(caption);
    auto *image = new ImageView(area);
    image->setObjectName(QStringLiteral("Image%1").arg(Number));
    image->setBackground(Palette::color(Palette::PhotoBackground));
    column->addWidget(image, 1);
    // Index Number - 1 ties caption "FOTO n", its button and its image together.
    pnlFoto[Number - 1] = caption;
    btnGrootBeeld[Number - 1] = large;
    Image[Number - 1] = image;
    return area;
}

void TfrmSupplyPhotoOverview::SetEditMode(bool Value)
{
    m_editMode = Value;
}

void TfrmSupplyPhotoOverview::btnGrootBeeldClick(int Number)
{
    // Numbers outside 1 to Photos do nothing.
    if (Number >= 1 && Number <= Photos)
        ShowPhotoFullScreen(Image[Number - 1]);
}

bool ShowSupplyPhotoOverview(const QString &Name, int SupplyID, const QString &Title)
{
    const QString progressText = QStringLiteral("FOTO'S WORDEN INGELADEN");
    const bool shown = OpenModal<TfrmSupplyPhotoOverview>(
        Name, OpenAs::Normal, [&](TfrmSupplyPhotoOverview &window) {
            window.SetEditMode(false);
            window.PNLTITLE->setCaption(Title);
            // Progress starts at 0 of Photos and advances after each load, e.g. 0, 1, 2, 3 of 3.
            ShowProgress(Photos, 0, progressText);
            for (int n = 1; n <= Photos; ++n) {
                // The last argument is true only for the last photo: false, false, true.
                dmXBQClient->LoadSupplyPhoto(SupplyID, n, window.Image[n - 1], n == Photos);
                ShowProgress(Photos, n, progressText);
            }
        });
    ShowProgress(0, 0, QString()); // closed also when loading stopped half-way
    return shown;
}
