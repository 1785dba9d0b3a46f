// The period price window's filter panel: the five text filters on the rows loaded, the filter
// sets saved in "Filters.ini", and the pop-up items that filter on the focused row.

#include "common/palette.h"
#include "common/unInputBox.h"
#include "common/unProgress.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unDataSetRoutines.h"
#include "data/unMoxIni.h"
#include "overviews/periodpricefilter.h"
#include "overviews/unPeriodePrijsPerSoort.h"
#include "overviews/unSelectFilter.h"
#include "platform/db/clientdataset.h"
#include "platform/rtl/text.h"
#include "platform/ui/actionbutton.h"
#include "platform/ui/panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The keys of a saved filter, in the order they are written.
const QString GewasKey = QStringLiteral("Gewas");
const QString GroepKey = QStringLiteral("Groep");
const QString CultivarKey = QStringLiteral("Cultivar");
const QString MaatKey = QStringLiteral("Maat");
const QString KlasseKey = QStringLiteral("Klasse");

// Warning shown when SaveFilter refuses a name. The \r\n splits it over two lines.
const QString RefusedName =
    QStringLiteral("Ongeldige filter omschrijving!\r\nDe omschrijving mag niet leeg zijn en geen "
                   "[, ], = of ; bevatten.");

constexpr int kEditWidth = 200;   // pixels
constexpr int kButtonWidth = 150; // pixels

ActionButton *filterButton(QWidget *parent)
{
    auto *button = new ActionButton(parent);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedWidth(kButtonWidth);
    button->setFont(Palette::arial(Palette::FieldPixels));
    // %2 is used twice: it is the border colour and also the background while the button is
    // pressed.
    button->setStyleSheet(
        QStringLiteral("QToolButton { background-color: %1; border: 1px solid %2; padding: 3px; }"
                       " QToolButton:hover { border: 2px solid %3; }"
                       " QToolButton:pressed { background-color: %2; }")
            .arg(Palette::cssColor(Palette::ButtonFace),
                 Palette::cssColor(Palette::ButtonHighlight),
                 Palette::cssColor(Palette::ButtonHotTrack)));
    return button;
}

QLineEdit *filterEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(kEditWidth);
    edit->setFont(Palette::arial(Palette::FieldPixels));
    edit->setProperty("focusColor", Palette::FocusYellow);
    return edit;
}

} // namespace

// buildControls calls this before buildGrid, so the panel is added to RzPanel1's layout above the
// grid.
void TfrmPeriodePrijsPerSoort::buildFilterPanel()
{
    pnlFilter = new Panel(RzPanel1);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    pnlFilter->setBorderSides(Panel::Bottom);
    auto *column = new QVBoxLayout(pnlFilter);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);
    lblInstruction = new QLabel(
        QStringLiteral("Geef de gewenste gegevens in, en kies voor \"Filter toepassen\""),
        pnlFilter);
    lblInstruction->setFont(Palette::arial(Palette::FieldPixels, true));
    column->addWidget(lblInstruction);

    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
    edGewas = filterEdit(pnlFilter, "edGewas");
    edGroep = filterEdit(pnlFilter, "edGroep");
    edCultivar = filterEdit(pnlFilter, "edCultivar");
    edKlasse = filterEdit(pnlFilter, "edKlasse");
    edMaat = filterEdit(pnlFilter, "edMaat");
    // Each field takes two grid columns: place 0 uses columns 0 and 1, and place 1 uses columns 2
    // and 3.
    const auto addField = [&](int line, int place, const QString &caption, QLineEdit *edit) {
        auto *label = new QLabel(caption, pnlFilter);
        label->setBuddy(edit);
        fields->addWidget(label, line, place * 2);
        fields->addWidget(edit, line, place * 2 + 1);
    };
    // Captions follow the grid's column captions, not the edit names. edGewas filters
    // sexdescription (shown as GROEP), and edGroep filters dvsdescription (shown as INDELING).
    addField(0, 0, QStringLiteral("Groep"), edGewas);
    addField(1, 0, QStringLiteral("Indeling"), edGroep);
    addField(2, 0, QStringLiteral("Cultivar"), edCultivar);
    addField(0, 1, QStringLiteral("Klasse"), edKlasse);
    addField(1, 1, QStringLiteral("Maat"), edMaat);
    // Column 2 holds the second set of captions, so this keeps Klasse and Maat at least 60 pixels
    // from the first edits.
    fields->setColumnMinimumWidth(2, 60);
    row->addLayout(fields);

    // Apply and save form the left column; open and delete form the right. Their captions come
    // from the actions attached in addCommands.
    auto *buttons = new QGridLayout;
    buttons->setSpacing(4);
    btnApplyFilter = filterButton(pnlFilter);
    btnSaveFilter = filterButton(pnlFilter);
    btnOpenFilter = filterButton(pnlFilter);
    btnDeleteFilter = filterButton(pnlFilter);
    buttons->addWidget(btnApplyFilter, 0, 0);
    buttons->addWidget(btnSaveFilter, 1, 0);
    buttons->addWidget(btnOpenFilter, 0, 1);
    buttons->addWidget(btnDeleteFilter, 1, 1);
    row->addLayout(buttons);
    row->addStretch(1);
    column->addLayout(row);
    RzPanel1->layout()->addWidget(pnlFilter);
}

