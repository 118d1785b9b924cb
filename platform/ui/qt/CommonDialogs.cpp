// The toolkit's file, colour, font and folder windows of the common dialogs.

#include "platform/ui/qt/CommonDialogs.h"

#include <algorithm>
#include <cstdlib>

#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QImage>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPixmap>
#include <QTreeView>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Backend.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/qt/Pictures.h"
#include "platform/ui/qt/WindowWidget.h"

namespace ui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "Bilder|*.bmp;*.jpg|Alle|*.*" in the toolkit's form "Bilder (*.bmp *.jpg)".
QStringList QtFilters(const std::string& filter)
{
    QStringList parts = Q(filter).split('|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        result << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return result;
}

std::string LinesOf(const QStringList& files) { return files.join('\n').toStdString(); }

// The file list's sizes and dates in the program's language. The toolkit's
// list writes them in the language of the desktop's environment ("12 bytes",
// "12 Dec 2026" under LANG=C); changing that environment would change the C
// library's number format too, which the readers of ini and show files must
// not see. So only what the list shows is written anew, in the default
// language the program set; sorting still goes by the list's own values.
class TFileDetailsInProgramLanguage final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case SizeColumn: return files->isDir(file) ? QString() : QLocale().formattedDataSize(files->size(file));
        case DateColumn: return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        default: return QIdentityProxyModel::data(index, role);
        }
    }

private:
    // The columns of the toolkit's file list: name, size, type, date.
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

// The toolkit's own file window, whatever the desktop offers: it speaks the
// program's language and shows each filter by its description alone (the
// patterns stay in it for the filtering).
void UseOwnFileWindow(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!dialog.proxyModel())
        dialog.setProxyModel(new TFileDetailsInProgramLanguage(&dialog)); // the dialog owns it
}

// The detail columns (size, type, date) as wide as what they show, the
// name column taking the rest of a window with room for both.
void FitFileColumns(QFileDialog& dialog)
{
    dialog.resize(std::max(dialog.width(), 780), std::max(dialog.height(), 460));
    for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

// The names the text typed into the window's name field stands for. The
// toolkit reads every '"' as a quote around one of several names ("a.jpg"
// "b.jpg"), but on Linux a '"' may be part of a name: `Zitat "Hallo".jpg`
// stood for "Hallo", which was not found. A text that names an existing
// file or folder as it stands is that one name; otherwise every second part
// between the quotes is a name.
QStringList TypedNames(const QFileDialog& dialog, const QString& text)
{
    if (QFileInfo(dialog.directory(), text).exists())
        return {text};
    const QStringList parts = text.split('"');
    QStringList names;
    for (qsizetype i = 1; i < parts.size(); i += 2)
        names << parts[i];
    return names;
}

// Typed names with a '"' select exactly their entries in the list, which
// the toolkit's window then takes (and enables its button for). The toolkit
// keeps the selection in step with the typing itself, but it compares the
// list's entries with the files without going through the list's proxy
// model (TFileDetailsInProgramLanguage): every keystroke then turned each
// earlier match off again, and Enter took whichever names the count of
// keystrokes left selected. One of several names that is no file clears the
// selection, so the toolkit checks the typed names and says which is
// missing; a single name may be a folder, which the window opens or, as a
// folder window, chooses. Only typing counts: the names the toolkit writes
// after a click in the list (one of them may hold a '"') leave the clicked
// selection alone, as the toolkit's own matching does.
void SelectTypedNames(QFileDialog& dialog, bool multiSelect)
{
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* list = dialog.findChild<QListView*>("listView");
    auto* files = dialog.findChild<QFileSystemModel*>("qt_filesystem_model");
    if (!edit || !list || !files)
        return;
    QObject::connect(
        edit, &QLineEdit::textChanged, &dialog, [&dialog, edit, list, files, multiSelect](const QString& text) {
            if (!text.contains('"') || !edit->hasFocus() || !list->selectionModel())
                return;
            const QStringList names = TypedNames(dialog, text);
            if (names.size() > 1 && !multiSelect)
                return; // the toolkit takes the first
            QItemSelection selection;
            for (const QString& name : names) {
                const QModelIndex file = files->index(dialog.directory().absoluteFilePath(name));
                const QModelIndex shown = dialog.proxyModel() ? dialog.proxyModel()->mapFromSource(file) : file;
                if (!file.isValid() || !shown.isValid() || (names.size() > 1 && files->isDir(file))) {
                    selection.clear();
                    break;
                }
                selection.select(shown, shown);
            }
            list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        });
}

// The place from 1 of the filter the user chose among the filters the
// window was given; 0 for none of them. The toolkit names the chosen filter
// by the text it shows, which with the details hidden is the description
// alone ("Jpeg (*.JPG)" of "Jpeg (*.JPG) (*.JPG *.JPEG)"), found nowhere in
// the list: no window told its type. The window's list of types holds the
// filters in the order given.
int ChosenFilterIndex(const QFileDialog& dialog, const QStringList& filters)
{
    const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    const qsizetype chosen = types ? types->currentIndex() : filters.indexOf(dialog.selectedNameFilter());
    return chosen >= 0 && chosen < filters.size() ? static_cast<int>(chosen) + 1 : 0;
}

// The toolkit's file and folder window, taking a typed name that holds a
// '"' whole where the toolkit would split it into the names between the
// quotes (see TypedNames): the name of an existing file or folder, and the
// name a save window is given (it takes one name only; "Zitat "Hallo".vsf"
// was saved as "Hallo.vsf").
class TFileWindowDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // What the user chose.
    QStringList Chosen() const { return whole_.isEmpty() ? selectedFiles() : QStringList{whole_}; }

    void accept() override
    {
        auto* edit = findChild<QLineEdit*>("fileNameEdit");
        const QString typed = edit ? edit->text() : QString();
        const QFileInfo whole(directory(), typed);
        if (!typed.contains('"') || !(whole.exists() || acceptMode() == AcceptSave))
            return QFileDialog::accept();
        if (whole.isDir() && fileMode() != Directory) {
            // A folder's name typed into a file window opens the folder.
            setDirectory(whole.absoluteFilePath());
            edit->clear();
            return;
        }
        whole_ = whole.absoluteFilePath();
        QDialog::accept();
    }

private:
    QString whole_;
};

