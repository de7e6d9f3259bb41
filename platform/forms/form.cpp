#include "platform/forms/form.h"

#include <QCloseEvent>
#include <QTimer>

#include "platform/forms/application.h"

namespace orrin {

TForm::TForm(QWidget* parent) : QWidget(parent) {}

TForm::~TForm() = default;

void TForm::AfterConstruction() {
    Application().Guarded([this] { FormCreate(); });
    if (DesignVisible() && !closed_) ShowForm();
}

void TForm::ShowForm() { show(); }


void TForm::BeforeDestruction() {
    if (destroyed_) return;
    destroyed_ = true;
    Application().Guarded([this] { FormDestroy(); });
}

void TForm::Close() {
    if (closed_ || closing_) return;
    closing_ = true;
    TCloseAction action = TCloseAction::caHide;
    Application().Guarded([&] { FormClose(action); });
    closing_ = false;
    if (action == TCloseAction::caNone) return;
    closed_ = true;
    hide();
    if (Application().MainForm() == this) Application().MainFormClosed();
}

intptr_t TForm::SysCommand(uint32_t command) { return InheritedSysCommand(command); }

intptr_t TForm::InheritedSysCommand(uint32_t command) {
    switch (command & 0xFFF0u) {
        case SC_CLOSE:
            // Deferred: the request may arrive inside a close event of the window system.
            QTimer::singleShot(0, this, [this] { Close(); });
            break;
        case SC_MINIMIZE:
            showMinimized();
            break;
        default:
            break;
    }
    return 0;
}

void TForm::closeEvent(QCloseEvent* event) {
    // Close() never closes the widget through Qt, so a close event always
    // comes from outside (the window manager's close request): it is the
    // system close command, which a form may swallow.
    event->ignore();
    SysCommand(SC_CLOSE);
}

}  // namespace orrin
