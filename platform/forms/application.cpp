#include "platform/forms/application.h"

#include <fcntl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <atomic>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/clock.h"
#include "platform/core/exception.h"
#include "platform/core/fd.h"
#include "platform/core/translation.h"
#include "platform/forms/form.h"
#include "platform/forms/session_bus.h"
#include "platform/forms/toolkit_notes.h"
#include "platform/windowing/window_system.h"

namespace orrin {
namespace {

// The signal pipe lives as long as the process and is never closed: a signal
// can come while the process exits, and its handler must not write into a
// number that has been closed and given to another file meanwhile.
struct SignalPipe {
    Fd read, write;
};
const SignalPipe* signalPipe = nullptr;  // made once, before any handler can run
std::atomic<uint32_t> lastAwake{0};
std::atomic<uint32_t> pausedTotal{0};

// How long a termination signal waits for the main loop to close the window
// before the process ends anyway: whatever the program waits on then (a long
// read, another process's lock, a display server that does not answer), the
// signal ends it within a second, with status 0.
constexpr long kGraceMilliseconds = 500;
timer_t graceTimer;
std::atomic<bool> graceTimerMade{false};
std::atomic_flag graceArmed = ATOMIC_FLAG_INIT;

// Every file write is a replacement by rename, so ending between any two
// instructions loses nothing stored; standard error is unbuffered.
void EndNow(int) { ::_exit(0); }

void OnTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the main loop reads the pipe.
    [[maybe_unused]] auto n = ::write(signalPipe->write.get(), &byte, 1);
    if (graceTimerMade.load() && !graceArmed.test_and_set()) {
        itimerspec due{};
        due.it_value.tv_nsec = kGraceMilliseconds * 1000000L;
        ::timer_settime(graceTimer, 0, &due, nullptr);
    }
}

// SIGUSR1 is what some lockers send a saver they want started afresh; like
// the others it asks the window to close, so the host sees a clean end.
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};

