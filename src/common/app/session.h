#pragma once
// Process-wide values of a program: the command line text, the signed-in user
// and the installation root. Filled at start, read by starters, paths and printing.

#include <QString>
#include <QStringList>

namespace kiv::app {

struct Session {
    QString command_line;  // the whole argument text as received
    QString user_id;
    QString password;
    QString rights;  // "1" supervisor, "2" clerk
    QString root;    // installation root, no trailing separator
};

Session& session();

// Parses the argument text "id/password/rights[/...]" into the session.
// Returns false when it holds no user (empty, or fewer than two "/").
bool get_command(const QString& argument_text);

// The argument text of this process: its arguments after the program path, joined by blanks.
QString argument_text(const QStringList& arguments);

}  // namespace kiv::app
