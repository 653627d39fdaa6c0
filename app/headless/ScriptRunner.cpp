/*
 * Runs the board without a display from a line-based script, writing what a user would see
 * (message boxes, save dialogs, opened addresses, beeps, mail hand-offs) to Out and script errors
 * to Err. RunScript builds a TRunner, whose Run makes private XDG folders, hooks the headless
 * host's log, run and mail handlers, then starts the normal startup path. RunLines, handed to the
 * host as its run handler, splits each line into words and turns it into host input or a queued
 * answer for a later dialog. The result is 0, or 2 after a folder or script error.
 */
#include "app/headless/ScriptRunner.h"

#include "app/Startup.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/headless/KeySpec.h"
#include "platform/shell/Mapi.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A script line that cannot be run.
struct TScriptError {
    AnsiString Message;
};

// Only newlines become a backslash and n, so each logged box stays on one output line; other
// characters pass unchanged.
AnsiString Escaped(const AnsiString& Text) {
    AnsiString out;
    for (char c : Text)
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    return out;
}

// The words of a line; double quotes group a word with blanks.
std::vector<AnsiString> Words(const AnsiString& Line) {
    std::vector<AnsiString> words;
    std::size_t i = 0;
    while (i < Line.size()) {
        while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t'))
            ++i;
        if (i >= Line.size())
            break;
        AnsiString word;
        // A quoted word runs to the next quote with no escapes: say "a b" c gives say, a b and c,
        // and a bare pair of quotes gives an empty word.
        if (Line[i] == '"') {
            std::size_t end = Line.find('"', i + 1);
            if (end == AnsiString::npos)
                throw TScriptError{"unterminated quote"};
            word = Line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            // An unquoted word ends only at a blank or tab, so a quote inside it is kept as an
            // ordinary character.
            while (i < Line.size() && Line[i] != ' ' && Line[i] != '\t')
                word += Line[i++];
        }
        words.push_back(word);
    }
    return words;
}

