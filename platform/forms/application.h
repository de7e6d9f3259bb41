#pragma once
// The application object: owns the one main window, runs the main loop with
// the idle handler, pumps messages on request and shows errors in the
// standard error box.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/fd.h"

class QApplication;
class QMessageBox;
class QSocketNotifier;

namespace orrin {

class TForm;

enum class MessageBoxKind { Plain, Error };

class TApplication : public QObject {
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Creates the Qt application from the process arguments, takes the title
    // from the program's file name and turns SIGTERM, SIGINT, SIGHUP and
    // SIGUSR1 into a close request to the main window. A signal that arrives
    // while a message box is open closes the box as OK would, and no box is
    // shown after it.
    // A lost display connection ends the process with status 0.
    void Initialize(int& argc, char** argv);
    bool Initialized() const { return qt_ != nullptr; }

    const std::string& Title() const { return title_; }

    // Creates a form of class F, owned by the application, into `ref`. The
    // first form created becomes the main form. The form's creation handler
    // runs guarded (an error is shown and creation goes on); a design-visible
    // form is shown afterwards. Any other error while building the form
    // propagates to the caller.
    template <class F, class... Args>
    void CreateForm(F*& ref, Args&&... args) {
        auto form = std::make_unique<F>(std::forward<Args>(args)...);
        ref = form.get();
        Adopt(std::move(form));
    }

    TForm* MainForm() const { return mainForm_; }

    // Runs until the main form has closed (or Terminate): dispatches pending
    // events; when none is pending calls OnIdle with done = true; when done
    // comes back true, blocks until the next event.
    void Run();
    // Dispatches every pending event without blocking.
    void ProcessMessages();
    // Blocks until an event arrives or `milliseconds` have passed, then
    // dispatches what is pending. Used to wait out a frame without spinning;
    // allocates nothing (the wake-up is a timer descriptor made once).
    void WaitForMessages(int milliseconds);
    void Terminate();
    bool Terminated() const { return terminated_; }

    std::function<void(bool& done)> OnIdle;

    // Standard error box: critical icon, the title as caption, a full stop
    // added after a message ending in a letter or digit.
    void ShowException(const std::exception& e);
    void ShowErrorText(const std::string& message);
    // Runs fn, showing any error it raises in the standard error box.
    template <class Fn>
    void Guarded(Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ShowException(e);
        }
    }

    // Simple modal box with an OK button and no icon, captioned with the title.
    void ShowMessage(const std::string& text);

    // Unattended: running inside a screen-saver daemon's window, where nobody
    // can answer a modal box. Every box is then written to standard error as
    // one line, "<title>: <message>", and answered as OK at once.
    void SetUnattended(bool unattended) { unattended_ = unattended; }
    // A termination signal has arrived: the program is on its way out.
    bool Ending() const { return ending_; }

    // Test hook: when set, message boxes that would be shown are handed to it
    // instead (unattended or ending, they are still written as lines).
    using MessageBoxHook = std::function<void(MessageBoxKind, const std::string& caption, const std::string& text)>;
    void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook_ = std::move(hook); }

    // Called by TForm when the main form has closed.
    void MainFormClosed();

    // Destroys the forms (running their destruction handlers), main form last.
    void DestroyForms();
    // Destroys the forms and the Qt application; called once before exit.
    void Finalize();

private:
    void Adopt(std::unique_ptr<TForm> form);
    void InstallSignalHandlers();
    void OnSignal();
    void CloseMainForm();
    // Shows the box modally, or writes it to standard error when no box may be shown.
    void RunBox(MessageBoxKind kind, const std::string& text);

    std::unique_ptr<QApplication> qt_;
    std::string title_ = "orrin";
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool unattended_ = false;
    bool ending_ = false;
    std::vector<QMessageBox*> openBoxes_;  // innermost last
    MessageBoxHook messageBoxHook_;
    QSocketNotifier* signalNotifier_ = nullptr;
    Fd wakeTimerFd_;
    QSocketNotifier* wakeNotifier_ = nullptr;
};

// Turns SIGTERM, SIGINT, SIGHUP and SIGUSR1 into a close request for the
// main loop, from the moment it is called: the first thing the program does.
// A signal the main loop has not acted on within a short grace (it may be
// waiting on a file, a lock or a display server) ends the process with
// status 0. Safe to call again. Without it, Initialize installs the same
// handlers but no grace.
void CatchTerminationSignals();

// The program-wide application object.
TApplication& Application();

// Time the process spent stopped (SIGSTOP ... SIGCONT), in milliseconds,
// accumulated since start; timers leave it out so that a resumed saver goes
// on where it was instead of catching up.
uint32_t PausedMilliseconds();
// Marks the process as awake now; a later resume counts the pause from here.
void MarkAwake();

// Adds the full stop that the standard error box puts after a message that
// ends in a letter or digit.
std::string WithFullStop(const std::string& message);

// The simple message box of the application object.
void ShowMessage(const std::string& text);

}  // namespace orrin
