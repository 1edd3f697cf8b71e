#include "dialogs/stitcherdlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

StitcherDlg::StitcherDlg(QWidget *parent) : QDialog(parent)
{
    surfaceCombo = new QComboBox(this);
    surfaceCombo->addItem(tr("Plane"), "plane");
    surfaceCombo->addItem(tr("Cylindrical"), "cylindrical");
    surfaceCombo->addItem(tr("Spherical"), "spherical");
    surfaceCombo->addItem(tr("Fisheye"), "fisheye");
    surfaceCombo->addItem(tr("Stereographic"), "stereographic");
    surfaceCombo->setCurrentIndex(2);
    // Drawn like every other list of the program, and measurable: the menu-like
    // default items cannot say how wide they need to be.
    surfaceCombo->setItemDelegate(new QStyledItemDelegate(surfaceCombo));

    cropCheck = new QCheckBox(tr("Crop to the filled area"), this);
    cropCheck->setChecked(true);

    auto *formLayout = new QFormLayout;
    formLayout->addRow(tr("Warp surface"), surfaceCombo);
    formLayout->addRow(QString(), cropCheck);

    auto *buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));

    auto *mainLayout = new QVBoxLayout;
    mainLayout->addLayout(formLayout, 0);
    mainLayout->addWidget(buttonBox, 0);
    setLayout(mainLayout);

    setWindowTitle(tr("Stitcher Properties"));
    // The dialog is only as wide as its contents; a longer title needs more room.
    mainLayout->addStrut(titleWidth());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The title as a window manager shows it, about in the bold of the interface font,
// beside an icon and up to three buttons of about a title bar's height each.
int StitcherDlg::titleWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    const int furniture = 4 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QFontMetrics(bold).horizontalAdvance(windowTitle()) + furniture;
}

void StitcherDlg::setVisible(bool visible)
{
    if (visible)
        fitSurfaceNames();
    QDialog::setVisible(visible);
}

// Room for the longest surface name in the box and in its pop-up list, which is as
// wide as the box unless told otherwise while its items have margins of their own.
// Measured as the dialog appears: the style sheet that sets those margins comes
// after the dialog is built.
void StitcherDlg::fitSurfaceNames()
{
    ensurePolished();
    QAbstractItemView *list = surfaceCombo->view();
    list->parentWidget()->ensurePolished();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());

    int longest = 0;
    for (int i = 0; i < surfaceCombo->count(); ++i) {
        longest =
            qMax(longest, surfaceCombo->fontMetrics().horizontalAdvance(surfaceCombo->itemText(i)));
    }
    QStyleOptionComboBox option;
    option.initFrom(surfaceCombo);
    option.rect = QRect(0, 0, 1000, surfaceCombo->sizeHint().height());
    option.subControls = QStyle::SC_All;
    const QRect field = surfaceCombo->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, surfaceCombo);
    // The chosen name is drawn one pixel in from each side of its field.
    surfaceCombo->setMinimumWidth(longest + 2 + option.rect.width() - field.width());
}

QString StitcherDlg::warpSurface() const
{
    return surfaceCombo->itemData(surfaceCombo->currentIndex(), Qt::UserRole).toString();
}

bool StitcherDlg::cropToFilledArea() const
{
    return cropCheck->isChecked();
}

void StitcherDlg::setCropToFilledArea(bool crop)
{
    cropCheck->setChecked(crop);
}
