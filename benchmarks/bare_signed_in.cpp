// The floor for the signed-in start: the least a Qt Widgets program must do
// to show one figure of the dashboard, with the application's own libraries.
// A 480 × 820 window with one label is shown; the stored session token is
// read from the same credential store (qtkeychain, service "Quorvane", key
// "auth_token"); the dashboard action is posted to the backend at
// QUORVANE_PANEL_BASE_URL with libcurl, as the application does; the answer
// is parsed with nlohmann/json; the label shows the balance; once that label
// has painted, "dashboard-painted-ns <CLOCK_MONOTONIC>" is printed, and the
// program ends when QUORVANE_REPORT_DASHBOARD_PAINT is "exit".
//
// Nothing here is the application's code: it is what any program showing
// the same thing has to pay for.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <qt6keychain/keychain.h>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

namespace {

void report(const char *what)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

class Figure final : public QLabel
{
public:
    using QLabel::QLabel;

    bool loaded = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (!loaded || m_reported)
            return;
        m_reported = true;
        QTimer::singleShot(0, qApp, [] {
            report("dashboard-painted-ns");
            if (qEnvironmentVariable("QUORVANE_REPORT_DASHBOARD_PAINT") == u"exit")
                QCoreApplication::exit(0);
        });
    }

private:
    bool m_reported = false;
};

size_t collect(char *data, size_t size, size_t count, void *userp)
{
    static_cast<std::string *>(userp)->append(data, size * count);
    return size * count;
}

// The dashboard's answer for the token, or an empty text when it failed.
std::string postDashboard(const QByteArray &token)
{
    const QByteArray url = qgetenv("QUORVANE_PANEL_BASE_URL") + "/wp-admin/admin-ajax.php";
    const QByteArray header = "X-QV-TOKEN: " + token;
    std::string answer;
    CURL *easy = curl_easy_init();
    curl_slist *headers = curl_slist_append(nullptr, header.constData());
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "action=quorvane_mobile_dashboard");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    const CURLcode code = curl_easy_perform(easy);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return code == CURLE_OK ? answer : std::string();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(480, 820);
    auto *layout = new QVBoxLayout(&window);
    auto *figure = new Figure(QStringLiteral("…"), &window);
    layout->addWidget(figure);
    window.show();

    auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("Quorvane"));
    job->setKey(QStringLiteral("auth_token"));
    QObject::connect(job, &QKeychain::Job::finished, figure, [figure](QKeychain::Job *done) {
        const auto *read = static_cast<QKeychain::ReadPasswordJob *>(done);
        if (read->error() != QKeychain::NoError) {
            std::fprintf(stderr, "no stored session: %s\n", qPrintable(read->errorString()));
            QCoreApplication::exit(1);
            return;
        }
        const std::string answer = postDashboard(read->textData().toUtf8());
        const nlohmann::json envelope = nlohmann::json::parse(answer, nullptr, false);
        const nlohmann::json *balance = nullptr;
        if (envelope.is_object() && envelope.contains("data") && envelope["data"].is_object()
            && envelope["data"].contains("balance"))
            balance = &envelope["data"]["balance"];
        if (!balance) {
            std::fprintf(stderr, "the dashboard did not answer\n");
            QCoreApplication::exit(1);
            return;
        }
        figure->setText(QString::fromStdString(balance->dump()));
        figure->loaded = true;
    });
    job->start();
    return app.exec();
}
