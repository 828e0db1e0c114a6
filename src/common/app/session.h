#pragma once
// Process-wide values of a program: the command line text, the signed-in user
// Filled at start, read by starters and printing. The installation root is
// files::root() (app::root()), set by the start from the program's folder.

#include <QString>
#include <QStringList>

namespace kiv::app {

struct Session {
    QString command_line;  // the whole argument text as received
    QString user_id;
    QString password;
    QString rights;  // "1" supervisor, "2" clerk
    // The set-up account opened the restore over a missing or damaged database: the
    // session may restore and nothing else, and hands back to the login without a user.
    bool restore_only = false;
};

Session& session();

// Parses the argument text "id/password/rights[/...]" into the session.
// Returns false when it holds no user (empty, or fewer than two "/").
bool get_command(const QString& argument_text);

// The argument text of this process: its arguments after the program path, joined by blanks.
QString argument_text(const QStringList& arguments);

}  // namespace kiv::app
