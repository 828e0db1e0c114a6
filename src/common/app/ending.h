#pragma once
// How a run ends, as one value: the box a window shows for it (or none), its
// whole text, the error number inside that text, and whether the run wrote
// anything. Cores return it (alone, or beside what is their own); windows show
// it with frame::show_ending() (frame/show_ending.h). Its constructors are where a failed
// outcome becomes the text a clerk reads. No widgets here.

#include "app/sql_messages.h"
#include "db/database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kiv::app {

// The file error numbers the boxes show, named once.
inline constexpr int kFileNotFound = 53;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
// A medium that cannot be read (the removable drive not ready).
inline constexpr int kDeviceUnavailable = 68;
// The old engine's unspecified failure, which some boxes of the system carry.
inline constexpr int kUnspecifiedFailure = -2147467259;

struct [[nodiscard]] Ending {
    enum class Box {
        None,         // nothing to show: the clerk declined, or the window says it itself
        Plain,        // OK, no icon: the system's own messages
        Information,  // OK, information icon
        Warning,      // OK, exclamation
        Critical,     // OK, critical icon: the error box
    };

    Box box = Box::None;
    QString text;                  // the whole text of the box
    int number = 0;                // the error number told in the text; 0 for none
    std::optional<QString> title;  // unset: the program's own title
    bool wrote = false;            // the run changed the database or wrote a file
    bool failed = false;           // the run did not do its work
    // It failed on the database file itself (held by another program, full,
    // read-only, damaged): a step that would write after it is not taken.
    bool on_file = false;

    // Nothing to show.
    static Ending silent();
    // The system's own message after work done (wrote) or not.
    static Ending message(const QString& text, Box box = Box::Plain);
    static Ending done(const QString& text, Box box = Box::Plain);
    // A check refused the run: its message, nothing written.
    static Ending refusal(const QString& text, Box box = Box::Plain);
    // A failed statement: "錯誤:" + the outcome in Chinese where the engine told
    // something about the file (see sql_messages.h) + "(" + number + ")", critical.
    static Ending failure(const db::Outcome& outcome);
    // A failed statement told in the plain box: "錯誤:" + the outcome in Chinese, its number kept.
    static Ending plain_failure(const db::Outcome& outcome);
    // The same in the error box (critical icon), no number added.
    static Ending unnumbered_failure(const db::Outcome& outcome);
    // A failed statement in the window's own words: `lead` + the outcome in Chinese, in `box`.
    static Ending told(const db::Outcome& outcome, const QString& lead = QString(), Box box = Box::Plain);
    // A failed write as the statement executor tells it: "新 增 重 覆" / "修 改 重 覆" for a
    // duplicate key, the column's refusal for a text too long, else "錯誤:" + the outcome.
    static Ending write_failure(Statement statement, const db::Outcome& outcome);
    // The same for a statement known by its text (its first word picks the kind).
    static Ending write_failure(const QString& sql, const db::Outcome& outcome);
    // A run stopped by a failed statement, told as `lead` + the outcome's words
    // (no number), in the plain box.
    static Ending stopped(const QString& lead, const db::Outcome& outcome);
    // A failure with its own description and number: "錯誤:" + description + "(" + number + ")", critical.
    static Ending error(const QString& description, int number);
    // A failure told by its reason alone: "錯誤:" + reason, no number, in `box`; the
    // engine's or the system's English in it told in Chinese (failure_words).
    static Ending failed_with(const QString& reason, Box box = Box::Critical);
    // A file that could not be read or written: the error box with the file's reason.
    static Ending file_error(const QString& description, int number = kPathFileAccess);
    // A save from a listing whose rows another program changed after they were
    // listed: nothing written, the rows named (students, a few to a line).
    static Ending changed_since_listed(const QStringList& rows);
    // A save of a record a window read when it opened (the school's settings,
    // a notes tab), whose fields another program changed since: nothing
    // written, the fields named as the window calls them.
    static Ending changed_since_read(const QStringList& fields);

    Ending with_title(const QString& box_title) const;
    Ending written(bool w = true) const;

    bool shows() const { return box != Box::None; }
    explicit operator bool() const { return !failed; }
};

}  // namespace kiv::app
