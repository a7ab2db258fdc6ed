#pragma once

namespace quorvane {

class AppInfo;
class Clipboard;
class CredentialStore;
class DesktopNotifier;
class ImagePicker;
class LaunchAtLogin;
class PreferencesStore;
class SaveFilePicker;
class TrayIcon;
class UrlOpener;

// The platform facilities the application uses, built by the host (or a test)
// and handed to the library at start-up. The pointers do not own; whoever
// built the services keeps them alive for the life of the application.
struct PlatformServices
{
    CredentialStore *credentials = nullptr;
    PreferencesStore *preferences = nullptr;
    LaunchAtLogin *launchAtLogin = nullptr;
    UrlOpener *urlOpener = nullptr;
    Clipboard *clipboard = nullptr;
    ImagePicker *imagePicker = nullptr;
    SaveFilePicker *saveFilePicker = nullptr;
    AppInfo *appInfo = nullptr;
    DesktopNotifier *desktopNotifier = nullptr;
    TrayIcon *trayIcon = nullptr;
};

} // namespace quorvane
