// The sign-in screen while the system keyring keeps the sign-in waiting (a
// password prompt of the desktop's) or refuses it.
#include "components/message_bar.h"
#include "fakes/fake_gate.h"
#include "screens/auth/keyring_hint.h"
#include "screens/auth/login_screen.h"
#include "screens/splash_screen.h"
#include "services/keyring_activity.h"
#include "services/offline_cache.h"
#include "services/session_storage.h"
#include "sign_in_harness.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// A keyring whose writes wait until the test answers them, as a desktop's
// "choose a password for the new keyring" prompt makes them wait.
class PromptingCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override { return readTask(this, std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override { return writeTask(this, std::move(key), std::move(value)); }
    QCoro::Task<void> remove(QString) override { co_return; }

    FakeGate prompt;
    bool refuse = false;
    QStringList written;
    // Closed: reads get no answer until opened (a keyring that is not there
    // to answer, or waits on its unlock prompt).
    FakeGate reading;
    // The entries read, in the order asked.
    QStringList reads;

private:
    static QCoro::Task<std::optional<QString>> readTask(PromptingCredentialStore *self, QString key)
    {
        self->reads << key;
        co_await self->reading.wait();
        co_return std::nullopt;
    }

    static QCoro::Task<void> writeTask(PromptingCredentialStore *self, QString key, QString value)
    {
        co_await self->prompt.wait();
        if (self->refuse)
            throw CredentialStoreError("The user dismissed the prompt");
        self->written << key + u'=' + value;
    }
};

QStringList startUpRead()
{
    return {SessionStorage::tokenKey(), OfflineCache::keyEntry()};
}

QLabel *hint(SignInHarness &h)
{
    return h.find<QLabel>(QStringLiteral("keyringHint"));
}

QString errorShown(SignInHarness &h)
{
    auto *label = h.find<QLabel>(QStringLiteral("errorText"));
    return label && label->isVisibleTo(h.navigator->top()) ? label->text() : QString();
}

} // namespace

class TestKeyringHint : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<SignInHarness> m_h;
    PromptingCredentialStore *m_store = nullptr;

    void openLogin()
    {
        m_h->navigator->push(new LoginScreen);
        m_h->show();
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::unauthenticated);
    }

    void signIn()
    {
        m_server->enqueueJson(R"({"success":true,"data":{"token":"t1","user":{"name":"Ann"}}})");
        m_h->type(QStringLiteral("emailField"), QStringLiteral("ann@example.test"));
        m_h->type(QStringLiteral("passwordField"), QStringLiteral("demo1234"));
        m_h->enter(QStringLiteral("passwordField"));
        QTRY_VERIFY(m_store->prompt.waitingCount() == 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::darkTheme().applyTo(*qApp);
        KeyringActivity::instance().setThreshold(std::chrono::milliseconds(150));
    }

    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_h = std::make_unique<SignInHarness>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())));
        m_store = &forProcessLifetime<PromptingCredentialStore>();
        m_store->prompt.close();
        m_store->refuse = false;
        m_store->reads.clear();
        m_h->platform.credentials = m_store;
        Registry::instance().setPlatform(m_h->platform);
    }

    void cleanup()
    {
        m_store->prompt.open();
        m_store->reading.open();
        AuthNotifier::setStoredSessionLimit(AuthNotifier::defaultStoredSessionLimit);
        m_h.reset();
        m_server.reset();
    }

    // At start-up the stored session is read while the splash shows: a keyring
    // that keeps it waiting is explained there after a moment, and the splash
    // routes as usual once the keyring answers.
    void splashExplainsAKeyringThatKeepsItWaiting()
    {
        m_store->reading.close();
        m_h->navigator->push(new SplashScreen);
        m_h->show();
        QTRY_VERIFY(hint(*m_h) && hint(*m_h)->isVisible());
        QCOMPARE(hint(*m_h)->text(), KeyringHint::waitingText());
        QCOMPARE(m_h->topName(), QStringLiteral("splashScreen"));
        m_h->screenshot(QStringLiteral("splash_keyring_wait"));
        m_store->reading.open();
        QTRY_COMPARE(m_h->topName(), QStringLiteral("loginScreen"));
        QCOMPARE(errorShown(*m_h), QString());
        QVERIFY(!hint(*m_h)->isVisible());
        // The one start-up read: the token with the offline cache's key, asked at once.
        QCOMPARE(m_store->reads, startUpRead());
    }

    // A keyring that never answers holds the splash no longer than the one
    // limit of the start-up read; the sign-in screen then says why.
    void aKeyringThatNeverAnswersEndsOnTheSignInScreen()
    {
        AuthNotifier::setStoredSessionLimit(std::chrono::milliseconds(400));
        m_store->reading.close();
        m_h->navigator->push(new SplashScreen);
        m_h->show();
        QTRY_COMPARE(m_h->topName(), QStringLiteral("loginScreen"));
        QCOMPARE(m_h->navigator->depth(), 1);
        QCOMPARE(errorShown(*m_h), AuthNotifier::keyringSilentMessage());
        QCOMPARE(m_store->reads, startUpRead());
        m_h->screenshot(QStringLiteral("keyring_silent"));
        qInfo("start-up read limit %lld ms: \"%s\"", qint64(400), qPrintable(errorShown(*m_h)));
    }

    // The line appears once the keyring has kept the sign-in waiting, and goes when it answers.
    void aSlowKeyringIsExplainedUntilItAnswers()
    {
        openLogin();
        QVERIFY(hint(*m_h));
        QVERIFY(!hint(*m_h)->isVisible());
        signIn();
        QTRY_VERIFY(hint(*m_h)->isVisible());
        QCOMPARE(hint(*m_h)->text(), QStringLiteral("Waiting for the system keyring \u2014 check for a password prompt"));
        QCOMPARE(hint(*m_h)->textFormat(), Qt::PlainText);
        m_h->screenshot(QStringLiteral("keyring_wait"));
        QSignalSpy waiting(&KeyringActivity::instance(), &KeyringActivity::waitingChanged);
        m_store->prompt.open();
        QTRY_COMPARE(m_h->auth().state().status, AuthStatus::authenticated);
        QCOMPARE(waiting.count(), 1);
        QCOMPARE(waiting.first().first().toBool(), false);
        QCOMPARE(m_store->written, QStringList{QStringLiteral("auth_token=t1")});
    }

    // A keyring that refuses says so in red; the token is kept nowhere else.
    void aRefusingKeyringShowsARedBar()
    {
        openLogin();
        m_store->refuse = true;
        signIn();
        m_store->prompt.open();
        QTRY_VERIFY(m_h->message());
        QCOMPARE(m_h->message()->text(), QStringLiteral("Could not save your sign-in to the system keyring"));
        QCOMPARE(m_h->message()->background(), QColor(0xFFEF4444));
        QTRY_VERIFY(!hint(*m_h)->isVisible());
        QVERIFY(m_store->written.isEmpty());
        QVERIFY(m_h->auth().state().status != AuthStatus::authenticated);
    }
};

QTEST_MAIN(TestKeyringHint)
#include "tst_keyring_hint.moc"
