/*
 * Drives the lot photo overview, the full-screen photo and the last-prices list through their
 * modal windows, against the catalogue fixture's server data. Each test first picks a lot or a
 * cultivar from the server with a query. It then arms a WhenShown handler for the window it
 * expects and calls the show function. The handler inspects the window and closes it with a key,
 * and the values it captured are checked once the call returns. Handlers armed inside another
 * handler catch windows opened from within a modal window.
 */
#include "cataloguefixture.h"

#include "bidding/unLastPricePerCultivarSize.h"
#include "bidding/unPhotoFullScreen.h"
#include "bidding/unSupplyPhotoOverview.h"
#include "common/unWarningMessage.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/imageview.h"
#include "platform/ui/panel.h"
#include "support/modalwindow.h"
#include "support/screenshot.h"
#include "support/tabwalk.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

using PhotosAndPricesTest = CatalogueFixture;

// The lot's photos: an image per photo the lot has, the others grey; "Groot beeld" on a photo
// shows it large, on an empty one the warning.
TEST_F(PhotosAndPricesTest, PhotosOneToThreeAndTheWarningOnAnEmptyOne)
{
    // The first lot with only photo 1 set, so slot 1 holds a picture and slots 2 and 3 are empty.
    const int onlyFirst =
        serverValue(QStringLiteral("SELECT pftSupplyID FROM TBLSUPPLYPHOTOS WHERE pftImage1 IS NOT "
                                   "NULL AND pftImage2 IS "
                                   "NULL AND pftImage3 IS NULL ORDER BY pftSupplyID LIMIT 1"))
            .toInt();
    const int allThree =
        serverValue(
            QStringLiteral("SELECT pftSupplyID FROM TBLSUPPLYPHOTOS WHERE pftImage1 IS NOT NULL "
                           "AND pftImage2 IS "
                           "NOT NULL AND pftImage3 IS NOT NULL ORDER BY pftSupplyID LIMIT 1"))
            .toInt();
    // A null query result reads as 0, meaning the fixture has no such lot, and the test stops.
    ASSERT_GT(onlyFirst, 0);
    ASSERT_GT(allThree, 0);

    QString warning;
    QSize large;
    const WhenShown<TfrmSupplyPhotoOverview> onFirst([&](TfrmSupplyPhotoOverview &window) {
        EXPECT_EQ(window.PNLTITLE->caption(), QStringLiteral("FOTO'S PARTIJ %1").arg(onlyFirst));
        EXPECT_FALSE(window.EditMode());
        EXPECT_EQ(window.size(), TfrmSupplyPhotoOverview::kSize);
        EXPECT_TRUE(window.Image[0]->hasPicture());
        EXPECT_FALSE(window.Image[1]->hasPicture());
        EXPECT_FALSE(window.Image[2]->hasPicture());
        EXPECT_EQ(window.pnlFoto[2]->caption(), QStringLiteral("FOTO 3"));
        {
            // Armed before the button of the empty second slot is pressed, so the warning it
            // raises is caught, read and dismissed with F2.
            const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
                warning = box.memWarning->toPlainText();
                QTest::keyClick(&box, Qt::Key_F2);
            });
            // The button is reached by tabbing and pressed with Space. The assertion ends the
            // handler if focus never gets there.
            ASSERT_TRUE(tabTo(window.btnGrootBeeld[1]));
            QTest::keyClick(window.btnGrootBeeld[1], Qt::Key_Space);
        }
        {
            const WhenShown<TfrmPhotoFullScreen> onLarge([&](TfrmPhotoFullScreen &photo) {
                EXPECT_EQ(photo.PNLTITLE->caption(), QStringLiteral("PARTIJ FOTO"));
                // Only the pixmap size is kept; it is checked for being non-empty after the show
                // call returns.
                large = photo.Image1->pixmap().size();
                QTest::keyClick(&photo, Qt::Key_Escape);
            });
            ASSERT_TRUE(tabTo(window.btnGrootBeeld[0]));
            QTest::keyClick(window.btnGrootBeeld[0], Qt::Key_Space);
        }
        // F12 closes the overview, letting ShowSupplyPhotoOverview return, with true as checked
        // below.
        QTest::keyClick(&window, Qt::Key_F12);
    });
    EXPECT_TRUE(ShowSupplyPhotoOverview(QStringLiteral("test"), onlyFirst,
                                        QStringLiteral("FOTO'S PARTIJ %1").arg(onlyFirst)));
    EXPECT_TRUE(warning.contains(QStringLiteral("GEEN AFBEELDING BESCHIKBAAR!")))
        << warning.toStdString();
    EXPECT_FALSE(large.isEmpty());

    int pictures = 0;
    // Counts the slots with a picture for the lot that has all three photos; Escape closes that
    // window.
    const WhenShown<TfrmSupplyPhotoOverview> onAll([&](TfrmSupplyPhotoOverview &window) {
        for (const ImageView *image : window.Image)
            pictures += image->hasPicture() ? 1 : 0;
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    EXPECT_TRUE(ShowSupplyPhotoOverview(QStringLiteral("test"), allThree, QStringLiteral("X")));
    EXPECT_EQ(pictures, 3);
}

TEST_F(PhotosAndPricesTest, FullScreenOfNoImageDoesNothing)
{
    // A null image shows nothing and returns false.
    EXPECT_FALSE(ShowPhotoFullScreen(nullptr));
}

// A cultivar and size with a price history lists it (and closes on Enter too); one without
// gives the warning and no window.
TEST_F(PhotosAndPricesTest, LastPricesAndTheirWarning)
{
    // The lowest cultivar with history and then its lowest size, so the pair surely has at least
    // one history row.
    const int cultivar =
        serverValue(QStringLiteral("SELECT sphcultivar FROM TBLSALEPRICEHISTORY ORDER BY "
                                   "sphcultivar, sphsize LIMIT 1"))
            .toInt();
    const int size =
        serverValue(QStringLiteral("SELECT sphsize FROM TBLSALEPRICEHISTORY WHERE sphcultivar "
                                   "= '%1' ORDER BY sphsize LIMIT 1")
                        .arg(cultivar))
            .toInt();
    ASSERT_GT(cultivar, 0);

    // Return, F12 and Escape must each close the list. isVisible is read right after the key to
    // tell whether it closed.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_F12, Qt::Key_Escape}) {
        int rows = 0;
        QStringList captions;
        bool closed = false;
        const WhenShown<TfrmLastPricePerCultivarSize> onList(
            [&](TfrmLastPricePerCultivarSize &window) {
                EXPECT_EQ(window.CultivarID(), cultivar);
                EXPECT_EQ(window.SizeID(), size);
                rows = window.cxGridLastPrice->dataRowCount();
                for (const GridSnapshot::Column &c : window.cxGridLastPrice->snapshot().columns)
                    captions << c.caption;
                QTest::keyClick(&window, key);
                closed = !window.isVisible();
            });
        ShowLastPricePerCultivarSize(cultivar, size);
        EXPECT_GT(rows, 0);
        EXPECT_TRUE(closed) << QKeySequence(key).toString().toStdString();
        // The grid's column captions, in display order.
        EXPECT_EQ(captions, (QStringList{"DATUM", "CULTIVAR", "MAAT", "KLASSE",
                                         "GEMIDDELDE BIEDPRIJS PER 1000"}));
    }

    QString warning;
    const WhenShown<TfrmWarningMessage> onBox([&](TfrmWarningMessage &box) {
        warning = box.memWarning->toPlainText();
        QTest::keyClick(&box, Qt::Key_F2);
    });
    // MayShow lets this window stay unshown. Should it show anyway, the handler closes it so the
    // test cannot hang, and shown() then fails the check.
    const WhenShown<TfrmLastPricePerCultivarSize> noList(
        [](TfrmLastPricePerCultivarSize &window) { window.close(); }, ModalWatch::MayShow);
    // A cultivar id the test expects to have no price history, which must give the warning and no
    // list.
    ShowLastPricePerCultivarSize(987654, size);
    EXPECT_FALSE(noList.shown());
    EXPECT_TRUE(warning.contains(QStringLiteral("GEEN TRANSACTIES GEVONDEN VOOR DE GEKOZEN "
                                                "\"CULTIVAR-MAAT\"")))
        << warning.toStdString();
}

TEST_F(PhotosAndPricesTest, PhotoWindowScreenshot)
{
    // A lot with photos 1 and 2 and an empty third slot, so the picture shows both filled and
    // empty slots.
    const int lot =
        serverValue(QStringLiteral("SELECT pftSupplyID FROM TBLSUPPLYPHOTOS WHERE pftImage1 IS NOT "
                                   "NULL AND pftImage2 IS "
                                   "NOT NULL AND pftImage3 IS NULL ORDER BY pftSupplyID LIMIT 1"))
            .toInt();
    const WhenShown<TfrmSupplyPhotoOverview> onWindow([&](TfrmSupplyPhotoOverview &window) {
        saveScreenshot(window, QStringLiteral("photooverview"));
        window.close();
    });
    ShowSupplyPhotoOverview(QStringLiteral("test"), lot,
                            QStringLiteral("FOTO'S PARTIJ %1").arg(lot));
}

} // namespace
