// The keyring's floor for a signed-in start: the least a Qt Widgets program
// must do before it can show anything that depends on the stored session.
// A 480 × 820 window with one label is shown; the session token and the
// offline cache's key are read from the same credential store as the
// application's (qtkeychain, service "Quorvane", keys "auth_token" and
// "offline_cache_key"), both jobs started at once; once both have answered,
// the label says so, and once it has painted, "first-frame-ns
// <CLOCK_MONOTONIC>" is printed. The program ends there when
// QUORVANE_EXIT_AFTER_FIRST_FRAME is set.
//
// Nothing here is the application's code: a start that must decrypt its cache
// before painting it cannot paint sooner than this.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <qt6keychain/keychain.h>

#include <cstdio>
#include <ctime>

namespace {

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
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (qEnvironmentVariableIsSet("QUORVANE_EXIT_AFTER_FIRST_FRAME"))
                QCoreApplication::exit(0);
        });
    }

private:
    bool m_reported = false;
};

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

    int pending = 0;
    for (const QString &key : {QStringLiteral("auth_token"), QStringLiteral("offline_cache_key")}) {
        auto *job = new QKeychain::ReadPasswordJob(QStringLiteral("Quorvane"));
        job->setKey(key);
        job->setInsecureFallback(false);
        ++pending;
        QObject::connect(job, &QKeychain::Job::finished, figure, [figure, &pending, key](QKeychain::Job *done) {
            const auto *read = static_cast<QKeychain::ReadPasswordJob *>(done);
            // An entry that is missing would make this floor a cheaper answer
            // than the one the cached start waits for.
            if (read->error() != QKeychain::NoError || read->textData().isEmpty()) {
                std::fprintf(stderr, "no stored \"%s\": %s\n", qPrintable(key), qPrintable(read->errorString()));
                QCoreApplication::exit(1);
                return;
            }
            if (--pending > 0)
                return;
            figure->setText(QStringLiteral("Signed in"));
            figure->loaded = true;
        });
        job->start();
    }
    return app.exec();
}
