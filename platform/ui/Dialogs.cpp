/*
 * Every dialog here fills a TDialogRequest and hands it to RunDialog. RunDialog either shows the
 * request through the backend or, while a script is active, answers it from a queue of scripted
 * answers and records the request with its answer. All script state lives in one process-wide
 * DialogScript: BeginDialogScript resets it and EndDialogScript switches it off, while records and
 * beeps stay readable afterwards. MessageBox turns flag bits into buttons and default and cancel
 * answers, and MessageDlg builds its buttons from a set and asks again after each press of Hilfe.
 * While the session is ending, each dialog gets its cancel answer and is neither shown nor
 * recorded.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Help.h"
#include "platform/ui/SessionEnd.h"

namespace ui {
namespace {

// The state shared by RunDialog, MessageBeep and the test functions: answers are taken from the
// front, and records and beeps grow in call order.
struct DialogScript {
    bool active = false;
    std::deque<TDialogAnswer> answers;
    std::vector<TDialogRecord> records;
    std::vector<UINT> beeps;
};

DialogScript& Script()
{
    // The object is never deleted, so the returned reference stays valid even for calls made
    // during static destruction.
    static DialogScript* script = new DialogScript;
    return *script;
}

using backend::TMessageIcon;

TMessageIcon IconOfFlags(UINT flags)
{
    // Only the icon bits 0xF0 count, and aliases share values (MB_ICONHAND and MB_ICONERROR are
    // 0x10), so they map alike. Any other value, such as 0x50, gives no icon.
    switch (flags & 0xF0) {
    case MB_ICONSTOP: return TMessageIcon::Critical;
    case MB_ICONQUESTION: return TMessageIcon::Question;
    case MB_ICONWARNING: return TMessageIcon::Warning;
    case MB_ICONINFORMATION: return TMessageIcon::Information;
    default: return TMessageIcon::None;
    }
}

// Each button's letter answers the box, with Alt or alone.
std::vector<TDialogButton> MessageBoxButtons(UINT flags)
{
    // The low four bits pick the button set. MB_OK (0) and any unlisted value, such as 6, give a
    // single OK.
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return {{"OK", IDOK}, {"&Abbrechen", IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"&Abbrechen", IDABORT}, {"&Wiederholen", IDRETRY}, {"&Ignorieren", IDIGNORE}};
    case MB_YESNOCANCEL: return {{"&Ja", IDYES}, {"&Nein", IDNO}, {"&Abbrechen", IDCANCEL}};
    case MB_YESNO: return {{"&Ja", IDYES}, {"&Nein", IDNO}};
    case MB_RETRYCANCEL: return {{"&Wiederholen", IDRETRY}, {"&Abbrechen", IDCANCEL}};
    default: return {{"OK", IDOK}};
    }
}

int ModalResultOf(TMsgDlgBtn b)
{
    // mbHelp gives mrNone, which MessageDlg reads as "show the help page and ask again".
    switch (b) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
    }
    return mrNone;
}

std::string DialogTitle(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warnung";
    case mtError: return "Fehler";
    case mtInformation: return "Information";
    case mtConfirmation: return "Bestätigen";
    // mtCustom and any other type take the application's title, or an empty title when there is no
    // Application.
    default: return Application ? Application->Title : std::string();
    }
}

std::string ApplicationTitle() { return Application ? Application->Title : std::string(); }

} // namespace

std::string ButtonCaption(TMsgDlgBtn Button)
{
    // Abort and Cancel share the caption "&Abbrechen", and the ampersand marks each caption's
    // access letter.
    switch (Button) {
    case mbYes: return "&Ja";
    case mbNo: return "&Nein";
    case mbOK: return "OK";
    case mbCancel: return "&Abbrechen";
    case mbAbort: return "&Abbrechen";
    case mbRetry: return "&Wiederholen";
    case mbIgnore: return "&Ignorieren";
    case mbAll: return "A&lle";
    case mbNoToAll: return "N&ein für alle";
    case mbYesToAll: return "Ja &für alle";
    case mbHelp: return "&Hilfe";
    }
    // Reached only for a value outside the enum, which gets an empty caption.
    return {};
}

void WidenForTitle(TCustomForm& Form)
{
    // Only a window of its own with a frame has a title bar.
    if (Form.BorderStyle() == bsNone || Form.Parent() || Form.Caption().empty())
        return;
    const int needed = TitleBarWidth(Form.Caption());
    // The form only grows: a form already wide enough keeps its width.
    if (Form.Width() < needed)
        Form.SetWidth(needed);
}

TDialogAnswer RunDialog(const TDialogRequest& Request, const std::function<TDialogAnswer()>& show)
{
    // A program that is ending asks nothing: nobody is there to answer.
    if (SessionEnding())
        return {Request.CancelResult, Request.Value};
    DialogScript& s = Script();
    if (!s.active)
        return show();
    // With no scripted answer left, the default button answers and the request's own Value comes
    // back, so an input dialog returns its text unchanged.
    TDialogAnswer answer{Request.DefaultResult, Request.Value};
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    // The record is made after the answer is chosen, so each record pairs the request with the
    // answer it got, default answers included.
    s.records.push_back({Request, answer});
    return answer;
}

void BeginDialogScript()
{
    DialogScript& s = Script();
    s.active = true;
    s.answers.clear();
    s.records.clear();
    s.beeps.clear();
}

void EndDialogScript()
{
    DialogScript& s = Script();
    s.active = false;
    // Only unused answers are dropped here: records and beeps stay until the next
    // BeginDialogScript, and records also until ClearRecordedDialogs.
    s.answers.clear();
}

bool DialogScriptActive() { return Script().active; }
void ScriptAnswer(int Result, const std::string& Value) { Script().answers.push_back({Result, Value}); }
int ScriptedAnswersLeft() { return static_cast<int>(Script().answers.size()); }
const std::vector<TDialogRecord>& RecordedDialogs() { return Script().records; }
void ClearRecordedDialogs() { Script().records.clear(); }
const std::vector<UINT>& RecordedBeeps() { return Script().beeps; }

bool MessageBeep(UINT Type)
{
    DialogScript& s = Script();
    // A beep doesn't go through RunDialog, so it never uses up a scripted answer and is never
    // recorded as a dialog.
    if (s.active) {
        s.beeps.push_back(Type);
        return true;
    }
    backend::Beep(); // the desktop has one alert sound for every kind
    return true;
}

int MessageBox(HWND, const std::string& Text, const std::string& Caption, UINT Flags)
{
    TDialogRequest r;
    r.Kind = "MessageBox";
    r.Caption = Caption;
    r.Text = Text;
    r.Buttons = MessageBoxButtons(Flags);
    // Bits 0xF00 give a button index: MB_DEFBUTTON2 (0x100) gives 1. The index is clamped to the
    // last button, so MB_DEFBUTTON3 with MB_YESNO picks Nein, and with MB_OK it picks OK.
    size_t defaultIndex = (Flags & 0xF00) >> 8;
    r.DefaultResult = r.Buttons[std::min(defaultIndex, r.Buttons.size() - 1)].Result;
    // Escape answers the last button: Abbrechen for the sets that have it, and Ignorieren for
    // MB_ABORTRETRYIGNORE.
    r.CancelResult = r.Buttons.size() == 1 ? r.Buttons[0].Result : r.Buttons.back().Result;
    if ((Flags & 0x0F) == MB_YESNO)
        r.CancelResult = IDNO;
    // The owner window is not used. The lambda captures r by reference and runs only inside
    // RunDialog, while r is still alive.
    return RunDialog(r, [&] { return backend::ShowMessageWindow(r, IconOfFlags(Flags)); }).Result;
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
    TDialogRequest r;
    r.Kind = "MessageDlg";
    r.Caption = DialogTitle(DlgType);
    r.Text = Msg;
    r.HelpContext = HelpCtx;
    // Buttons are added in enum order from mbYes to mbHelp, so their order follows the enum, not
    // the caller's listing.
    for (int b = mbYes; b <= mbHelp; ++b)
        if (Buttons.Contains(static_cast<TMsgDlgBtn>(b)))
            r.Buttons.push_back({ButtonCaption(static_cast<TMsgDlgBtn>(b)), ModalResultOf(static_cast<TMsgDlgBtn>(b))});
    // An empty button set still gets OK, so the dialog can be answered.
    if (r.Buttons.empty())
        r.Buttons.push_back({"OK", mrOk});
    // Enter takes OK or Yes when offered, else the first button; Escape
    // takes Cancel, else No, else OK.
    r.DefaultResult = Buttons.Contains(mbOK) ? mrOk : Buttons.Contains(mbYes) ? mrYes : r.Buttons.front().Result;
    r.CancelResult = mrCancel;
    // Without Cancel, Escape gives No, else OK, else mrCancel even though no Cancel button is
    // shown. For example, {mbAbort, mbRetry} gives mrCancel.
    if (!Buttons.Contains(mbCancel))
        r.CancelResult = Buttons.Contains(mbNo) ? mrNo : (Buttons.Contains(mbOK) ? mrOk : mrCancel);
    TMessageIcon icon = DlgType == mtWarning ? TMessageIcon::Warning
        : DlgType == mtError                 ? TMessageIcon::Critical
        : DlgType == mtInformation           ? TMessageIcon::Information
        : DlgType == mtConfirmation          ? TMessageIcon::Question
                                             : TMessageIcon::None;
    // "Hilfe" answers no question: the page opens and the box asks again.
    const bool offersHelp = Buttons.Contains(mbHelp) && r.Buttons.size() > 1;
    // mbHelp sorts last, so when offersHelp holds the default is never Help, and an exhausted
    // script ends the loop at once. Each pass is a new dialog and, while scripting, uses up an
    // answer and adds a record.
    for (;;) {
        const int result = RunDialog(r, [&] { return backend::ShowMessageWindow(r, icon); }).Result;
        if (!offersHelp || result != ModalResultOf(mbHelp))
            return result;
        ShowHelpContext(HelpCtx);
    }
}

// Enter and Escape both answer mrOk, and the answer is dropped. The kind is "MessageDlg", so tests
// see it beside MessageDlg calls.
void ShowMessage(const std::string& Msg)
{
    TDialogRequest r;
    r.Kind = "MessageDlg";
    r.Caption = ApplicationTitle();
    r.Text = Msg;
    r.Buttons = {{"OK", mrOk}};
    r.DefaultResult = mrOk;
    r.CancelResult = mrOk;
    RunDialog(r, [&] { return backend::ShowMessageWindow(r, TMessageIcon::None); });
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value)
{
    TDialogRequest r;
    r.Kind = "InputQuery";
    r.Caption = Caption;
    r.Text = Prompt;
    r.Buttons = {{"OK", mrOk}, {"Abbrechen", mrCancel}};
    r.DefaultResult = mrOk;
    r.CancelResult = mrCancel;
    // The current text is offered for editing, and it is also what a test without a scripted
    // answer gets back.
    r.Value = Value;
    TDialogAnswer a = RunDialog(r, [&] { return backend::ShowInputWindow(r); });
    // On any answer but OK, Value is left untouched.
    if (a.Result != mrOk)
        return false;
    Value = a.Value;
    return true;
}

std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default)
{
    std::string value = Default;
    // Cancel returns Default, while OK returns the edited text even when it is empty.
    return InputQuery(Caption, Prompt, value) ? value : Default;
}

} // namespace ui
