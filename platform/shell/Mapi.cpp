/*
 * Turns a Simple MAPI message into a TMailRequest and hands it to the transport. MapiSendMail
 * checks the session and pointers and converts the recipients. It copies every attachment into the
 * spool before any transport runs. It then calls the test transport or xdg-email and removes the
 * copies unless the message was taken.
 */
#include "platform/shell/Mapi.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/shell/MailSpool.h"
#include "platform/shell/XdgEmail.h"

namespace {
TMailTransport& Transport() {
    // Empty by default; an empty function selects xdg-email below.
    static TMailTransport transport;
    return transport;
}

AnsiString Text(const char* Value) {
    return Value != nullptr ? AnsiString(Value) : AnsiString();
}

// The name the mail shows: the given one or the path's, as a plain file name.
AnsiString AttachmentName(const MapiFileDesc& File) {
    AnsiString name = ExtractFileName(Text(File.lpszFileName));
    if (name.empty())
        name = ExtractFileName(Text(File.lpszPathName));
    // "." or ".." would name the copy's folder or its parent, so they fall back to "attachment"
    // like an empty name.
    if (name.empty() || name == "." || name == "..")
        name = "attachment";
    return name;
}

AnsiString Address(const char* Value) {
    AnsiString address = Text(Value);
    if (address.rfind("SMTP:", 0) == 0)
        address.erase(0, 5);
    return address;
}

ULONG SpoolError(TSpoolResult Result) {
    return Result == TSpoolResult::NotFound ? MAPI_E_ATTACHMENT_NOT_FOUND
                                            : MAPI_E_ATTACHMENT_OPEN_FAILURE;
}

void RemoveCopies(const TMailRequest& Request) {
    // Only attachments already pushed are listed; a failed SpoolCopy has cleaned up its own
    // folder.
    for (const TMailAttachment& attachment : Request.Attachments)
        RemoveSpoolCopy(attachment.Path);
}
} // namespace

void SetMailTransport(TMailTransport Transport) {
    ::Transport() = std::move(Transport);
}

ULONG MapiSendMail(LHANDLE Session, std::uintptr_t UIParam, const MapiMessage* Message, FLAGS Flags,
                   ULONG) {
    if (Session != 0)
        return MAPI_E_INVALID_SESSION;
    if (Message == nullptr || (Message->nRecipCount > 0 && Message->lpRecips == nullptr) ||
        (Message->nFileCount > 0 && Message->lpFiles == nullptr))
        return MAPI_E_INVALID_MESSAGE;

    TMailRequest request;
    request.Subject = Text(Message->lpszSubject);
    request.Body = Text(Message->lpszNoteText);
    request.Dialog = (Flags & MAPI_DIALOG) != 0;
    request.Parent = UIParam;
    for (ULONG i = 0; i < Message->nRecipCount; ++i) {
        const MapiRecipDesc& recip = Message->lpRecips[i];
        // MAPI_ORIG (0) and anything past MAPI_BCC are refused, before any file is copied.
        if (recip.ulRecipClass < MAPI_TO || recip.ulRecipClass > MAPI_BCC)
            return MAPI_E_BAD_RECIPTYPE;
        request.Recipients.push_back(
            {recip.ulRecipClass, Text(recip.lpszName), Address(recip.lpszAddress)});
    }

    // The spool is made only for a message with attachments; if it throws, nothing has been copied
    // yet.
    const AnsiString spool = Message->nFileCount > 0 ? MailSpoolFolder() : AnsiString();
    for (ULONG i = 0; i < Message->nFileCount; ++i) {
        const MapiFileDesc& file = Message->lpFiles[i];
        TMailAttachment attachment{{}, AttachmentName(file)};
        const TSpoolResult copied =
            SpoolCopy(spool, Text(file.lpszPathName), attachment.Name, attachment.Path);
        if (copied != TSpoolResult::Copied) {
            RemoveCopies(request);
            // A spool that cannot take the copy is this machine's fault, not the mail program's.
            if (copied == TSpoolResult::WriteFailure)
                throw EFCreateError(attachment.Path);
            return SpoolError(copied);
        }
        request.Attachments.push_back(attachment);
    }

    ULONG result = MAPI_E_FAILURE;
    try {
        result = Transport() ? Transport()(request) : SendWithXdgEmail(request);
    } catch (...) {
        // A transport that fails unexpectedly is a failure of the hand-off, never a crash.
        result = MAPI_E_FAILURE;
    }
    // Nobody will read the copies of a message that was not taken.
    if (result != SUCCESS_SUCCESS)
        RemoveCopies(request);
    // The sweep runs only when this call used the spool, which MailSpoolFolder has just checked.
    if (!spool.empty())
        SweepMailSpool();
    return result;
}
