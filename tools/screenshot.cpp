// Saves what an X screen shows as a PNG file:
//   DISPLAY=:99 quorvane-screenshot shot.png
// A machine without a desktop has no screenshot tool of its own, and the demo
// shows Quorvane there on a virtual screen nobody can look at otherwise.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    // The whole X screen is read from the server, which only xcb can do.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: quorvane-screenshot FILE.png (with DISPLAY set to the screen)\n", stderr);
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    if (shot.isNull() || !shot.save(args.at(1), "PNG")) {
        std::fprintf(stderr, "Could not save the screen to %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