// The face of the font's family that the font window is to offer for the
// font: the face it is drawn in, or else the family's face of its weight
// class and slant nearest its weight. The window looks its face up by the
// name the toolkit gives the font's style, which is in the program's
// language ("Fett"), in the family's list of faces by their own names
// ("Bold"); finding none it offered the family's first face, and OK made a
// bold font italic ("Italic", "Bold Oblique").
QString FaceOf(const QFont& font)
{
    const QStringList faces = QFontDatabase::styles(font.family());
    const QString drawn = QFontInfo(font).styleName();
    if (faces.contains(drawn))
        return drawn;
    QString nearest;
    int nearestDistance = 0;
    for (const QString& face : faces) {
        const QFont candidate = QFontDatabase::font(font.family(), face, font.pointSize());
        const int distance = std::abs(candidate.weight() - font.weight());
        if (candidate.bold() == font.bold() && candidate.italic() == font.italic() &&
            (nearest.isEmpty() || distance < nearestDistance)) {
            nearest = face;
            nearestDistance = distance;
        }
    }
    return nearest;
}

constexpr int PreviewSize = 160;

} // namespace

void AddPicturePreview(QFileDialog& dialog)
{
    UseOwnFileWindow(dialog); // only the toolkit's own dialog takes extra parts
    auto* layout = qobject_cast<QGridLayout*>(dialog.layout());
    if (!layout)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setFixedSize(PreviewSize, PreviewSize);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(preview, 1, layout->columnCount(), layout->rowCount() - 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        TBitmap picture;
        if (PicturePreview(path.toStdString(), PreviewSize - 4, PreviewSize - 4, picture))
            preview->setPixmap(QPixmap::fromImage(ImageOfBitmap(picture, false, clNone)));
        else
            preview->setPixmap(QPixmap());
    });
}

