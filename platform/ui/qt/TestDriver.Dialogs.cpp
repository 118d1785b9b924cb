// The test driver's view of the toolkit's own dialogs: what they say and
// choose, whether their lists show every cell whole, and where a cell or a
// choice list lies.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/qt/TestDriver.h"

namespace ui::test {
namespace {

// Reads the toolkit's modal dialog that is on screen, for tests. ShownToolkitDialog collects its
// title, visible texts, edit contents, combo choices, tree cells and focus into one TShownDialog.
// FindToolkitDialogCell and FindToolkitDialogChoice give the screen centre of an item-view cell or
// a combo box that holds a given text, so a test can click there. The readers and
// CancelToolkitDialog start from the active modal widget and do nothing when it is missing or is
// not a QDialog. WatchToolkitDialog polls a check every 100 ms until the check returns true.
QDialog* ShownDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

void AddText(std::vector<std::string>& texts, const QString& text)
{
    // Empty texts are skipped, so a button with only an icon or an empty label adds nothing.
    if (!text.isEmpty())
        texts.push_back(text.toStdString());
}

// The cells of the tree's rows, and those whose text is wider than their
// column.
void AddCells(const QTreeView& view, std::vector<std::string>& listed, std::vector<std::string>& cut)
{
    const QAbstractItemModel* model = view.model();
    // A view without a model has no cells, and both lists are left as they were.
    if (!model)
        return;
    // What the view's own painter needs for a cell (text, icon, margins)
    // against the room its column gives it.
    QStyleOptionViewItem option;
    // Only the view-wide parts of the option are set here, and the same option is passed for every
    // cell; the delegate is given each cell's own index.
    option.initFrom(&view);
    option.font = view.font();
    option.decorationSize = view.iconSize();
    const QModelIndex root = view.rootIndex();
    // Only rows directly under the root are walked, row by row and then left to right by model
    // column; children of expanded rows are not read.
    for (int row = 0; row < model->rowCount(root); ++row)
        for (int column = 0; column < model->columnCount(root); ++column) {
            // Hidden columns are neither listed nor checked for cutting.
            if (view.isColumnHidden(column))
                continue;
            const QModelIndex cell = model->index(row, column, root);
            const QString text = model->data(cell, Qt::DisplayRole).toString();
            listed.push_back(text.toStdString());
            const QRect room = view.visualRect(cell);
            const int needed = view.itemDelegateForIndex(cell)->sizeHint(option, cell).width();
            // A cell whose visual rect is empty is listed but never counted as cut. For example, a
            // column 80 wide whose delegate wants 95 is cut, while one that wants exactly 80 is
            // not.
            if (!room.isEmpty() && needed > room.width())
                cut.push_back(text.toStdString());
        }
}

// What of the dialog has the keyboard focus.
void ReadFocus(const QDialog& dialog, TShownDialog& shown)
{
    const QWidget* focused = dialog.focusWidget();
    // The dialog keeps a focus widget even after it loses the keyboard, so hasFocus decides
    // whether that widget really holds the focus now.
    if (!focused || !focused->hasFocus())
        shown.Focus = TDialogFocus::None;
    else if (qobject_cast<const QLineEdit*>(focused))
        shown.Focus = TDialogFocus::Edit;
    else if (const auto* choice = qobject_cast<const QComboBox*>(focused)) {
        shown.Focus = TDialogFocus::Choice;
        // FocusedChoice is set only in this case; for any other focus it keeps its default.
        shown.FocusedChoice = choice->currentText().toStdString();
    } else
        shown.Focus = TDialogFocus::Other;
}

} // namespace

TShownDialog ShownToolkitDialog()
{
    TShownDialog shown;
    QDialog* dialog = ShownDialog();
    if (!dialog)
        return shown;
    shown.Shown = true;
    // Whether keys typed now would reach the dialog, because it is the active window.
    shown.HasKeys = dialog->isActiveWindow();
    shown.Title = dialog->windowTitle().toStdString();
    // Texts fill in this order: labels, buttons, group titles, combo entries, then tree headers.
    // findChildren searches all descendants, so nested widgets count too.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible())
            AddText(shown.Texts, label->text());
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible())
            AddText(shown.Texts, button->text());
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (edit->isVisible())
            shown.Edits.push_back(edit->text().toStdString());
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
        if (group->isVisible())
            AddText(shown.Texts, group->title());
    // Every entry of a visible combo box goes into Texts, not only the current one. The current
    // text also goes to Chosen, one per visible combo box in findChildren order.
    for (const QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (!combo->isVisible())
            continue;
        for (int i = 0; i < combo->count(); ++i)
            AddText(shown.Texts, combo->itemText(i));
        shown.Chosen.push_back(combo->currentText().toStdString());
    }
    ReadFocus(*dialog, shown);
    for (const QTreeView* view : dialog->findChildren<QTreeView*>()) {
        if (!view->isVisible())
            continue;
        const QHeaderView* header = view->header();
        // The header and the model are checked in the loop condition, so a view without either
        // adds no header titles.
        for (int column = 0; header && view->model() && column < header->count(); ++column)
            if (!header->isSectionHidden(column))
                AddText(shown.Texts, view->model()->headerData(column, Qt::Horizontal).toString());
        AddCells(*view, shown.ListedCells, shown.CutCells);
    }
    return shown;
}

bool FindToolkitDialogCell(const std::string& text, TPoint& centre)
{
    QDialog* dialog = ShownDialog();
    if (!dialog)
        return false;
    for (const QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !model)
            continue;
        // The search starts at the first cell under the root and runs down that column only. It
        // returns at most one exact match, so text held only in other columns is not found.
        const QModelIndexList cells = model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                                   QString::fromStdString(text), 1, Qt::MatchExactly);
        const QRect cell = cells.isEmpty() ? QRect() : view->visualRect(cells.front());
        // A missing match, or one with an empty rect, moves the search on to the next view.
        if (cell.isEmpty())
            continue;
        // visualRect is in the viewport's coordinates, so the point is mapped from the viewport,
        // not from the view.
        const QPoint screen = view->viewport()->mapToGlobal(cell.center());
        centre = {screen.x(), screen.y()};
        return true;
    }
    return false;
}

bool FindToolkitDialogChoice(const std::string& entry, TPoint& centre)
{
    QDialog* dialog = ShownDialog();
    if (!dialog)
        return false;
    for (const QComboBox* combo : dialog->findChildren<QComboBox*>())
        if (combo->isVisible() && combo->findText(QString::fromStdString(entry)) >= 0) {
            const QPoint screen = combo->mapToGlobal(combo->rect().center());
            centre = {screen.x(), screen.y()};
            return true;
        }
    return false;
}

void WatchToolkitDialog(std::function<bool()> check)
{
    // The timer is parented to the application so it outlives this call. It fires from the event
    // loop, for example while a modal dialog runs, and deletes itself once the check returns true.
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check = std::move(check)] {
        if (check())
            timer->deleteLater();
    });
    timer->start();
}

void CancelToolkitDialog()
{
    // Rejecting closes the dialog as its Cancel button would.
    if (QDialog* dialog = ShownDialog())
        dialog->reject();
}

} // namespace ui::test
