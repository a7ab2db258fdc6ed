#include "platform/linux/keychain_credential_store.h"
#include "platform/credential_store_call.h"

#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

// Runs without any session bus, so there is no secret service to reach.
// A broken store must say so: reading must not pass for "no entry".
class TestKeychainCredentialStoreUnavailable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCallFailsWithCredentialStoreError()
    {
        KeychainCredentialStore store;
        const CredentialStoreCall readCall = read(store, QStringLiteral("auth_token"));
        QVERIFY2(readCall.failed(), qPrintable(readCall.describe()));
        QVERIFY(readCall.error.contains(QStringLiteral("auth_token")));

        const CredentialStoreCall writeCall = write(store, QStringLiteral("auth_token"), QStringLiteral("x"));
        QVERIFY2(writeCall.failed(), qPrintable(writeCall.describe()));

        const CredentialStoreCall removeCall = remove(store, QStringLiteral("auth_token"));
        QVERIFY2(removeCall.failed(), qPrintable(removeCall.describe()));
    }
};

QTEST_GUILESS_MAIN(TestKeychainCredentialStoreUnavailable)
#include "tst_keychain_credential_store_unavailable.moc"
