/*
 * Builds the value a run ends with, the makers resting on one another: refusal() is message()
 * marked as failed, and told() is refusal() with the engine's number and the file flag added. The
 * write failures first sort out what the clerk can put right, then fall back on told(). Each maker
 * returns its own value and the modifiers work on a copy, so no state is shared.
 */
#include "app/ending.h"

namespace kiv::app {

Ending Ending::silent() { return {}; }

Ending Ending::message(const QString& text, Box box) {
    Ending e;
    e.box = box;
    e.text = text;
    return e;
}

// message() leaves `wrote` false; written() is what marks the work as done.
Ending Ending::done(const QString& text, Box box) { return message(text, box).written(); }

Ending Ending::refusal(const QString& text, Box box) {
    Ending e = message(text, box);
    e.failed = true;
    return e;
}

namespace {
// The test of `ok` comes first, so a successful outcome never sets on_file.
bool fault_of_file(const db::Outcome& outcome) { return !outcome.ok && engine_fault(outcome) != EngineFault::None; }
}  // namespace

Ending Ending::failure(const db::Outcome& outcome) {
    Ending e;
    e.box = Box::Critical;
    e.text = error_text(outcome);
    e.number = outcome.number;
    e.failed = true;
    e.on_file = fault_of_file(outcome);
    return e;
}

// Duplicate and TooLong leave through refusal(), so their ending keeps number 0 and on_file false.
// An insert that meets an existing key says only "新 增 重 覆"; a statement that is neither insert nor
// update gets the outcome's text.
Ending Ending::write_failure(Statement statement, const db::Outcome& outcome) {
    if (outcome.kind == db::ErrorKind::Duplicate) {
        if (statement == Statement::Insert) return refusal(QStringLiteral("新 增 重 覆"));
        if (statement == Statement::Update) return refusal(QStringLiteral("修 改 重 覆"));
        return refusal(QStringLiteral("錯誤:") + outcome_text(outcome));
    }
    // A text too long for its column: the suite's own refusal, never the engine's English.
    if (outcome.kind == db::ErrorKind::TooLong) return refusal(outcome.description);
    return plain_failure(outcome);
}

Ending Ending::write_failure(const QString& sql, const db::Outcome& outcome) { return write_failure(statement_of(sql), outcome); }

Ending Ending::plain_failure(const db::Outcome& outcome) { return told(outcome, QStringLiteral("錯誤:")); }

Ending Ending::unnumbered_failure(const db::Outcome& outcome) { return told(outcome, QStringLiteral("錯誤:"), Box::Critical); }

Ending Ending::told(const db::Outcome& outcome, const QString& lead, Box box) {
    Ending e = refusal(lead_with(lead, outcome_text(outcome)), box);
    e.number = outcome.number;
    e.on_file = fault_of_file(outcome);
    return e;
}

// Unlike told(), this leaves `number` at 0, since the text carries none; on_file is still set.
Ending Ending::stopped(const QString& lead, const db::Outcome& outcome) {
    Ending e = refusal(lead_with(lead, outcome_words(outcome)));
    e.on_file = fault_of_file(outcome);
    return e;
}

// Wraps the two values in a failed outcome, so that the text is made by the same path as a real
// statement's failure.
Ending Ending::error(const QString& description, int number) {
    db::Outcome o;
    o.ok = false;
    o.description = description;
    o.number = number;
    return failure(o);
}

Ending Ending::failed_with(const QString& reason, Box box) {
    return refusal(QStringLiteral("錯誤:") + failure_words(reason), box);
}

Ending Ending::file_error(const QString& description, int number) { return error(description, number); }

Ending Ending::changed_since_listed(const QStringList& rows) {
    constexpr int kPerLine = 5;
    QString text = QStringLiteral("資料在查詢後已被其他程式異動,本次未存檔,請重新查詢:");
    // Twelve rows give lines of 5, 5 and 2: mid() stops at the end of the list. An empty list
    // leaves the lead sentence alone.
    for (int i = 0; i < rows.size(); i += kPerLine) text += QLatin1Char('\n') + rows.mid(i, kPerLine).join(QStringLiteral("、"));
    return refusal(text, Box::Warning);
}

Ending Ending::changed_since_read(const QStringList& fields) {
    return refusal(
        QStringLiteral("資料在讀取後已被其他程式異動,本次未存檔,請重新開啟後再修改:\n") + fields.join(QStringLiteral("、")),
        Box::Warning);
}

// Works on a copy, so the result must be used. An empty `box_title` still counts as set, which
// differs from the program's own title.
Ending Ending::with_title(const QString& box_title) const {
    Ending e = *this;
    e.title = box_title;
    return e;
}

Ending Ending::written(bool w) const {
    Ending e = *this;
    e.wrote = w;
    return e;
}

}  // namespace kiv::app
