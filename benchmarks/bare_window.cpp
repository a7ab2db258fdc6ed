// The floor for the start-up benchmark: a bare Qt Widgets program with one
// 480 × 820 window and a label, reporting its first painted frame the same way
// the application does. It ends after that frame when
// QUORVANE_EXIT_AFTER_FIRST_FRAME is set; with QUORVANE_BARE_TIMERS set it
// runs the signed-in home screen's two periodic timers (15 s and 30 s), doing
// nothing, as the floor for idle CPU.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>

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
    if (qEnvironmentVariableIsSet("QUORVANE_BARE_TIMERS")) {
        refresh.start(15000);
        poll.start(30000);
    }
    return app.exec();
}
