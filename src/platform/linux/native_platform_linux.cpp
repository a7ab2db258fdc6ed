/*
 * Assembles the Linux implementations of the platform services into one NativePlatform.
 * LinuxPlatform owns one instance of each, built as its members are initialised. services() hands
 * out raw, non-owning pointers to them, so those pointers are valid only while the platform object
 * lives. createNativePlatform is the factory that returns it.
 */
#include "platform/native_platform.h"

#include "platform/linux/dbus_desktop_notifier.h"
#include "platform/linux/desktop_services_url_opener.h"
#include "platform/linux/file_dialog_image_picker.h"
#include "platform/linux/file_dialog_save_file_picker.h"
#include "platform/linux/keychain_credential_store.h"
#include "platform/linux/linux_app_info.h"
#include "platform/linux/system_clipboard.h"
#include "platform/linux/system_tray_icon.h"
#include "platform/linux/xdg_autostart_launch_at_login.h"
#include "platform/settings_preferences_store.h"

namespace quorvane {

namespace {

// Built once by the host, after the application object exists, and kept
// until the event loop has ended.
class LinuxPlatform final : public NativePlatform
{
public:
    // Builds a fresh struct on each call, but every call points at the same member objects.
    PlatformServices services() const override
    {
        // Each field is filled from the member of the same role. A field left unset stays at
        // whatever PlatformServices gives it.
        PlatformServices services;
        services.credentials = m_credentials.get();
        services.preferences = m_preferences.get();
        services.launchAtLogin = m_launchAtLogin.get();
        services.urlOpener = m_urlOpener.get();
        services.clipboard = m_clipboard.get();
        services.imagePicker = m_imagePicker.get();
        services.saveFilePicker = m_saveFilePicker.get();
        services.appInfo = m_appInfo.get();
        services.desktopNotifier = m_desktopNotifier.get();
        services.trayIcon = m_trayIcon.get();
        return services;
    }

private:
    // Members are built in declaration order and destroyed in reverse, so the tray icon goes first
    // and the credential store last.
    std::unique_ptr<KeychainCredentialStore> m_credentials = std::make_unique<KeychainCredentialStore>();
    std::unique_ptr<SettingsPreferencesStore> m_preferences = std::make_unique<SettingsPreferencesStore>();
    std::unique_ptr<XdgAutostartLaunchAtLogin> m_launchAtLogin = std::make_unique<XdgAutostartLaunchAtLogin>();
    std::unique_ptr<DesktopServicesUrlOpener> m_urlOpener = std::make_unique<DesktopServicesUrlOpener>();
    std::unique_ptr<SystemClipboard> m_clipboard = std::make_unique<SystemClipboard>();
    std::unique_ptr<FileDialogImagePicker> m_imagePicker = std::make_unique<FileDialogImagePicker>();
    std::unique_ptr<FileDialogSaveFilePicker> m_saveFilePicker = std::make_unique<FileDialogSaveFilePicker>();
    std::unique_ptr<LinuxAppInfo> m_appInfo = std::make_unique<LinuxAppInfo>();
    std::unique_ptr<DBusDesktopNotifier> m_desktopNotifier = std::make_unique<DBusDesktopNotifier>();
    std::unique_ptr<SystemTrayIcon> m_trayIcon = std::make_unique<SystemTrayIcon>();
};

} // namespace

// The caller owns the result and must keep it for as long as any pointer from services() is in
// use.
std::unique_ptr<NativePlatform> createNativePlatform()
{
    return std::make_unique<LinuxPlatform>();
}

} // namespace quorvane
