/*
 * Applies a file of old and new post-office numbers to the student records. change_office_numbers
 * checks the paths, decodes and splits the file, and only then opens the database, so an
 * unreadable file is refused before any connection exists. Each line becomes one UPDATE inside a
 * single transaction, and each way out is turned into an Ending with its own text and box.
 */
#include "kiv_chgacc_core.h"
#include "db/guarded.h"

#include "app/sql_messages.h"
#include "collection/student_record.h"
#include "db/database.h"
#include "text/big5.h"

#include <QFile>
#include <QFileInfo>

namespace kiv::pchgacc {

namespace {

using Box = app::Ending::Box;
using collection::student::NumberFault;

// An office number as a student record holds it: the record's own rule.
NumberFault office_fault(const QString& digits) {
    return collection::student::account_fault(collection::student::Account::Office, digits);
}

app::Ending says(const QString& text, Box box) { return app::Ending::refusal(text, box); }

QString not_found(const QString& path) { return QStringLiteral("找 不 到 檔 案 ( ") + path + QStringLiteral(" )"); }

QString failed(const QString& reason) { return QStringLiteral("錯誤:") + app::failure_words(reason); }

// A failed open, statement or commit says why (held by another program, damaged, ...), never nothing.
app::Ending refused(const db::Outcome& why, const QString& database) {
    app::Ending e = says(app::error_text(why, database), Box::Critical);
    // The error number travels with the text, since says fills in only the words and the box.
    e.number = why.number;
    return e;
}

}  // namespace

QString database_path_of(const QString& folder) {
    QString path = folder;
    if (!path.endsWith(u'/')) path += u'/';
    return path + QStringLiteral("mdb/KIV.mdb");
}

// For example, A CR LF B CR C CR LF splits at CR into four pieces and ends as the lines A, B and
// C. An empty text gives no lines.
QStringList mapping_lines(const QString& text) {
    QStringList lines = text.split(u'\r');
    // Starts at 1 because the first piece follows no CR, so an LF there belongs to its text.
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith(u'\n')) lines[i].remove(0, 1);  // the LF of a CR LF
    // Must come after the LF is stripped, or a final CR LF would leave a piece that is not empty.
    // Only one piece is dropped; blank lines further up remain.
    if (lines.last().isEmpty()) lines.removeLast();             // nothing after the last line end
    return lines;
}

app::Ending change_office_numbers(const QString& folder, const QString& mapping_path) {
    const QString database = database_path_of(folder);
    if (!QFileInfo(database).isFile()) return says(not_found(database), Box::Information);
    if (mapping_path.trimmed().isEmpty()) return says(QStringLiteral("請 選 擇 檔 案"), Box::Information);
    if (!QFileInfo(mapping_path).isFile()) return says(not_found(mapping_path), Box::Information);

    QFile file(mapping_path);
    if (!file.open(QIODevice::ReadOnly)) return says(failed(file.errorString()), Box::Critical);
    const std::optional<QString> text = text::big5_decode(file.readAll());
    if (!text) return says(failed(QStringLiteral("對照檔不是 Big5 文字檔")), Box::Critical);
    const QStringList lines = mapping_lines(*text);

    db::Connection c(database);
    if (!c.is_open()) return refused(db::open_failure(c), database);
    bool unknown = false;  // a line names no office number: nothing is changed
    const db::Outcome o = db::in_transaction(c, [&]() -> db::Outcome {
        for (const QString& line : lines) {
            // Positions count decoded characters, not Big5 bytes: eight are skipped, seven are the
            // old number and the next seven the new. In xxxxxxxx00012340005678 these are 0001234
            // and 0005678. A short line yields shorter or empty pieces.
            const QString old_no = line.mid(8, 7);
            const QString new_no = line.mid(15, 7);
            if (office_fault(old_no) != NumberFault::None || office_fault(new_no) != NumberFault::None) {
                unknown = true;
                return db::roll_back();
            }
            const db::Outcome out =
                db::exec(c, QStringLiteral("UPDATE KIV7_Student SET OffNo = ? WHERE OffNo = ?"), {new_no, old_no});
            if (!out.ok) return out;
        }
        return {};
    });
    // Tested before the outcome, so a roll-back caused by a bad number gets its own message
    // instead of a database error.
    if (unknown) return says(QStringLiteral("無 此 局 號"), Box::Plain);
    if (!o.ok) return refused(o, database);
    return app::Ending::done(QStringLiteral("新舊局號更新成功"));
}

}  // namespace kiv::pchgacc