int Number(const AnsiString& Word) {
    std::size_t used = 0;
    int value = 0;
    try {
        // stoi accepts a sign; a non-number or an out-of-range value throws and becomes used 0.
        value = std::stoi(Word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Trailing text fails too: 12px stops after two of four characters.
    if (used == 0 || used != Word.size())
        throw TScriptError{"not a number: " + Word};
    return value;
}

// Any value a mail hand-off can return: 0 to 4294967295.
ULONG MailResult(const AnsiString& Word) {
    ULONG value = 0;
    const char* end = Word.data() + Word.size();
    // from_chars takes no sign or leading blanks, so -1 and +5 fail, as does any value past
    // ULONG's range.
    auto [used, error] = std::from_chars(Word.data(), end, value);
    if (error != std::errc() || used != end)
        throw TScriptError{"not a mail result (0 to 4294967295): " + Word};
    return value;
}

// A relative path is resolved against the working directory when the command runs; if getcwd fails
// it is returned as given.
AnsiString Absolute(const AnsiString& Path) {
    if (!Path.empty() && Path[0] == '/')
        return Path;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return Path;
    return AnsiString(cwd) + "/" + Path;
}

AnsiString Joined(const std::vector<AnsiString>& Items) {
    AnsiString out;
    for (const AnsiString& item : Items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

// The run's own runtime and cache folders for as long as it lasts, so that nothing the board
// writes or hands over lands in the user's.
class TPrivateFolders {
public:
    TPrivateFolders() {
        const char* tmp = std::getenv("TMPDIR");
        // The root goes under TMPDIR when that is absolute, else under /tmp.
        FRoot = AnsiString(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/picolam-run-XXXXXX";
        if (mkdtemp(FRoot.data()) == nullptr) {
            // On failure FRoot is cleared and no variable is touched, which Made() reports as
            // false.
            FRoot.clear();
            return;
        }
        // FRoot exists, so AttachmentFolder takes its runtime branch and puts its folder under
        // this root.
        Set("XDG_RUNTIME_DIR", FRoot);
        Set("XDG_CACHE_HOME", FRoot + "/cache");
    }
    // Each variable gets its earlier value back, or is unset if it had none, before the whole tree
    // is removed.
    ~TPrivateFolders() {
        for (const auto& [name, value] : FSaved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ignored;
        if (!FRoot.empty())
            std::filesystem::remove_all(FRoot, ignored);
    }
    TPrivateFolders(const TPrivateFolders&) = delete;
    TPrivateFolders& operator=(const TPrivateFolders&) = delete;
    bool Made() const { return !FRoot.empty(); }

private:
    void Set(const AnsiString& Name, const AnsiString& Value) {
        const char* old = std::getenv(Name.c_str());
        // The old value is saved before being overwritten, so the destructor can restore it.
        FSaved.emplace_back(Name, old != nullptr ? std::optional<AnsiString>(old) : std::nullopt);
        setenv(Name.c_str(), Value.c_str(), 1);
    }

    AnsiString FRoot;
    std::vector<std::pair<AnsiString, std::optional<AnsiString>>> FSaved;
};

class TRunner {
public:
    TRunner(std::istream& Script, std::ostream& Out, std::ostream& Err)
        : FScript(Script), FOut(Out), FErr(Err) {}

    int Run() {
        // Declared first, so the folders and variables last through everything RunPicolam does and
        // are undone when Run returns.
        const TPrivateFolders folders;
        if (!folders.Made()) {
            FErr << "cannot create a temporary folder\n";
            return 2;
        }
        FHost.SetLogHandler([this](const THeadlessLogEntry& Entry) { Print(Entry); });
        FHost.SetKeepLog(false);
        FHost.SetRunHandler([this] { RunLines(); });
        // Mail hand-offs reach Mail instead of a mail program until the transport is reset after
        // RunPicolam returns.
        SetMailTransport([this](const TMailRequest& Request) { return Mail(Request); });
        RunPicolam();
        SetMailTransport(nullptr);
        // 0 unless a script line failed.
        return FResult;
    }

private:
    void Print(const THeadlessLogEntry& Entry) {
        // Menu entries print nothing; each other kind is one line, flushed at once so the output
        // follows the order of events.
        switch (Entry.Kind) {
        case THeadlessLogEntry::MessageBox:
            FOut << "box " << Escaped(Entry.Caption) << " | " << Escaped(Entry.Text) << " | "
                 << Joined(Entry.Buttons) << " -> " << Entry.Answer << "\n";
            break;
        case THeadlessLogEntry::SaveDialog:
            FOut << "save-dialog -> " << Entry.Answer << "\n";
            break;
        case THeadlessLogEntry::Url:
            FOut << "url " << Entry.Text << "\n";
            break;
        case THeadlessLogEntry::Beep:
            FOut << "beep\n";
            break;
        case THeadlessLogEntry::Menu:
            break;
        }
        FOut.flush();
    }

    ULONG Mail(const TMailRequest& Request) {
        // A mail-result line applies to the next hand-off only; without one the hand-off answers
        // MAPI_USER_ABORT, which the board treats as a failure.
        const ULONG result = FNextMailResult.value_or(MAPI_USER_ABORT);
        FNextMailResult.reset();
        for (const TMailAttachment& attachment : Request.Attachments) {
            struct stat st {};
            // -1 when the attachment cannot be read by stat; otherwise its size in bytes, taken
            // while the board's folder still holds it.
            long long bytes = stat(attachment.Path.c_str(), &st) == 0 ? st.st_size : -1;
            FOut << "mail " << Escaped(Request.Subject) << " | " << attachment.Name << " | "
                 << bytes << " -> " << result << "\n";
        }
        FOut.flush();
        return result;
    }

    THeadlessWindow& Window() {
        THeadlessWindow* window = FHost.MainWindow();
        // Commands that act on the board become script errors once it has closed.
        if (window == nullptr)
            throw TScriptError{"the board is not open"};
        return *window;
    }

    void RunLines() {
        AnsiString line;
        int number = 0;
        // Stops at the end of input, at a quit command, at a script error, or once the host
        // reports a quit request.
        while (!FHost.QuitRequested() && std::getline(FScript, line)) {
            ++number;
            // Everything from # on is dropped before splitting, even inside quotes.
            if (auto hash = line.find('#'); hash != AnsiString::npos)
                line.erase(hash);
            try {
                std::vector<AnsiString> words = Words(line);
                if (words.empty())
                    continue;
                // Each command meets the board as a user would: painted, the loop idle.
                FHost.ProcessMessages();
                if (!Command(words))
                    break;
            } catch (const TScriptError& E) {
                FErr << "line " << number << ": " << E.Message << "\n";
                // The run stops at the first bad line; later lines are not run.
                FResult = 2;
                break;
            }
        }
        // Lets pending work finish, asks the board to close as a user would, then processes that
        // close.
        FHost.ProcessMessages();
        if (FHost.MainWindow() != nullptr)
            FHost.RequestClose(*FHost.MainWindow());
        FHost.ProcessMessages();
    }

    // Count leaves out the command word: move 1 2 has three words for a Count of 2.
    static void Arguments(const std::vector<AnsiString>& Words, std::size_t Count) {
        if (Words.size() != Count + 1)
            throw TScriptError{Words[0] + " takes " + std::to_string(Count) + " argument(s)"};
    }

    // Runs one command; false for quit.
    bool Command(const std::vector<AnsiString>& W) {
        const AnsiString& name = W[0];
        if (name == "move" || name == "click" || name == "dblclick" || name == "rclick") {
            Arguments(W, 2);
            int x = Number(W[1]), y = Number(W[2]);
            if (name == "move")
                FHost.MouseMove(Window(), x, y);
            else if (name == "click")
                FHost.Click(Window(), x, y);
            else if (name == "dblclick")
                FHost.DoubleClick(Window(), x, y);
            else
                FHost.Click(Window(), x, y, mbRight);
        } else if (name == "drop") {
            if (W.size() < 2)
                throw TScriptError{"drop takes one path or more"};
            std::vector<AnsiString> paths;
            for (std::size_t i = 1; i < W.size(); ++i)
                paths.push_back(Absolute(W[i]));
            FHost.DropFiles(Window(), paths);
        } else if (name == "key") {
            Arguments(W, 1);
            // The key has to be spelled as ParseKeySpec accepts; anything else is a script error.
            std::optional<THostKeyEvent> key = ParseKeySpec(W[1]);
            if (!key)
                throw TScriptError{"unknown key: " + W[1]};
            FHost.Key(Window(), *key);
        } else if (name == "choose") {
            Arguments(W, 1);
            // Queued, not applied: the choice answers the next menu the board opens.
            FHost.QueueMenuChoice(W[1]);
        } else if (name == "save-answer") {
            Arguments(W, 1);
            // cancel is a keyword here, so a file named cancel has to be given as ./cancel.
            if (W[1] == "cancel")
                FHost.QueueSaveCancel();
            else
                FHost.QueueSaveAnswer(Absolute(W[1]));
        } else if (name == "box-answer") {
            Arguments(W, 1);
            // Queues the value the next message box returns, picked by the word yes, no or ok.
            if (W[1] == "yes")
                FHost.QueueBoxResult(6);
            else if (W[1] == "no")
                FHost.QueueBoxResult(7);
            else if (W[1] == "ok")
                FHost.QueueBoxResult(1);
            else
                throw TScriptError{"box-answer takes yes, no or ok"};
        } else if (name == "mail-result") {
            Arguments(W, 1);
            // Replaces any earlier mail-result that no hand-off has used yet.
            FNextMailResult = MailResult(W[1]);
        } else if (name == "wait") {
            Arguments(W, 1);
            int ms = Number(W[1]);
            // Number already rejects non-integers; this rejects negatives before the cast to
            // unsigned.
            if (ms < 0)
                throw TScriptError{"wait takes a time of 0 or more"};
            FHost.Advance(static_cast<std::uint64_t>(ms));
        } else if (name == "snapshot") {
            Arguments(W, 1);
            TBitmap shot;
            // Copies the host window's screen and forces 24-bit pixels before writing the file.
            shot.Assign(const_cast<TBitmap*>(&Window().Screen()));
            shot.SetPixelFormat(pf24bit);
            try {
                shot.SaveToFile(Absolute(W[1]));
            } catch (const Exception& E) {
                // A save failure becomes a script error carrying the exception's message, so the
                // run ends with 2.
                throw TScriptError{E.Message()};
            }
        } else if (name == "quit") {
            Arguments(W, 0);
            // quit ends the line loop; RunLines still closes the board afterwards.
            return false;
        } else {
            throw TScriptError{"unknown command: " + name};
        }
        return true;
    }

    std::istream& FScript;
    std::ostream& FOut;
    std::ostream& FErr;
    THeadlessHost FHost;
    std::optional<ULONG> FNextMailResult;
    int FResult = 0;
};

} // namespace

int RunScript(std::istream& Script, std::ostream& Out, std::ostream& Err) {
    // The runner lives only for this call; Script, Out and Err have to outlive it.
    return TRunner(Script, Out, Err).Run();
}