namespace backend {

TDialogAnswer ShowFileWindow(const TFileWindow& window, int& FilterIndex)
{
    EnsurePlatform();
    TFileWindowDialog dialog(nullptr, Q(window.Caption), Q(window.InitialDir), {});
    dialog.setAcceptMode(window.Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(window.Saving            ? QFileDialog::AnyFile
                           : window.MultiSelect ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked through the scriptable layer
    UseOwnFileWindow(dialog);
    QStringList filters = QtFilters(window.Filter);
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!window.FileName.empty())
        dialog.selectFile(Q(window.FileName));
    if (window.Preview)
        AddPicturePreview(dialog);
    SelectTypedNames(dialog, window.MultiSelect);
    FitFileColumns(dialog);
    if (RunOverActiveWindow(dialog) != QDialog::Accepted)
        return {IDCANCEL, {}};
    FilterIndex = ChosenFilterIndex(dialog, filters);
    return {IDOK, LinesOf(dialog.Chosen())};
}

TDialogAnswer ShowColorWindow(const TDialogRequest& request, TStrings& customColors)
{
    EnsurePlatform();
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
        TColor custom;
        std::string name = "Color" + std::string(1, static_cast<char>('A' + i));
        if (HexToColor(customColors.Values(name), custom))
            QColorDialog::setCustomColor(i, QColor(GetRValue(custom), GetGValue(custom), GetBValue(custom)));
    }
    QColor initial(Q("#" + request.Value));
    QColorDialog dialog(initial);
    dialog.setWindowTitle(Q(request.Caption));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const QColor chosen = RunOverActiveWindow(dialog) == QDialog::Accepted ? dialog.selectedColor() : QColor();
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
        QColor c = QColorDialog::customColor(i);
        customColors.SetValues("Color" + std::string(1, static_cast<char>('A' + i)),
                               ColorToHex(RGB(c.red(), c.green(), c.blue())));
    }
    if (!chosen.isValid())
        return {IDCANCEL, {}};
    return {IDOK, ColorToHex(RGB(chosen.red(), chosen.green(), chosen.blue()))};
}

TDialogAnswer ShowFontWindow(const TDialogRequest& request, const TFont& font)
{
    EnsurePlatform();
    QFont initial(Q(font.Name()), font.Size());
    initial.setBold(font.Style().Contains(fsBold));
    initial.setItalic(font.Style().Contains(fsItalic));
    initial.setUnderline(font.Style().Contains(fsUnderline));
    initial.setStrikeOut(font.Style().Contains(fsStrikeOut));
    // A font the desktop does not have is drawn in a substitute ("Arial" in
    // Liberation Sans); the window offers the font that is drawn, where it
    // would otherwise offer its first family. Taking the offer keeps the
    // stored name: only a font the user picks replaces it.
    initial.setFamily(QFontInfo(initial).family());
    initial.setStyleName(FaceOf(initial));
    QFontDialog dialog;
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(Q(request.Caption));
    dialog.setCurrentFont(initial);
    const QFont offered = dialog.currentFont();
    if (RunOverActiveWindow(dialog) != QDialog::Accepted)
        return {IDCANCEL, {}};
    const QFont chosen = dialog.selectedFont();
    const std::string name = chosen.family() == offered.family() ? font.Name() : chosen.family().toStdString();
    // Likewise the offered face keeps the stored weight and slant, also where
    // the family has no face of them (the bold of a family without a bold
    // face is drawn emboldened, and the window offers its regular face).
    const bool faceKept = chosen.family() == offered.family() &&
        QFontDatabase::styleString(chosen) == QFontDatabase::styleString(offered);
    const bool bold = faceKept ? initial.bold() : chosen.bold();
    const bool italic = faceKept ? initial.italic() : chosen.italic();
    std::string styles = std::string(bold ? "b" : "") + (italic ? "i" : "") + (chosen.underline() ? "u" : "") +
        (chosen.strikeOut() ? "s" : "");
    return {IDOK, name + ";" + std::to_string(chosen.pointSize()) + ";" + styles + ";" + ColorToHex(font.Color())};
}

TDialogAnswer ShowFolderWindow(const std::string& caption, const std::string& start, bool allowCreate)
{
    EnsurePlatform();
    TFileWindowDialog dialog(nullptr, Q(caption), Q(start));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::ReadOnly, !allowCreate);
    UseOwnFileWindow(dialog);
    SelectTypedNames(dialog, false);
    FitFileColumns(dialog);
    if (RunOverActiveWindow(dialog) != QDialog::Accepted || dialog.Chosen().isEmpty())
        return {IDCANCEL, {}};
    return {IDOK, dialog.Chosen().front().toStdString()};
}

} // namespace backend

} // namespace ui
