// The toolkit widgets of edits and memos: text, selection, limits.

#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>

#include "platform/rtl/StringList.h"
#include "platform/ui/qt/NativeWidget.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The first `limit` characters of a text (all of it for limit 0).
std::string ClipText(const std::string& text, int limit)
{
    if (limit <= 0)
        return text;
    // The limit counts the toolkit's UTF-16 units, not the UTF-8 bytes: limit 3 on "héllo" keeps
    // "hél", which is four bytes.
    QString q = Q(text);
    return q.size() > limit ? q.left(limit).toStdString() : text;
}

QLineEdit* LineEditOf(const TNativeControl* control) { return ui::NativeOf<QLineEdit>(control); }

QPlainTextEdit* PlainEditOf(const TNativeControl* control) { return ui::NativeOf<QPlainTextEdit>(control); }

// A rich-text edit keeps its selection in the widget, counted as the widget
// counts (a line break is one character).
QTextEdit* RichEditOf(const TNativeControl* control) { return ui::NativeOf<QTextEdit>(control); }

// The document's count includes its closing paragraph separator, so one is taken off; an empty
// document counts 1 and gives 0.
int RichLength(const QTextEdit* edit) { return std::max(0, edit->document()->characterCount() - 1); }

QString ToWidgetText(const std::string& text) { return Q(text).replace("\r\n", "\n"); }

// Every line break the widget holds comes back as CRLF, so "a\nb" in the widget reads as "a\r\nb".
std::string FromWidgetText(const QString& text) { return QString(text).replace("\n", "\r\n").toStdString(); }

// The menu's paste and cut go to the control as WM_PASTE and WM_CUT, so a
// control can refuse them as it refuses the keys.
void RouteClipboardActions(QMenu& menu, TCustomEdit* control)
{
    for (QAction* action : menu.actions()) {
        UINT msg = action->objectName() == "edit-paste" ? WM_PASTE : action->objectName() == "edit-cut" ? WM_CUT : 0;
        if (msg == 0)
            continue;
        // The standard action's own connection is dropped first, or the widget would paste or cut
        // as well as the control's handler.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        // The connection lives as long as the menu, which the widgets below destroy when exec
        // returns.
        QObject::connect(action, &QAction::triggered, &menu, [control, msg] { control->Perform(msg, 0, 0); });
    }
}

class TLineEditWidget : public QLineEdit {
public:
    TLineEditWidget(QWidget* parent, TCustomEdit* control) : QLineEdit(parent), control_(control) { }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The caller owns the standard menu, so it is freed when exec returns.
        std::unique_ptr<QMenu> menu(createStandardContextMenu());
        RouteClipboardActions(*menu, control_);
        menu->exec(event->globalPos());
    }

private:
    TCustomEdit* control_;
};

class TPlainEditWidget : public QPlainTextEdit {
public:
    TPlainEditWidget(QWidget* parent, TCustomEdit* control) : QPlainTextEdit(parent), control_(control) { }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
        RouteClipboardActions(*menu, control_);
        menu->exec(event->globalPos());
    }

private:
    TCustomEdit* control_;
};

