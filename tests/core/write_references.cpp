#include "core/write_references.h"

#include <QRegularExpression>
#include <QSet>

namespace kiv::test::writes {

namespace {

struct Written {
    QString table;
    QStringList columns;  // empty: every column (no column list)
    QString rest;         // what follows the table and its columns: where the condition stands
    bool known = false;
};

// The top-level items of a comma list.
QStringList split_top(const QString& s) {
    QStringList out;
    int depth = 0;
    QString cur;
    for (const QChar c : s) {
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')')) --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

Written written_by(const QString& text) {
    Written w;
    static const QRegularExpression insert(
        QStringLiteral("^\\s*(?:insert(?:\\s+or\\s+\\w+)?|replace)\\s+into\\s+([A-Za-z_]\\w*)\\s*(?:\\(([^)]*)\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(QStringLiteral("^\\s*update(?:\\s+or\\s+\\w+)?\\s+([A-Za-z_]\\w*)\\s+set\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = insert.match(text); m.hasMatch()) {
        w.known = true;
        w.table = m.captured(1);
        // A column list put in at run time ("(%1)") may hold any column.
        for (const QString& c : split_top(m.captured(2))) w.columns << (c.startsWith(QLatin1Char('%')) ? QStringLiteral("*") : c);
        w.rest = text.mid(m.capturedEnd(0));
        return w;
    }
    if (const QRegularExpressionMatch m = update.match(text); m.hasMatch()) {
        w.known = true;
        w.table = m.captured(1);
        w.rest = text.mid(m.capturedEnd(0));
        static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
        const qsizetype end = w.rest.indexOf(where);
        static const QRegularExpression assigned(QStringLiteral("^\\s*([A-Za-z_]\\w*)\\s*="));
        for (const QString& item : split_top(end < 0 ? w.rest : w.rest.left(end)))
            if (const QRegularExpressionMatch a = assigned.match(item); a.hasMatch()) w.columns << a.captured(1);
        // An update that assigns nothing the scan can read writes every column, as far as it knows.
        if (w.columns.isEmpty()) w.columns << QStringLiteral("*");
    }
    return w;
}

bool writes_any(const Written& w, const QStringList& columns) {
    if (w.columns.isEmpty()) return true;
    for (const QString& c : columns)
        for (const QString& x : w.columns)
            if (x == QStringLiteral("*") || x.compare(c, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool names_word(const QString& text, const QString& word) {
    return QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                              QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .hasMatch();
}

// Whether `text` compares the column `key` (of any alias) with something other
// than itself: a bound value, another row's column, a constant.
bool compares(const QString& text, const QString& key) {
    const QString k = QStringLiteral("((?:\\w+\\.)?%1)(?![\\w.])").arg(QRegularExpression::escape(key));
    const QRegularExpression left(QStringLiteral("(?<![\\w.])") + k + QStringLiteral("\\s*(=|\\bin\\b)\\s*([\\w.?:]+|\\()"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression right(QStringLiteral("([\\w.?:]+)\\s*=\\s*") + k, QRegularExpression::CaseInsensitiveOption);
    for (auto it = left.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2).compare(QStringLiteral("="), Qt::CaseInsensitive) != 0 || m.captured(3) == QStringLiteral("(") ||
            m.captured(3).compare(m.captured(1), Qt::CaseInsensitive) != 0)
            return true;
    }
    for (auto it = right.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(m.captured(2), Qt::CaseInsensitive) != 0) return true;
    }
    return false;
}

// How the statement's condition finds a row of `r`: not at all, found, or found live.
enum class Finding { None, Found, Live };

// A row of `r.names` is found where the statement selects from it (`FROM`,
// `JOIN`, a sub-select of `EXISTS` or `IN`) over its key, in a scope of the
// statement no `NOT EXISTS` or `NOT IN` turns around and no OR stands beside;
// live where that scope also reads `DelMark = 0`.
Finding finding(const QString& rest, const Named& r) {
    const QString code = sql_code(rest);
    static const QRegularExpression negated(QStringLiteral("\\bnot\\s+(exists|in)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression live(
        QStringLiteral("\\bDelMark\\s*(\\)\\s*)?=\\s*0\\b|\\bcoalesce\\s*\\(\\s*(\\w+\\.)?DelMark\\s*,\\s*0\\s*\\)\\s*=\\s*0"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression from(QStringLiteral("\\b(from|join)\\s+%1\\b").arg(QRegularExpression::escape(r.names)),
                                  QRegularExpression::CaseInsensitiveOption);
    Finding best = Finding::None;
    for (auto it = from.globalMatch(code); it.hasNext();) {
        const qsizetype at = it.next().capturedStart(0);
        // The groups that hold it, innermost first.
        QList<qsizetype> opens;
        for (qsizetype k = 0; k < at; ++k) {
            if (code.at(k) == QLatin1Char('(')) opens << k;
            if (code.at(k) == QLatin1Char(')') && !opens.isEmpty()) opens.removeLast();
        }
        bool turned = false;
        for (qsizetype o : opens)
            if (negated.match(code.left(o)).hasMatch()) turned = true;
        // An OR beside it, at its own level or any around it, lets the statement write without the row.
        QList<qsizetype> levels{-1};
        levels << opens;
        for (qsizetype o : levels)
            if (or_at_level(code, o)) turned = true;
        if (turned) continue;
        // The scope it selects in: its group, or the whole statement.
        qsizetype b = opens.isEmpty() ? 0 : opens.last() + 1, e = code.size();
        if (!opens.isEmpty()) {
            int depth = 1;
            for (e = b; e < code.size(); ++e) {
                if (code.at(e) == QLatin1Char('(')) ++depth;
                if (code.at(e) == QLatin1Char(')') && --depth == 0) break;
            }
        }
        const QString scope = code.mid(b, e - b);
        // Under EXISTS the row is found by its key compared; elsewhere (IN, the
        // statement's own select) its key may also be what is selected from it.
        static const QRegularExpression exists(QStringLiteral("\\bexists\\s*$"), QRegularExpression::CaseInsensitiveOption);
        const bool under_exists = !opens.isEmpty() && exists.match(code.left(opens.last())).hasMatch();
        const QString selected = scope.left(at - b).section(
            QRegularExpression(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption), -1);
        bool keyed = true;
        for (const QString& k : r.keys) keyed = keyed && (compares(scope, k) || (!under_exists && names_word(selected, k)));
        if (!keyed) continue;
        best = live.match(scope).hasMatch() ? Finding::Live : qMax(best, Finding::Found);
        if (best == Finding::Live) break;
    }
    return best;
}

QString upper(const QString& s) { return s.simplified().toUpper(); }

}  // namespace

QStringList unguarded(const QList<Found>& found, const QList<Named>& references, const QList<Exemption>& exempt) {
    QStringList out;
    QSet<int> used;
    QSet<QString> told;
    for (const Found& f : found) {
        const Written w = written_by(f.text);
        if (!w.known) continue;
        for (const Named& r : references) {
            if (w.table.compare(r.table, Qt::CaseInsensitive) != 0 || !writes_any(w, r.columns)) continue;
            const Finding how = finding(w.rest, r);
            const bool found_row = how != Finding::None;
            const bool alive = !r.live || how == Finding::Live;
            if (found_row && alive) continue;
            int e = -1;
            for (int k = 0; k < exempt.size() && e < 0; ++k) {
                const Exemption& x = exempt.at(k);
                if (x.path == f.path && x.function == f.function && upper(x.statement) == upper(f.statement) &&
                    x.fingerprint == f.fingerprint && x.names.compare(r.names, Qt::CaseInsensitive) == 0)
                    e = k;
            }
            if (e >= 0) {
                used.insert(e);
                continue;
            }
            const QString line = named(f.path, f.function, f.statement) + QStringLiteral(": names ") + r.names +
                                 (found_row ? QStringLiteral(" (DelMark not read)") : QString()) +
                                 (f.fingerprint.isEmpty() ? QString() : QLatin1Char(' ') + f.fingerprint);
            if (told.contains(line)) continue;
            told.insert(line);
            out << line + QStringLiteral(" (line %1)").arg(f.line);
        }
    }
    for (int k = 0; k < exempt.size(); ++k)
        if (!used.contains(k)) {
            const Exemption& x = exempt.at(k);
            out << QStringLiteral("exemption without its statement: ") + named(x.path, x.function, x.statement) +
                       QLatin1Char(' ') + x.fingerprint + QStringLiteral(": ") + x.names;
        }
    return out;
}

QList<Exemption> read_exemptions(const QString& text, QStringList* faults) {
    QList<Exemption> out;
    // "INSERT INTO KIV9_PayItem #beb3fe": the statement and its text's fingerprint.
    static const QRegularExpression statement(QStringLiteral("^(.*\\S)\\s+(#[0-9a-f]{6})$"));
    // A reason is a sentence: six words at the least, ended by a full stop.
    static const QRegularExpression word(QStringLiteral("[^\\s\\d\\W]{2,}"));
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QStringLiteral(": "));
        const QRegularExpressionMatch s = parts.size() < 5 ? QRegularExpressionMatch() : statement.match(parts.at(2));
        const QString why = parts.mid(4).join(QStringLiteral(": ")).trimmed();
        qsizetype words = 0;
        for (auto it = word.globalMatch(why); it.hasNext(); it.next()) ++words;
        if (!s.hasMatch() || words < 6 || !why.endsWith(QLatin1Char('.'))) {
            if (faults) *faults << line;
            continue;
        }
        out << Exemption{parts.at(0), parts.at(1), s.captured(1), s.captured(2), parts.at(3), why};
    }
    return out;
}

}  // namespace kiv::test::writes
