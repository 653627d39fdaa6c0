/*
 * Holds the single application object, a file-scope TApplication whose address is published as
 * Application, together with its main form, the host loop it drives and its exception handling.
 * Initialize installs host callbacks that run through Guard, so anything thrown in them reaches
 * HandleException, which calls OnException or else ShowException. Idle records the control under
 * the pointer in FMouseControl. ControlDestroyed, Notification and Done clear FMainForm and
 * FMouseControl so they never point at freed objects.
 */
#include "platform/ui/Application.h"

#include "platform/base/FileUtils.h"
#include "platform/base/MultiByte.h"
#include "platform/host/Host.h"
#include "platform/ui/Control.h"

namespace {

// The executable's file name without its extension, for example "Editor.exe" gives "Editor".
AnsiString DefaultTitle() {
    AnsiString name = ExtractFileName(ParamStr(0));
    return ChangeFileExt(name, "");
}

TApplication TheApplication(nullptr);

} // namespace

TApplication* Application = &TheApplication;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FTitle(DefaultTitle()) {}

// SetDestroying runs before the owned forms are freed, so their teardown can tell that the
// application itself is going.
TApplication::~TApplication() {
    SetDestroying();
    DestroyComponents();
}

// CreateForm calls this for each form and Run calls it again, so the host handlers are installed
// anew on every call.
void TApplication::Initialize() {
    THost& host = THost::Current();
    host.SetIdleHandler([this] { Guard([this] { Idle(); }); });
    host.SetSysColorChangeHandler([this] {
        Guard([] {
            // By index: a handler may create or free forms.
            const std::vector<TCustomForm*>& forms = AllForms();
            for (std::size_t i = 0; i < forms.size(); ++i)
                forms[i]->Perform(CM_SYSCOLORCHANGE, 0, 0);
        });
    });
}

void TApplication::Run() {
    if (FMainForm == nullptr)
        return;
    Initialize();
    // Terminate may be called during Initialize or during the main form's Show; Run then returns
    // without entering the host loop.
    if (FTerminated)
        return;
    FMainForm->Show();
    if (FTerminated)
        return;
    THost::Current().Run();
}

void TApplication::Terminate() {
    FTerminated = true;
    THost::Current().Quit();
}

void TApplication::ProcessMessages() {
    THost::Current().ProcessMessages();
}

void TApplication::BeginModalWait() {
    // Only the outermost Begin sets busy. For example, Begin, Begin, End leaves the count at 1, so
    // the host is still busy.
    if (FModalWaits++ == 0)
        THost::Current().SetBusy(true);
}

void TApplication::EndModalWait() {
    if (--FModalWaits == 0)
        THost::Current().SetBusy(false);
}

TModalWait::TModalWait() {
    Application->BeginModalWait();
}

TModalWait::~TModalWait() {
    Application->EndModalWait();
}

void TApplication::Idle() {
    if (InModalWait())
        return;
    TPoint pos;
    GetCursorPos(&pos);
    TControl* capture = GetCaptureControl();
    TControl* control = FindDragTarget(pos, true);
    // If the pointer is still over the same control, or still over no control, no message is sent.
    if (control == FMouseControl)
        return;
    // While a control holds the capture, it alone hears that the pointer left or entered it.
    if (FMouseControl != nullptr && (capture == nullptr || capture == FMouseControl))
        FMouseControl->Perform(CM_MOUSELEAVE, 0, 0);
    // FMouseControl is updated even when the capture blocks both messages. Once the capture is
    // released, the next change is measured from this control.
    FMouseControl = control;
    if (FMouseControl != nullptr && (capture == nullptr || capture == FMouseControl))
        FMouseControl->Perform(CM_MOUSEENTER, 0, 0);
}

HWND TApplication::Handle() const {
    return THost::Current().ApplicationHandle();
}

void TApplication::HandleException(TObject* Sender) {
    std::exception_ptr current = std::current_exception();
    // Called outside a catch handler there is no current exception, so nothing happens.
    if (current == nullptr)
        return;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
    } catch (const Exception& E) {
        if (FOnException)
            FOnException(Sender, E);
        else
            ShowException(E);
    } catch (...) {
        // A non-Exception throw is shown with empty text, because ExceptionText returns an empty
        // message unchanged.
        Exception E("");
        if (FOnException)
            FOnException(Sender, E);
        else
            ShowException(E);
    }
}

AnsiString TApplication::ExceptionText(const AnsiString& Message) {
    if (Message.empty())
        return Message;
    // The last character is told by its first byte.
    std::size_t last = Message.size() - 1;
    // Steps back over bytes that IsTrailByte reports as trail bytes. Example: "Error" ends in 'r',
    // which sorts after '.', so the result is "Error."; "Failed!" ends in '!', which sorts before
    // '.', so it is left unchanged.
    while (last > 0 && IsTrailByte(static_cast<unsigned char>(Message[last])))
        --last;
    if (static_cast<unsigned char>(Message[last]) > static_cast<unsigned char>('.'))
        return Message + ".";
    return Message;
}

void TApplication::ShowException(const Exception& E) {
    THostMessageBoxParams params;
    params.Caption = FTitle;
    params.Text = ExceptionText(E.Message());
    params.Icon = THostBoxIcon::Error;
    params.Buttons = {{"OK", 1}};
    params.DefaultButton = 0;
    // Escape returns 1, the id of the only button, so it acts like OK.
    params.EscapeResult = 1;
    // The main form's window owns the box once that window exists; until then the application
    // window owns it.
    params.Owner =
        FMainForm != nullptr && FMainForm->HandleAllocated() ? FMainForm->Handle() : Handle();
    THost::Current().MessageBox(params);
}

void TApplication::Guard(const std::function<void()>& Task) {
    try {
        Task();
    } catch (...) {
        // The application itself is passed as the Sender.
        HandleException(this);
    }
}

void TApplication::ControlDestroyed(TControl* Control) {
    if (FMouseControl == Control)
        FMouseControl = nullptr;
    if (static_cast<TControl*>(FMainForm) == Control)
        FMainForm = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == static_cast<TComponent*>(FMainForm))
        FMainForm = nullptr;
}

void TApplication::Done() {
    // Freeing the forms first lets their destructors call ControlDestroyed while the fields still
    // hold them; the resets follow.
    DestroyComponents();
    FMainForm = nullptr;
    FMouseControl = nullptr;
    FTerminated = false;
    FTitle = DefaultTitle();
    FOnException = nullptr;
}
