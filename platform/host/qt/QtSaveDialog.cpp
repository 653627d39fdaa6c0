/*
 * Builds and runs the save dialog from the host's parameters. RunSaveDialog creates a QFileDialog
 * and SetUpSaveDialog applies the mode, filters, folder and file name. On request it also adds a
 * TPicturePreview pane to the dialog's grid layout, which the dialog's currentChanged signal feeds
 * with the highlighted path. QtFilterOf rewrites each filter into Qt's "description (patterns)"
 * form. The chosen path comes back in the file system's encoding, or nothing when the dialog is
 * cancelled.
 */
#include "platform/host/qt/QtSaveDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The thumbnail is a square of this side. Larger pictures shrink to fit it, and smaller ones are
// shown unscaled.
constexpr int PreviewSide = 150;

// The pane beside the file list: "画像:" with the picture's size, the picture scaled to fit,
// "(なし)" when the selection is no picture, and "プレビュー", which shows it at full size.
class TPicturePreview : public QWidget {
public:
    explicit TPicturePreview(QWidget* Parent) : QWidget(Parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(6, 0, 0, 0);
        FCaption = new QLabel(this);
        FImage = new QLabel(this);
        FImage->setObjectName("PicturePreviewImage");
        FImage->setFixedSize(PreviewSide, PreviewSide);
        FImage->setAlignment(Qt::AlignCenter);
        FImage->setFrameShape(QFrame::StyledPanel);
        FButton = new QPushButton(QString::fromUtf8("プレビュー"), this);
        // Keeps Enter for the dialog's own accept button even while the preview button has the
        // focus.
        FButton->setAutoDefault(false);
        layout->addWidget(FCaption);
        layout->addWidget(FImage);
        layout->addWidget(FButton, 0, Qt::AlignRight);
        layout->addStretch();
        connect(FButton, &QPushButton::clicked, this, [this] { ShowFullSize(); });
        // Starts in the empty state, with the placeholder shown and the button disabled.
        Select(QString());
    }

    // Decodes the whole file on each change of the highlighted entry. A folder, an unreadable file
    // or a file that is no picture leaves FPicture null, shows the placeholder and disables
    // full-size viewing.
    void Select(const QString& Path) {
        FPicture = QImage();
        if (!Path.isEmpty()) {
            QImageReader reader(Path);
            reader.setAutoTransform(true); // photos stand as they were taken
            FPicture = reader.read();
        }
        const QString label = QString::fromUtf8("画像:");
        if (FPicture.isNull()) {
            FCaption->setText(label);
            FImage->setPixmap(QPixmap());
            FImage->setText(QString::fromUtf8("(なし)"));
        } else {
            FCaption->setText(
                QString("%1 (%2x%3)").arg(label).arg(FPicture.width()).arg(FPicture.height()));
            // Only shrinks: a 600x300 picture is shown at 150x75, and a 100x80 one as it is.
            const QImage shown =
                FPicture.width() > PreviewSide || FPicture.height() > PreviewSide
                    ? FPicture.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio,
                                      Qt::SmoothTransformation)
                    : FPicture;
            FImage->setPixmap(QPixmap::fromImage(shown));
        }
        FButton->setEnabled(!FPicture.isNull());
    }

private:
    void ShowFullSize() {
        QDialog view(this);
        view.setWindowTitle(QString::fromUtf8("プレビュー"));
        auto* layout = new QVBoxLayout(&view);
        auto* area = new QScrollArea(&view);
        auto* picture = new QLabel(area);
        picture->setPixmap(QPixmap::fromImage(FPicture));
        area->setWidget(picture);
        layout->addWidget(area);
        // The window fits the picture plus a 40-pixel margin, capped at 800x600. A 300x200 picture
        // gives a 340x240 view, and larger pictures scroll.
        view.resize(std::min(FPicture.width() + 40, 800), std::min(FPicture.height() + 40, 600));
        view.exec();
    }

    QLabel* FCaption;
    QLabel* FImage;
    QPushButton* FButton;
    QImage FPicture;
};

// "*.bmp;*.png" becomes "*.bmp *.png", the separator Qt expects. Empty parts, as after a trailing
// ';', are dropped.
QString Patterns(const AnsiString& Patterns) {
    return QString::fromStdString(Patterns).split(';', Qt::SkipEmptyParts).join(' ');
}
} // namespace

// With Description "Bitmap (*.bmp;*.png)" and those Patterns, the written suffix is replaced and
// gives "Bitmap (*.bmp *.png)". Any other description gets " (*.bmp *.png)" appended, and an empty
// one gives just the parentheses.
QString QtFilterOf(const THostFilter& Filter) {
    QString description = QString::fromStdString(Filter.Description);
    const QString written = "(" + QString::fromStdString(Filter.Patterns) + ")";
    const QString patterns = "(" + Patterns(Filter.Patterns) + ")";
    if (description.endsWith(written))
        return description.left(description.size() - written.size()) + patterns;
    return description.isEmpty() ? patterns : description + " " + patterns;
}

void SetUpSaveDialog(QFileDialog& Dialog, const THostSaveDialogParams& Params) {
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog itself asks nothing when the chosen file already exists.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The preview pane needs Qt's own dialog, since only that one has a layout to add to.
    if (Params.PicturePreview || QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs))
        Dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!Params.Title.empty())
        Dialog.setWindowTitle(QString::fromStdString(Params.Title));
    QStringList filters;
    for (const THostFilter& filter : Params.Filters)
        filters << QtFilterOf(filter);
    if (!filters.isEmpty()) {
        Dialog.setNameFilters(filters);
        // An out-of-range FilterIndex picks the nearest end: index 5 with three filters selects
        // the third, and -1 selects the first.
        Dialog.selectNameFilter(
            filters[std::clamp(Params.FilterIndex, 0, static_cast<int>(filters.size()) - 1)]);
    }
    // Qt appends this suffix to a typed name that has none.
    Dialog.setDefaultSuffix(QString::fromStdString(Params.DefaultExt));
    if (!Params.InitialDir.empty())
        Dialog.setDirectory(QFile::decodeName(Params.InitialDir.c_str()));
    if (!Params.FileName.empty())
        Dialog.selectFile(QFile::decodeName(Params.FileName.c_str()));
    if (Params.PicturePreview) {
        // If the layout is not a grid, the dialog simply opens without a preview.
        auto* grid = qobject_cast<QGridLayout*>(Dialog.layout());
        if (grid != nullptr) {
            auto* preview = new TPicturePreview(&Dialog);
            preview->setObjectName("PicturePreview");
            // The pane takes a new column to the right, spanning every existing row.
            grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
            QObject::connect(&Dialog, &QFileDialog::currentChanged, preview,
                             [preview](const QString& Path) { preview->Select(Path); });
            // A dialog that opens on a chosen file shows it at once.
            if (!Params.FileName.empty())
                preview->Select(Dialog.selectedFiles().value(0));
        }
    }
}

std::optional<AnsiString> RunSaveDialog(const THostSaveDialogParams& Params, QWidget* Parent) {
    QFileDialog dialog(Parent);
    SetUpSaveDialog(dialog, Params);
    // Cancelling, or accepting with nothing selected, yields no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}
