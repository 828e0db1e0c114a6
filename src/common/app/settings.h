#pragma once
// Installation settings kept in exe/kiv.ini; a missing or blank key reads as its default
// (a blank set-up account would let an empty login in).

#include <QString>

namespace kiv::app {

struct Settings {
    QString database_password;   // default "QUBAX"
    QString bootstrap_id;        // default "58203"
    QString bootstrap_password;  // default "8647"
    QString special_user_id;     // default "740529"
    QString removable_dir;       // the folder that stands for drive A:
    QString excel_try;           // the outside program of 6110's Command1 (c:\temp\excel_try.exe: root/temp/excel_try.exe)
};

// Reads root/exe/kiv.ini of the session's root.
Settings settings();
// The settings of the file `ini_path` of the root `root` (the tools read a root's settings from outside it).
Settings read_settings(const QString& ini_path, const QString& root);
QString settings_file();
// Writes a settings file with every key at its default (used when laying out a root).
void write_default_settings(const QString& ini_path, const QString& root);

}  // namespace kiv::app
