#include "app/settings.h"

#include "app/paths.h"

#include "db/owner_only.h"

#include "files/root.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace kiv::app {
namespace {
const char* const kDatabasePassword = "database/password";
const char* const kBootstrapId = "accounts/bootstrap_id";
const char* const kBootstrapPassword = "accounts/bootstrap_password";
const char* const kSpecialUser = "accounts/special_user_id";
const char* const kRemovable = "media/removable_dir";
const char* const kExcelTry = "programs/excel_try";

QString default_removable(const QString& root) { return root + QStringLiteral("/a"); }
// c:\temp of the old platform is the folder temp of the root, as c:\kiv is the root.
QString default_excel_try(const QString& root) { return root + QStringLiteral("/temp/excel_try.exe"); }

// A program named as on the old platform ("c:\temp\excel_try.exe") lies where its
// default lies: c:\kiv is the root, any other folder of the drive a folder of the root.
const QRegularExpression& drive_path() {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive;
}

QString program_path(const QString& value, const QString& root) {
    if (!drive_path().match(value).hasMatch()) return value;
    QStringList parts = value.mid(3).split(QRegularExpression(QStringLiteral("[\\\\/]+")), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("kiv"), Qt::CaseInsensitive) == 0) parts.removeFirst();
    return files::resolve_case_insensitive(root, parts.join(QLatin1Char('/')));
}

// The value of `key` in `section` as the line holds it. QSettings takes a backslash for an
// escape, so a path typed by hand ("c:\temp\...") would come back without its separators.
QString line_value(const QString& ini_path, const QString& section, const QString& key) {
    QFile f(ini_path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inside = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inside = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inside || eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// A key as the office wrote it by hand: a value with a comma reads as a list, one left
// blank or holding something that is no text at all reads as its default.
QString text_value(const QSettings& ini, const char* key, const QString& fallback) {
    const QVariant v = ini.value(QLatin1String(key));
    const QString text = v.metaType().id() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    return text.trimmed().isEmpty() ? fallback : text;
}
}  // namespace

QString settings_file() { return resolve_case_insensitive(exe_dir(), QStringLiteral("kiv.ini")); }

Settings settings() { return read_settings(settings_file(), root_path(QString())); }

Settings read_settings(const QString& ini_path, const QString& root) {
    QSettings ini(ini_path, QSettings::IniFormat);
    Settings s;
    s.database_password = text_value(ini, kDatabasePassword, QStringLiteral("QUBAX"));
    s.bootstrap_id = text_value(ini, kBootstrapId, QStringLiteral("58203"));
    s.bootstrap_password = text_value(ini, kBootstrapPassword, QStringLiteral("8647"));
    s.special_user_id = text_value(ini, kSpecialUser, QStringLiteral("740529"));
    s.removable_dir = text_value(ini, kRemovable, default_removable(root));
    const QString typed = line_value(ini_path, QStringLiteral("programs"), QStringLiteral("excel_try"));
    s.excel_try =
        drive_path().match(typed).hasMatch() ? program_path(typed, root) : text_value(ini, kExcelTry, default_excel_try(root));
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
    ini.setValue(kExcelTry, default_excel_try(root));
    ini.sync();
    QFile::setPermissions(ini_path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace kiv::app