// Any alignment other than right or centre is shown left-justified, and the text is always centred
// vertically.
Qt::Alignment AlignmentOf(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

void TCustomEdit::SetMaxLength(int Value)
{
    // A negative limit becomes 0, which means no limit: SetMaxLength(-5) stores 0, gives the
    // widget 32767 and leaves the text whole.
    maxLength_ = Value < 0 ? 0 : Value;
    if (QLineEdit* edit = LineEditOf(this)) {
        // Blocking keeps the widget's own truncation from reaching the control through its
        // signals; the control's text is clipped by the next step instead.
        QSignalBlocker quiet(edit);
        edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    }
    SetText(ClipText(Text(), maxLength_));
}

void TCustomEdit::SetReadOnly(bool Value)
{
    // The stored value is what NativeWidgetCreated later hands to a new line edit; the widget
    // kinds are tried in turn, and a control has only one of them.
    readOnly_ = Value;
    if (QLineEdit* edit = LineEditOf(this))
        edit->setReadOnly(Value);
    else if (QPlainTextEdit* memo = PlainEditOf(this))
        memo->setReadOnly(Value);
    else if (QTextEdit* rich = RichEditOf(this))
        rich->setReadOnly(Value);
}

void TCustomEdit::SetPasswordChar(char Value)
{
    // Any non-zero character turns on the widget's password echo, which shows its own mask
    // character, not Value.
    passwordChar_ = Value;
    if (QLineEdit* edit = LineEditOf(this))
        edit->setEchoMode(Value ? QLineEdit::Password : QLineEdit::Normal);
}

int TCustomEdit::SelStart() const
{
    if (QLineEdit* edit = LineEditOf(this))
        return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (QTextEdit* rich = RichEditOf(this))
        return rich->textCursor().selectionStart();
    // A memo has no branch here, so it reports the stored start rather than its widget's cursor.
    return selStart_;
}

void TCustomEdit::SetSelStart(int Value)
{
    if (QTextEdit* rich = RichEditOf(this)) {
        QTextCursor cursor = rich->textCursor();
        // Positions are clamped to the document length, so Value 50 on a 10-character document
        // puts the cursor at 10.
        cursor.setPosition(std::clamp(Value, 0, RichLength(rich)));
        rich->setTextCursor(cursor);
        return;
    }
    // Other edits clamp to the text length in UTF-16 units: on "abc", Value 10 gives 3. Setting
    // the start always collapses the selection.
    int length = static_cast<int>(Q(Text()).size());
    selStart_ = std::clamp(Value, 0, length);
    selLength_ = 0;
    if (QLineEdit* edit = LineEditOf(this))
        edit->setCursorPosition(selStart_);
}

int TCustomEdit::SelLength() const
{
    if (QLineEdit* edit = LineEditOf(this))
        return edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
    if (QTextEdit* rich = RichEditOf(this))
        return rich->textCursor().selectionEnd() - rich->textCursor().selectionStart();
    return selLength_;
}

void TCustomEdit::SetSelLength(int Value)
{
    if (QTextEdit* rich = RichEditOf(this)) {
        QTextCursor cursor = rich->textCursor();
        const int start = cursor.selectionStart();
        cursor.setPosition(start);
        // The anchor stays at the start and the end is clamped between start and document end, so
        // a negative Value gives an empty selection.
        cursor.setPosition(std::clamp(start + Value, start, RichLength(rich)), QTextCursor::KeepAnchor);
        rich->setTextCursor(cursor);
        return;
    }
    int start = SelStart();
    int length = static_cast<int>(Q(Text()).size());
    selStart_ = start;
    // The length is clamped to what is left after the start: on "hello" with start 2, Value 10
    // gives 3.
    selLength_ = std::clamp(Value, 0, length - start);
    if (QLineEdit* edit = LineEditOf(this))
        edit->setSelection(selStart_, selLength_);
}

std::string TCustomEdit::SelText() const
{
    if (QTextEdit* rich = RichEditOf(this))
        return rich->textCursor().selectedText().replace(QChar::ParagraphSeparator, "\r\n").toStdString();
    return Q(Text()).mid(SelStart(), SelLength()).toStdString();
}

void TCustomEdit::SelectAll()
{
    // The start is set first because SetSelLength measures from SelStart.
    SetSelStart(0);
    SetSelLength(static_cast<int>(Q(Text()).size()));
}

void TCustomEdit::SetAlignment(TAlignment Value)
{
    alignment_ = Value;
    if (QLineEdit* edit = LineEditOf(this))
        edit->setAlignment(AlignmentOf(Value));
}

// The text area as margins of the widget's text.
void TCustomEdit::ApplyTextArea()
{
    QLineEdit* edit = LineEditOf(this);
    if (!edit)
        return;
    if (textArea_.IsEmpty())
        return edit->setTextMargins(0, 0, 0, 0);
    const TRect client = ClientRect();
    // Left and top come from the area's own corner, while right and bottom are its distance from
    // the client's edges; negative values clamp to 0. For example, client 200x24 with area
    // (4,2,190,22) gives margins 4, 2, 10, 2.
    edit->setTextMargins(std::max(0, textArea_.Left), std::max(0, textArea_.Top),
                         std::max(0, client.Right - textArea_.Right), std::max(0, client.Bottom - textArea_.Bottom));
}

void TCustomEdit::BoundsChanged(const TRect& oldBounds)
{
    TNativeControl::BoundsChanged(oldBounds);
    // The right and bottom margins depend on the client size, so they are recomputed after each
    // resize.
    ApplyTextArea();
}

void TCustomEdit::DefaultHandler(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KEYDOWN:
        // Clipboard shortcut keys are turned into WM_PASTE, WM_CUT or WM_COPY and sent through
        // Perform, so a control can refuse them in its handler as it refuses the menu.
        if (UINT msg = ClipboardMessageOfKey(static_cast<WORD>(Message.WParam),
                                             ui::KeyDataToShiftState(Message.LParam))) {
            Perform(msg, 0, 0);
            return;
        }
        break;
    case WM_PASTE:
    case WM_CUT:
    case WM_COPY:
        if (QLineEdit* edit = LineEditOf(this))
            Message.Msg == WM_PASTE ? edit->paste() : Message.Msg == WM_CUT ? edit->cut() : edit->copy();
        else if (QPlainTextEdit* memo = PlainEditOf(this))
            Message.Msg == WM_PASTE ? memo->paste() : Message.Msg == WM_CUT ? memo->cut() : memo->copy();
        else if (QTextEdit* rich = RichEditOf(this))
            Message.Msg == WM_PASTE ? rich->paste() : Message.Msg == WM_CUT ? rich->cut() : rich->copy();
        // A clipboard message that reaches this point is done by the widget and does not go on to
        // the base handler.
        return;
    default: break;
    }
    TNativeControl::DefaultHandler(Message);
}

