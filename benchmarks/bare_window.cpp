// The floor for the start-up benchmark: a bare Qt Widgets program with one
// 480 × 820 window and a label, reporting its first painted frame the same way
// the application does. It ends after that frame when
// QUORVANE_EXIT_AFTER_FIRST_FRAME is set; with QUORVANE_BARE_TIMERS set it
// runs the signed-in home screen's two periodic timers (15 s and 30 s) as the
// floor for idle CPU.
//
// Built twice. bench_bare_window's timers do nothing. bench_bare_network's
// timers make the exchange the application's timers make, and nothing else:
// each posts the notifications action with a session token to the backend at
// QUORVANE_PANEL_BASE_URL and reads the answer (the token comes from signing
// the demo reseller in once at start).
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#ifdef QUORVANE_BARE_NETWORK
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#endif

#include <cstdio>
#include <ctime>
#include <optional>

namespace {

class Window final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (m_fired)
            return;
        m_fired = true;
        QTimer::singleShot(0, qApp, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (qEnvironmentVariableIsSet("QUORVANE_EXIT_AFTER_FIRST_FRAME"))
                QCoreApplication::exit(0);
        });
    }

private:
    bool m_fired = false;
};

#ifdef QUORVANE_BARE_NETWORK
class Exchanges final
{
public:
    Exchanges()
        : m_endpoint(qEnvironmentVariable("QUORVANE_PANEL_BASE_URL") + QStringLiteral("/wp-admin/admin-ajax.php"))
    {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("action"), QStringLiteral("quorvane_mobile_login"));
        form.addQueryItem(QStringLiteral("email"), QStringLiteral("demo@quorvane.test"));
        form.addQueryItem(QStringLiteral("password"), QStringLiteral("demo1234"));
        QNetworkReply *reply = post(form.toString(QUrl::FullyEncoded).toUtf8());
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            const QJsonObject data = QJsonDocument::fromJson(reply->readAll()).object().value(u"data").toObject();
            m_token = data.value(u"token").toString().toUtf8();
            reply->deleteLater();
        });
    }

    // One timer tick: the same request the application's timers send.
    void tick()
    {
        QNetworkReply *reply = post(QByteArrayLiteral("action=quorvane_mobile_notifications"));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
            reply->readAll();
            reply->deleteLater();
        });
    }

private:
    QNetworkReply *post(const QByteArray &body)
    {
        QNetworkRequest request(m_endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        if (!m_token.isEmpty())
            request.setRawHeader(QByteArrayLiteral("X-QV-TOKEN"), m_token);
        return m_network.post(request, body);
    }

    QNetworkAccessManager m_network;
    QUrl m_endpoint;
    QByteArray m_token;
};
#endif

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window window;
    window.setFixedSize(480, 820);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Quorvane"), &window));
    window.show();
    QTimer refresh;
    QTimer poll;
#ifdef QUORVANE_BARE_NETWORK
    std::optional<Exchanges> exchanges;
#endif
    if (qEnvironmentVariableIsSet("QUORVANE_BARE_TIMERS")) {
#ifdef QUORVANE_BARE_NETWORK
        Exchanges *network = &exchanges.emplace();
        QObject::connect(&refresh, &QTimer::timeout, [network] { network->tick(); });
        QObject::connect(&poll, &QTimer::timeout, [network] { network->tick(); });
#endif
        refresh.start(15000);
        poll.start(30000);
    }
    return app.exec();
}