void TfrmPeriodePrijsPerSoort::BuildPeriodPriceFilter()
{
    RunQuiet([&] {
        Db::ClientDataSet &prices = Prices();
        // Each edit is paired with the dataset field of its grid column, and all five go into one
        // filter.
        const QString filter = PeriodPriceFilter({
            {QStringLiteral("sexdescription"), edGewas->text()},
            {QStringLiteral("dvsdescription"), edGroep->text()},
            {QStringLiteral("cltdescription"), edCultivar->text()},
            {QStringLiteral("cnddescription"), edKlasse->text()},
            {QStringLiteral("szedescription"), edMaat->text()},
        });
        // With no filter text, filtering is switched off and the filter text is cleared, with no
        // progress shown.
        if (filter.isEmpty()) {
            SetDataSetFilter(&prices, QString(), false);
            prices.setFilter(QString());
            return;
        }
        const QString text = QStringLiteral("FILTER WORDT TOEGEPAST");
        ShowProgress(1, 0, text);
        // The guard completes the progress even when SetDataSetFilter throws.
        const auto done = qScopeGuard([&] { ShowProgress(1, 1, text); });
        SetDataSetFilter(&prices, filter, true);
    });
}

void TfrmPeriodePrijsPerSoort::acApplyFilterExecute()
{
    BuildPeriodPriceFilter();
}

void TfrmPeriodePrijsPerSoort::acDeleteFilterExecute()
{
    // Clearing all five edits leads BuildPeriodPriceFilter to the empty case, so the dataset ends
    // up unfiltered.
    for (QLineEdit *edit : {edGewas, edGroep, edCultivar, edKlasse, edMaat})
        edit->clear();
    BuildPeriodPriceFilter();
}

void TfrmPeriodePrijsPerSoort::acSaveLayoutExecute()
{
    QString name;
    // SaveFilter is only called when the input box is confirmed. An empty name still goes to
    // SaveFilter and is refused there.
    if (OpenInputBox(QStringLiteral("OPSLAAN FILTER"), QStringLiteral("Filter omschrijving"), name))
        SaveFilter(name);
}

bool TfrmPeriodePrijsPerSoort::SaveFilter(const QString &Name)
{
    // A refused name shows the warning and returns false before the file is opened, so nothing is
    // written.
    if (!IsStorableFilterName(Name)) {
        ShowWarningMessage(RefusedName, false);
        return false;
    }
    return RunQuiet([&] {
        // The file name is set on every call because MoxIni serves save, open and load. The name
        // becomes the section, so saving under an existing name overwrites its five keys.
        MoxIni->SetFileName(FiltersFilePath());
        MoxIni->SetSection(Name);
        MoxIni->WriteStrings({{GewasKey, edGewas->text()},
                              {GroepKey, edGroep->text()},
                              {CultivarKey, edCultivar->text()},
                              {MaatKey, edMaat->text()},
                              {KlasseKey, edKlasse->text()}});
    });
}

void TfrmPeriodePrijsPerSoort::acOpenFilterExecute()
{
    MoxIni->SetFileName(FiltersFilePath());
    // When the file has no sections, or its sections cannot be read, the list is empty and only
    // the warning is shown.
    const QStringList names = MoxIni->ReadSections().value_or(QStringList());
    if (names.isEmpty()) {
        ShowWarningMessage(QStringLiteral("Nog geen filters opgeslagen!"), false);
        return;
    }
    QString chosen;
    ShowSelectFilter(names, chosen);
    // An empty choice means the selection window was left without a filter, so the edits stay as
    // they are.
    if (!chosen.isEmpty())
        LoadFilter(chosen);
}

void TfrmPeriodePrijsPerSoort::LoadFilter(const QString &Name)
{
    RunQuiet([&] {
        MoxIni->SetFileName(FiltersFilePath());
        MoxIni->SetSection(Name);
        edGewas->setText(MoxIni->ReadString(GewasKey));
        edGroep->setText(MoxIni->ReadString(GroepKey));
        edCultivar->setText(MoxIni->ReadString(CultivarKey));
        edMaat->setText(MoxIni->ReadString(MaatKey));
        edKlasse->setText(MoxIni->ReadString(KlasseKey));
        // Applies the loaded texts at once, as if "Filter toepassen" had been chosen.
        BuildPeriodPriceFilter();
    });
}

void TfrmPeriodePrijsPerSoort::PopupMenu1Popup()
{
    Db::ClientDataSet &prices = Prices();
    const bool rows = DataSetActive(&prices);
    const auto hasText = [&](const char *field) {
        // The field is read from the dataset's current row. Text that is blank after trimming
        // control characters disables the item, and so does an inactive dataset.
        return rows && !Rtl::trimControls(prices.fieldByName(QString::fromLatin1(field)).asString())
                            .isEmpty();
    };
    miGewasFilter->setEnabled(hasText("sexdescription"));
    miGroepFilter->setEnabled(hasText("dvsdescription"));
    miCultivarFilter->setEnabled(hasText("cltdescription"));
}

void TfrmPeriodePrijsPerSoort::filterOnFocusedRow(const QString &Field, QLineEdit *Edit)
{
    Db::ClientDataSet &prices = Prices();
    if (!DataSetActive(&prices))
        return;
    // Copies the field as it stands, without trimming, into the one edit. The other four keep
    // their text, so the new filter combines with them.
    Edit->setText(prices.fieldByName(Field).asString());
    BuildPeriodPriceFilter();
}

void TfrmPeriodePrijsPerSoort::GewasFilterToepassenClick()
{
    filterOnFocusedRow(QStringLiteral("sexdescription"), edGewas);
}

void TfrmPeriodePrijsPerSoort::GroepFilterToepassenClick()
{
    filterOnFocusedRow(QStringLiteral("dvsdescription"), edGroep);
}

void TfrmPeriodePrijsPerSoort::CultivarFilterToepassenClick()
{
    filterOnFocusedRow(QStringLiteral("cltdescription"), edCultivar);
}