std::unique_ptr<ui::TNativeWidget> TCustomEdit::MakeNativeWidget()
{
    auto* widget = new TLineEditWidget(ui::WidgetOf(this), this);
    auto native = std::make_unique<ui::TNativeWidget>(widget, Handle());
    auto* edit = native->As<QLineEdit>();
    // textEdited fires only for the user's typing, so Modified marks user changes, while
    // textChanged mirrors every widget change into the control's text.
    QObject::connect(edit, &QLineEdit::textEdited, native.get(), [this] { Modified = true; });
    QObject::connect(edit, &QLineEdit::textChanged, native.get(),
                     [this](const QString& text) { SetText(text.toStdString()); });
    return native;
}

void TCustomEdit::NativeWidgetCreated()
{
    QLineEdit* edit = LineEditOf(this);
    // Signals are blocked so setting the stored text does not come back through textChanged.
    QSignalBlocker quiet(edit);
    edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    edit->setReadOnly(readOnly_);
    edit->setEchoMode(passwordChar_ ? QLineEdit::Password : QLineEdit::Normal);
    edit->setText(Q(Text()));
    // The selection is set after the text because setting the text moves the widget's cursor.
    edit->setSelection(selStart_, selLength_);
    edit->setAlignment(AlignmentOf(alignment_));
    ApplyTextArea();
    ApplyColors();
}

