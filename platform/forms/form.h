#pragma once
// The form class: a QWidget with the framework's event handlers. Creation is
// two-phase so that the creation handler runs on a fully built derived form.

#include <QWidget>
#include <cstdint>

namespace orrin {

inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t SC_SCREENSAVE = 0xF140;
inline constexpr uint32_t SC_CLOSE = 0xF060;
inline constexpr uint32_t SC_MINIMIZE = 0xF020;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Called by the application object after construction: runs FormCreate
    // guarded, then shows the form when its design is visible (FormShow just
    // before it becomes visible).
    void AfterConstruction();
    // Called by the application object before deleting the form.
    void BeforeDestruction();

    // Asks the form to close; nothing vetoes it unless FormClose says caNone.
    void Close();
    bool Closed() const { return closed_; }

    // The system-command message: returns the message result. The default
    // handling (result 0) applies the command: SC_CLOSE closes the form,
    // SC_MINIMIZE minimises it.
    virtual intptr_t SysCommand(uint32_t command);

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose(TCloseAction& action) { (void)action; }
    virtual void FormDestroy() {}
    // Whether the stored design is visible (shown after creation).
    virtual bool DesignVisible() const { return true; }
    // Shows the form for the first time; forms with special placement
    // (full screen, a child of a foreign window) override it.
    virtual void ShowForm();

    intptr_t InheritedSysCommand(uint32_t command);
    void closeEvent(QCloseEvent* event) override;

private:
    bool closed_ = false;
    bool closing_ = false;
    bool destroyed_ = false;
};

}  // namespace orrin
