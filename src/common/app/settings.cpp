#include "app/settings.h"

#include "app/paths.h"

#include "db/owner_only.h"

#include <QFile>
#include <QSettings>

namespace kiv::app {
namespace {
const char* const kDatabasePassword = "database/password";
const char* const kBootstrapId = "accounts/bootstrap_id";
const char* const kBootstrapPassword = "accounts/bootstrap_password";
const char* const kSpecialUser = "accounts/special_user_id";
const char* const kRemovable = "media/removable_dir";

QString default_removable(const QString& root) { return root + QStringLiteral("/a"); }
}  // namespace

QString settings_file() { return resolve_case_insensitive(exe_dir(), QStringLiteral("kiv.ini")); }

Settings settings() { return read_settings(settings_file(), root_path(QString())); }

Settings read_settings(const QString& ini_path, const QString& root) {
    QSettings ini(ini_path, QSettings::IniFormat);
    Settings s;
    s.database_password = ini.value(kDatabasePassword, QStringLiteral("QUBAX")).toString();
    s.bootstrap_id = ini.value(kBootstrapId, QStringLiteral("58203")).toString();
    s.bootstrap_password = ini.value(kBootstrapPassword, QStringLiteral("8647")).toString();
    s.special_user_id = ini.value(kSpecialUser, QStringLiteral("740529")).toString();
    s.removable_dir = ini.value(kRemovable, default_removable(root)).toString();
    return s;
}

void write_default_settings(const QString& ini_path, const QString& root) {
    // The file holds the set-up and database passwords: owner only from its first byte.
    db::OwnerOnlyFiles owner_only;
    QSettings ini(ini_path, QSettings::IniFormat);
    ini.setValue(kDatabasePassword, QStringLiteral("QUBAX"));
    ini.setValue(kBootstrapId, QStringLiteral("58203"));
    ini.setValue(kBootstrapPassword, QStringLiteral("8647"));
    ini.setValue(kSpecialUser, QStringLiteral("740529"));
    ini.setValue(kRemovable, default_removable(root));
    ini.sync();
    QFile::setPermissions(ini_path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace kiv::app