// An edit the program gave a colour of its own (a colour field shows its
// colour as its ground) shows it and its font's colour; others keep the
// desktop's.
void TCustomEdit::ApplyColors()
{
    QWidget* widget = NativeWidget() ? NativeWidget()->Widget() : nullptr;
    if (!widget)
        return;
    if (Color() == clWindow && Font().Color() == clWindowText) {
        // A default palette gives back the desktop's colours for an edit with the standard
        // colours.
        widget->setPalette(QPalette());
        return;
    }
    const auto qcolor = [](TColor color) {
        // ColorToRGB turns system colour constants into plain RGB before they are split into
        // channels.
        const TColor rgb = ColorToRGB(color);
        return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    };
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, qcolor(Color()));
    palette.setColor(QPalette::Text, qcolor(Font().Color()));
    widget->setPalette(palette);
}

void TCustomEdit::Dispatch(TMessage& Message)
{
    if (Message.Msg == EM_SETRECT || Message.Msg == EM_SETRECTNP) {
        const auto* area = reinterpret_cast<const TRect*>(Message.LParam);
        // A null rectangle clears the text area, which sets the margins back to 0.
        textArea_ = area ? *area : TRect{};
        return ApplyTextArea();
    }
    if (Message.Msg == EM_GETRECT) {
        if (auto* area = reinterpret_cast<TRect*>(Message.LParam))
            *area = TextArea();
        return;
    }
    if (Message.Msg == CM_COLORCHANGED || Message.Msg == CM_FONTCHANGED)
        ApplyColors();
    if (Message.Msg != CM_TEXTCHANGED)
        return TNativeControl::Dispatch(Message);
    std::string clipped = ClipText(Text(), maxLength_);
    // Text over the limit is set again clipped; the nested CM_TEXTCHANGED does the rest, so this
    // one reports nothing.
    if (clipped != Text())
        return SetText(clipped); // the nested change reports it
    // The widget is written only when it differs, and with signals blocked, so its textChanged
    // cannot call SetText again in a loop.
    if (QLineEdit* edit = LineEditOf(this); edit && edit->text().toStdString() != Text()) {
        QSignalBlocker quiet(edit);
        edit->setText(Q(Text()));
    }
    // Any change of text drops the stored selection.
    selStart_ = selLength_ = 0;
    TNativeControl::Dispatch(Message);
    Change();
}

std::unique_ptr<ui::TNativeWidget> TMemo::MakeNativeWidget()
{
    auto* widget = new TPlainEditWidget(ui::WidgetOf(this), this);
    auto native = std::make_unique<ui::TNativeWidget>(widget, Handle());
    auto* edit = native->As<QPlainTextEdit>();
    // This handler also sets Modified for program writes that reach the widget, which is why
    // NativeWidgetCreated and Dispatch write with signals blocked.
    QObject::connect(edit, &QPlainTextEdit::textChanged, native.get(), [this, edit] {
        Modified = true;
        SetText(FromWidgetText(edit->toPlainText()));
    });
    return native;
}

void TMemo::NativeWidgetCreated()
{
    QPlainTextEdit* edit = PlainEditOf(this);
    QSignalBlocker quiet(edit);
    edit->setReadOnly(ReadOnly());
    // The control's CRLF breaks go in as LF, the form the widget keeps.
    edit->setPlainText(ToWidgetText(Text()));
}

void TMemo::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_TEXTCHANGED) {
        // If lines_ setting its text comes back here with another text change, syncing_ stops a
        // second copy into lines_.
        if (!syncing_) {
            syncing_ = true;
            lines_->SetText(Text());
            syncing_ = false;
        }
        // The texts are compared in CRLF form, so the widget is rewritten only on a real
        // difference, with signals blocked so Modified stays as it is.
        if (QPlainTextEdit* edit = PlainEditOf(this); edit && FromWidgetText(edit->toPlainText()) != Text()) {
            QSignalBlocker quiet(edit);
            edit->setPlainText(ToWidgetText(Text()));
        }
    }
    // The edit's handling then clips the text to the limit, clears the selection and calls Change.
    TCustomEdit::Dispatch(Message);
}
