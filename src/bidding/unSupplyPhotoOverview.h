#pragma once

#include "common/viewerframe.h"

#include <QSize>
#include <array>

class ImageView;
class Panel;
class QPushButton;

// The up to three photos of one lot side by side, "FOTO 1" to "FOTO 3", each with a "Groot beeld"
// button that shows it large. The opener sets the title.
class TfrmSupplyPhotoOverview : public ViewerFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{996, 420}; // client pixels

    explicit TfrmSupplyPhotoOverview(QWidget *parent = nullptr);

    // The window has one mode, in which photos are shown and not changed; every opener passes
    // False.
    void SetEditMode(bool Value);
    bool EditMode() const { return m_editMode; }

    // "Groot beeld" of photo Number (1 to 3).
    void btnGrootBeeldClick(int Number);

    std::array<Panel *, 3> pnlFoto{};             // the caption bars "FOTO 1" to "FOTO 3"
    std::array<QPushButton *, 3> btnGrootBeeld{}; // on the caption bars
    std::array<ImageView *, 3> Image{};           // Image[0] is photo 1

private:
    void buildControls();
    QWidget *photoArea(int Number);

    bool m_editMode = false;
};

// Opens the photo overview of a lot under Title: photos 1, 2 and 3 loaded behind the progress
// window, an image the lot lacks left empty. A failure is logged under Name; False then.
bool ShowSupplyPhotoOverview(const QString &Name, int SupplyID, const QString &Title);