void MakeGraceTimer() {
    if (graceTimerMade.load()) return;
    struct sigaction end {};
    end.sa_handler = EndNow;
    sigemptyset(&end.sa_mask);
    sigaction(SIGALRM, &end, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (::timer_create(CLOCK_MONOTONIC, &event, &graceTimer) == 0) graceTimerMade.store(true);
}

// A signal that comes while the toolkit is still starting waits in the pipe
// for the main loop instead of killing the process.
void InstallTerminationHandlers() {
    if (!signalPipe) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
        signalPipe = new SignalPipe{Fd(ends[0]), Fd(ends[1])};
    }
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kTerminationSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace

// The grace belongs to the program's entry: a process that only hosts the
// application object (a test) goes on after a signal.
void CatchTerminationSignals() {
    MakeGraceTimer();
    InstallTerminationHandlers();
}

namespace {

// Runs as soon as the process continues, before any timer of the event loop:
// the time since the loop was last awake was spent stopped.
void OnContinue(int) {
    const uint32_t now = timeGetTime();
    pausedTotal.fetch_add(now - lastAwake.load());
    lastAwake.store(now);
}

}  // namespace

uint32_t PausedMilliseconds() { return pausedTotal.load(); }
void MarkAwake() { lastAwake.store(timeGetTime()); }

TApplication& Application() {
    // Never destroyed: a process that ends without Finalize (Qt exits on its
    // own when the display goes away) must not run Qt destructors after Qt's
    // own state is gone. Finalize tears everything down on a normal exit.
    static TApplication* const app = new TApplication;
    return *app;
}

std::string WithFullStop(const std::string& message) {
    const QString text = QString::fromStdString(message);
    if (text.isEmpty()) return message;
    const auto ucs4 = text.toUcs4();
    const char32_t last = ucs4.back();
    return QChar::isLetterOrNumber(last) ? message + "." : message;
}

void ShowMessage(const std::string& text) { Application().ShowMessage(text); }

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Finalize() {
    // Forms and notifiers are Qt objects: they must go before the Qt application object.
    DestroyForms();
    delete signalNotifier_;
    signalNotifier_ = nullptr;
    delete wakeNotifier_;
    wakeNotifier_ = nullptr;
    wakeTimerFd_.reset();
    // Some window systems' clients can wait for good while Qt takes their
    // connection down (Wayland's event thread waits for a read that no other
    // thread will make). The windows are gone and the process ends next; the
    // server frees what a client held once its connection closes.
    if (qt_ && CurrentWindowSystem().Ending()) {
        std::fflush(nullptr);
        (void)qt_.release();
        return;
    }
    qt_.reset();
}

void TApplication::Initialize(int& argc, char** argv) {
    terminated_ = false;
    if (argc > 0 && argv[0]) title_ = std::filesystem::path(argv[0]).stem().string();
    InstallTerminationHandlers();
    DropToolkitNotesNobodyCaused();
    if (!QCoreApplication::instance()) {
        KeepFromLaunchingSessionBus();
        qt_ = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    ending_ = false;
    unattended_ = false;
    openBoxes_.clear();
    InstallSignalHandlers();
}

void TApplication::InstallSignalHandlers() {
    InstallTerminationHandlers();
    if (!signalPipe) return;
    struct sigaction cont {};
    cont.sa_handler = OnContinue;
    sigemptyset(&cont.sa_mask);
    cont.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &cont, nullptr);
    MarkAwake();
    if (!signalNotifier_) {
        signalNotifier_ = new QSocketNotifier(signalPipe->read.get(), QSocketNotifier::Read, this);
        connect(signalNotifier_, &QSocketNotifier::activated, this, [this] { OnSignal(); });
    }
}

void TApplication::OnSignal() {
    char buf[64];
    while (::read(signalPipe->read.get(), buf, sizeof buf) > 0) {
    }
    ending_ = true;
    if (!openBoxes_.empty()) {
        // Answered as OK; the code that showed a box goes on as after OK, and
        // the close request follows once it has (not in the middle of it).
        for (auto it = openBoxes_.rbegin(); it != openBoxes_.rend(); ++it) (*it)->done(QMessageBox::Ok);
        QMetaObject::invokeMethod(this, [this] { CloseMainForm(); }, Qt::QueuedConnection);
        return;
    }
    CloseMainForm();
}

void TApplication::CloseMainForm() {
    // A termination signal is a close request to the main window, as from outside.
    if (mainForm_ && !mainForm_->Closed()) mainForm_->Close();
    else Terminate();
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    TForm* raw = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = raw;
    raw->AfterConstruction();
}

void TApplication::Run() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    while (!terminated_) {
        MarkAwake();
        QCoreApplication::sendPostedEvents();
        const bool busy = dispatcher->processEvents(QEventLoop::AllEvents);
        if (terminated_) break;
        if (busy) continue;
        bool done = true;
        if (OnIdle) Guarded([&] { OnIdle(done); });
        if (terminated_) break;
        if (done) dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void TApplication::ProcessMessages() {
    QCoreApplication::sendPostedEvents();
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

void TApplication::WaitForMessages(int milliseconds) {
    if (milliseconds <= 0) {
        ProcessMessages();
        return;
    }
    if (!wakeTimerFd_) {
        wakeTimerFd_.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
        if (!wakeTimerFd_) {
            ProcessMessages();
            return;
        }
        wakeNotifier_ = new QSocketNotifier(wakeTimerFd_.get(), QSocketNotifier::Read, this);
        connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] {
            uint64_t expirations = 0;
            [[maybe_unused]] auto n = ::read(wakeTimerFd_.get(), &expirations, sizeof expirations);
        });
    }
    itimerspec due{};
    due.it_value.tv_sec = milliseconds / 1000;
    due.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    ::timerfd_settime(wakeTimerFd_.get(), 0, &due, nullptr);
    QCoreApplication::sendPostedEvents();
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    MarkAwake();
    const itimerspec off{};
    ::timerfd_settime(wakeTimerFd_.get(), 0, &off, nullptr);
}

void TApplication::Terminate() {
    terminated_ = true;
    if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void TApplication::MainFormClosed() { Terminate(); }

void TApplication::ShowException(const std::exception& e) { ShowErrorText(e.what()); }

void TApplication::ShowErrorText(const std::string& message) {
    const std::string text = WithFullStop(TranslateMessage(message));
    if (messageBoxHook_ && !unattended_ && !ending_) {
        messageBoxHook_(MessageBoxKind::Error, title_, text);
        return;
    }
    RunBox(MessageBoxKind::Error, text);
}

void TApplication::ShowMessage(const std::string& message) {
    const std::string text = TranslateMessage(message);
    if (messageBoxHook_ && !unattended_ && !ending_) {
        messageBoxHook_(MessageBoxKind::Plain, title_, text);
        return;
    }
    RunBox(MessageBoxKind::Plain, text);
}

void TApplication::RunBox(MessageBoxKind kind, const std::string& text) {
    if (unattended_ || ending_ || !QCoreApplication::instance()) {
        std::string line = text;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), line.c_str());
        std::fflush(stderr);
        return;
    }
    QMessageBox box(kind == MessageBoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QString::fromStdString(title_), QString::fromStdString(text), QMessageBox::Ok);
    openBoxes_.push_back(&box);
    box.exec();
    std::erase(openBoxes_, &box);
}

void TApplication::DestroyForms() {
    // The main form goes last, as the framework frees its components in reverse order of creation.
    while (!forms_.empty()) {
        auto form = std::move(forms_.back());
        forms_.pop_back();
        form->BeforeDestruction();
        if (form.get() == mainForm_) mainForm_ = nullptr;
    }
}

}  // namespace orrin
