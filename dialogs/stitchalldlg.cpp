/*
 * Collects a target folder and an image format. The widgets hold the state: folder() and
 * extension() read them, and the setters write to them. Every change of the folder text, whether
 * typed, browsed or set by the program, runs folderEdited(), which decides whether OK can be
 * pressed.
 */
#include "dialogs/stitchalldlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StitchAllDlg::StitchAllDlg(QWidget *parent) : QDialog(parent)
{
    introLabel = new QLabel(this);
    introLabel->setWordWrap(true);

    folderEdit = new QLineEdit(this);
    folderEdit->setMinimumWidth(320);
    // The slot uses okButton, which is assigned further down, so the folder text must not be
    // changed before then.
    connect(folderEdit, &QLineEdit::textChanged, this, &StitchAllDlg::folderEdited);
    auto *browseButton = new QPushButton(tr("Browse..."), this);
    connect(browseButton, &QPushButton::clicked, this, &StitchAllDlg::browse);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folderEdit, 1);
    folderRow->addWidget(browseButton);

    // Format names, as the Save As filters name them.
    formatCombo = new QComboBox(this);
    // The visible name is paired with the extension as item data; extension() and setExtension()
    // work on the data alone, so the names can change freely.
    formatCombo->addItem(QStringLiteral("JPEG"), QStringLiteral("jpg"));
    formatCombo->addItem(QStringLiteral("PNG"), QStringLiteral("png"));
    formatCombo->addItem(QStringLiteral("TIFF"), QStringLiteral("tif"));
    formatCombo->addItem(QStringLiteral("BMP"), QStringLiteral("bmp"));

    auto *formLayout = new QFormLayout;
    formLayout->addRow(tr("Folder"), folderRow);
    formLayout->addRow(tr("Format"), formatCombo);

    auto *buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    okButton = buttonBox->button(QDialogButtonBox::Ok);

    auto *mainLayout = new QVBoxLayout;
    mainLayout->addWidget(introLabel);
    mainLayout->addLayout(formLayout);
    mainLayout->addWidget(buttonBox);
    setLayout(mainLayout);

    setWindowTitle(tr("Stitch All"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setPanoramaCount(0);
    // No text has changed yet, so no signal has set the button's state; this call disables OK for
    // the empty folder.
    folderEdited();
}

void StitchAllDlg::setPanoramaCount(int count)
{
    // %n is replaced by the count, and a translation can choose its plural form by it.
    introLabel->setText(tr("Stitch %n panorama(s) one after another and save each in this "
                           "folder, named after its first photo.",
                           nullptr, count));
}

QString StitchAllDlg::folder() const
{
    return folderEdit->text().trimmed();
}

void StitchAllDlg::setFolder(const QString &folder)
{
    // A text that differs from the present one emits textChanged, so OK is judged anew without a
    // further call.
    folderEdit->setText(QDir::toNativeSeparators(folder));
}

QString StitchAllDlg::extension() const
{
    return formatCombo->currentData().toString();
}

void StitchAllDlg::setExtension(const QString &extension)
{
    // The match is exact: "tif" is found, while "tiff" gives -1 and leaves the current choice
    // alone.
    const int index = formatCombo->findData(extension);
    if (index >= 0)
        formatCombo->setCurrentIndex(index);
}

void StitchAllDlg::browse()
{
    // Starts in the folder entered so far; cancelling returns an empty string, which keeps the old
    // text.
    const QString chosen =
        QFileDialog::getExistingDirectory(this, tr("Save the Panoramas In"), folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

// Only a folder that is there can take the panoramas.
void StitchAllDlg::folderEdited()
{
    okButton->setEnabled(!folder().isEmpty() && QFileInfo(folder()).isDir());
}
