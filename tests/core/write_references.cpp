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
            const bool found_row = names_word(w.rest, r.names);
            const bool alive = !r.live || names_word(w.rest, QStringLiteral("DelMark"));
            if (found_row && alive) continue;
            int e = -1;
            for (int k = 0; k < exempt.size() && e < 0; ++k) {
                const Exemption& x = exempt.at(k);
                if (x.path == f.path && x.function == f.function && upper(x.statement) == upper(f.statement) &&
                    x.names.compare(r.names, Qt::CaseInsensitive) == 0)
                    e = k;
            }
            if (e >= 0) {
                used.insert(e);
                continue;
            }
            const QString line = named(f.path, f.function, f.statement) + QStringLiteral(": names ") + r.names +
                                 (found_row ? QStringLiteral(" (DelMark not read)") : QString());
            if (told.contains(line)) continue;
            told.insert(line);
            out << line + QStringLiteral(" (line %1)").arg(f.line);
        }
    }
    for (int k = 0; k < exempt.size(); ++k)
        if (!used.contains(k)) {
            const Exemption& x = exempt.at(k);
            out << QStringLiteral("exemption without its statement: ") + named(x.path, x.function, x.statement) +
                       QStringLiteral(": ") + x.names;
        }
    return out;
}

QList<Exemption> read_exemptions(const QString& text, QStringList* faults) {
    QList<Exemption> out;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QStringLiteral(": "));
        if (parts.size() < 5 || parts.at(4).trimmed().isEmpty()) {
            if (faults) *faults << line;
            continue;
        }
        out << Exemption{parts.at(0), parts.at(1), parts.at(2), parts.at(3), parts.mid(4).join(QStringLiteral(": "))};
    }
    return out;
}

}  // namespace kiv::test::writes
