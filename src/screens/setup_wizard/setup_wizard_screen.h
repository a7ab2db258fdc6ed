#pragma once

#include "components/pending_answer.h"
#include "models/setup_status.h"
#include "navigation/screen.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace quorvane {

class AppBar;
class Clipboard;
class Divider;
class ImagePicker;
class ProgressHeader;
class SetupWizardNotifier;
class UrlOpener;
struct PlatformServices;

// The first-run setup of a new store, pushed above the home screen: a welcome
// page, then the steps Brand, Design, Products, Pricing and Launch, one page
// widget each, over the wizard's holder (SetupWizardNotifier), which keeps
// the wizard's state and talks to the backend. The screen shows the page the
// holder's state calls for under the title bar and the progress header, and
// closes once the holder has told the backend that onboarding is complete.
// It refuses back requests: the two final buttons are the only ways out.
class SetupWizardScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetupWizardScreen)

public:
    // "wallet" when the reseller chose to add funds, nothing otherwise.
    using Result = std::optional<QString>;

    SetupWizardScreen(SetupStatus setupStatus, const PlatformServices &platform, QWidget *parent = nullptr);
    ~SetupWizardScreen() override;

    // Answered when the wizard closes (with nothing when it goes without
    // closing, e.g. on sign-out).
    PendingAnswer<Result> result() const { return m_result; }

    bool allowsBack() const override { return false; }

    SetupWizardNotifier &wizard() const { return *m_wizard; }

private:
    // Which page the holder's state calls for.
    struct PageKey
    {
        bool welcome = true;
        bool busy = false;
        int step = 0;
        bool operator==(const PageKey &) const = default;
    };
    PageKey pageKey() const;

    void redraw();
    void showPage();
    QWidget *buildPage(const PageKey &key);
    static QCoro::Task<void> finish(QPointer<SetupWizardScreen> self, bool addFunds);
    void close(const Result &result);

    std::unique_ptr<SetupWizardNotifier> m_wizard;
    ImagePicker *m_imagePicker;
    Clipboard *m_clipboard;
    UrlOpener *m_urlOpener;
    PendingAnswer<Result> m_result;

    AppBar *m_appBar;
    ProgressHeader *m_header;
    Divider *m_divider;
    QVBoxLayout *m_pageLayout;
    QPointer<QWidget> m_page;
    std::optional<PageKey> m_shown;
};

} // namespace quorvane
