#pragma once

#include "common/dialogframe.h"

#include <QSize>

class DateField;
class LookupComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

// The entry of one demand ("VRAAG PLAATSEN"): a cultivar and a size chosen through their pickers,
// with its group, an optional class and qualities, the packaging and its boxes and content, the
// price per 1000, the place of delivery and the date by which the goods must be received. F2
// checks the entry and stores it as a row of tblSupplyRequestUser for the current owner (the
// chosen end buyer of a commissionair, otherwise the logged-in user); an existing demand of the
// owner for the same group, cultivar and size is overwritten.
class TfrmInsertVraag : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSize{471, 591}; // client pixels

    explicit TfrmInsertVraag(QWidget *parent = nullptr);

    // Whether the cultivar picker opens on the favourites; the picker's final state replaces it.
    bool UseUserFilter = true;

    // The checks in their order; False after the first that fails (with its message, the
    // offending control focused).
    bool ValidateVraag();
    // Stores the demand; True when the server holds it. A failure shows its warning and leaves
    // nothing pending.
    bool SaveVraag();
    // The owner of the demand: the chosen end buyer, otherwise the logged-in user; 0 without one.
    static int DemandOwner();

    void acOKExecute() override;
    void acCultivarExecute();
    void btnMaatClick();
    void RzBitBtn2Click();
    void rgFustClick();

    // The controls and commands, as the window's design names them.
    QWidget *pnlEntry = nullptr;
    QWidget *pnlChosen = nullptr; // holds the three lists the pickers fill; disabled
    LookupComboBox *cbSoort = nullptr;
    LookupComboBox *cbGewas = nullptr;
    LookupComboBox *cbMaat = nullptr;
    LookupComboBox *cbCondition = nullptr;
    QLineEdit *edQuality = nullptr;
    LookupComboBox *cbEmballage = nullptr;
    DateField *dtOntvangst = nullptr;
    QLineEdit *edPrice = nullptr;
    QGroupBox *rgFust = nullptr;
    QRadioButton *rbFustKoper = nullptr;
    QRadioButton *rbFustVerkoper = nullptr;
    QLabel *lblFusten = nullptr;
    QLineEdit *edFusten = nullptr;
    QLabel *lblInhoud = nullptr;
    QLineEdit *edInhoud = nullptr;
    QLineEdit *edLocatie = nullptr;
    QToolButton *RzBitBtn1 = nullptr; // the cultivar picker
    QToolButton *btnMaat = nullptr;   // the size picker
    QToolButton *RzBitBtn2 = nullptr; // the condition picker
    Action *acCultivar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void addCommands();
    void bindData();
    void setTabOrder();
    void FormShow();
    // The warning, then the control focused with its text selected.
    bool refuse(const QString &message, QWidget *control);
};

// Loads the choice lists and shows the demand entry modally. True once the window was shown and
// closed, whether a demand was stored or not; False when loading or showing failed (quietly).
bool OpenInsertVraag();
