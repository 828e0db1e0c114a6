/*
 * Keeps the one Session of the process, created on first use, and fills it from the argument text.
 */
#include "app/session.h"

namespace kiv::app {

Session& session() {
    static Session s;
    return s;
}

bool get_command(const QString& text) {
    auto& s = session();
    // Kept even when parsing fails; the other fields then hold their earlier values.
    s.command_line = text;
    if (text.isEmpty()) return false;
    const int first = text.indexOf(QLatin1Char('/'));
    if (first < 0) return false;
    const int second = text.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0) return false;
    const int third = text.indexOf(QLatin1Char('/'), second + 1);
    s.user_id = text.left(first);
    s.password = text.mid(first + 1, second - first - 1);
    // Anything after a third slash is left out: "7/ab/2/x" gives rights "2".
    s.rights = third < 0 ? text.mid(second + 1) : text.mid(second + 1, third - second - 1);
    return true;
}

QString argument_text(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

}  // namespace kiv::app
