/*
 * Extends the screen fixture for store tab tests. It installs its own clipboard into the
 * registry's platform and scripts empty answers for products and setup status. Helpers then script
 * the dashboard's store settings, load the settings provider, push a store tab and read back the
 * form fields of sent requests and the current message bar. Call answerStore before loadStore or
 * showTab, so the dashboard reply is in place when the load goes out.
 */
#pragma once

#include "components/message_bar.h"
#include "fakes/fake_clipboard.h"
#include "providers/store_settings_provider.h"
#include "screens/store/store_tab.h"
#include "screens/screen_fixture.h"
#include "support/test_helpers.h"

#include <QAbstractButton>
#include <QTest>

namespace quorvane::testing {

// A store tab over the screen fixture's scripted backend, with a clipboard.
struct StoreTabFixture : ScreenFixture
{
    // Shadows the base fixture's clipboard. The constructor points the platform at this one, so
    // copies made by the store tab land here.
    FakeClipboard clipboard;

    StoreTabFixture()
    {
        // Copies the platform the base constructor installed, swaps in the clipboard and writes it
        // back, which keeps every other fake in place.
        PlatformServices platform = Registry::instance().platform();
        platform.clipboard = &clipboard;
        Registry::instance().setPlatform(platform);
        // Default answers so the tab's product and setup requests succeed with nothing to show. A
        // test can replace them with answer().
        answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[]}})");
        answer(QStringLiteral("get_setup_status"), R"({"success":true,"data":{}})");
    }

    // Wraps bare JSON members in the dashboard envelope. For example, store(R"("x":1)") gives
    // {"success":true,"data":{"store_settings":{"x":1}}}. The fields must be valid members without
    // braces.
    static QByteArray store(const QByteArray &fields)
    {
        return R"({"success":true,"data":{"store_settings":{)" + fields + "}}}";
    }

    void answerStore(const QByteArray &fields) { answer(QStringLiteral("dashboard"), store(fields)); }

    // Blocks until the store settings provider finishes loading from the scripted dashboard reply.
    void loadStore() { testing::await(Registry::instance().read(storeSettingsProvider).load()); }

    StoreTab *showTab()
    {
        // The tab is parented to the navigator, so it is destroyed with the fixture's window.
        auto *tab = new StoreTab(navigator);
        navigator->push(tab);
        window->show();
        return tab;
    }

    // The form field of the last request of an action ("<none>" when not sent).
    QString lastField(const QString &action, const QString &name) const
    {
        QString found = QStringLiteral("<none>");
        for (const RecordedRequest &request : server.requests()) {
            const auto fields = request.formFields();
            bool matches = false;
            for (const auto &[key, value] : fields)
                matches = matches || (key == u"action" && value == QStringLiteral("quorvane_mobile_") + action);
            if (!matches)
                continue;
            for (const auto &[key, value] : fields) {
                if (key == name)
                    found = value;
            }
        }
        return found;
    }

    QString messageText() const
    {
        // With no bar shown these return an empty string and an invalid colour.
        MessageBar *bar = MessageBar::current(window.get());
        return bar ? bar->text() : QString();
    }
    QColor messageColor() const
    {
        MessageBar *bar = MessageBar::current(window.get());
        return bar ? bar->background() : QColor();
    }

    void screenshot(const QString &name)
    {
        // Pending layout and paint events run first so the grab shows the current state. The image
        // goes to <output>/store/<name>.png.
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/store");
        QDir().mkpath(dir);
        window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }
};

} // namespace quorvane::testing
