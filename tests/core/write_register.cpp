#include "core/write_register.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace kiv::test::writes {

namespace {

struct Literal {
    qsizetype begin = 0;  // the prefix or opening quote
    qsizetype end = 0;    // past the closing quote
    QString text;
};

// The source with comments, preprocessor lines and the insides of literals
// blanked (line feeds kept, so positions and lines stay), and its literals.
struct Lexed {
    QString code;
    QList<Literal> literals;
};

bool word_char(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The identifier characters that end just before `at`.
QString word_before(const QString& s, qsizetype at) {
    qsizetype b = at;
    while (b > 0 && word_char(s.at(b - 1))) --b;
    return s.mid(b, at - b);
}

QChar escaped(QChar c) {
    switch (c.unicode()) {
        case 'n':
        case 't':
        case 'r': return QLatin1Char(' ');
        default: return c;
    }
}

Lexed lex(const QString& src) {
    Lexed out;
    QString& code = out.code;
    code = src;
    const qsizetype n = src.size();
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (code.at(k) != QLatin1Char('\n')) code[k] = QLatin1Char(' ');
    };
    bool line_start = true;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = src.at(i);
        const QChar next = i + 1 < n ? src.at(i + 1) : QChar();
        if (c == QLatin1Char('\n')) {
            line_start = true;
            ++i;
            continue;
        }
        if (line_start && c == QLatin1Char('#')) {
            // A preprocessor line, with its continuations.
            qsizetype e = i;
            while (e < n && !(src.at(e) == QLatin1Char('\n') && src.at(e - 1) != QLatin1Char('\\'))) ++e;
            blank(i, e);
            i = e;
            continue;
        }
        if (!c.isSpace()) line_start = false;
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype e = src.indexOf(QLatin1Char('\n'), i);
            if (e < 0) e = n;
            blank(i, e);
            i = e;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype e = src.indexOf(QStringLiteral("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            blank(i, e);
            i = e;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // A digit separator (1'000) is no character literal.
            const QString w = word_before(src, i);
            if (!w.isEmpty() && w.at(0).isDigit()) {
                ++i;
                continue;
            }
            qsizetype e = i + 1;
            while (e < n && src.at(e) != QLatin1Char('\'') && src.at(e) != QLatin1Char('\n'))
                e += src.at(e) == QLatin1Char('\\') ? 2 : 1;
            blank(i + 1, e);
            i = e + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const QString prefix = word_before(src, i);
            static const QStringList raw = {QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"),
                                            QStringLiteral("UR"), QStringLiteral("LR")};
            static const QStringList plain = {QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"),
                                              QStringLiteral("L")};
            Literal lit;
            lit.begin = raw.contains(prefix) || plain.contains(prefix) ? i - prefix.size() : i;
            if (raw.contains(prefix)) {
                const qsizetype open = src.indexOf(QLatin1Char('('), i + 1);
                const QString close = QLatin1Char(')') + src.mid(i + 1, open - i - 1) + QLatin1Char('"');
                qsizetype e = open < 0 ? -1 : src.indexOf(close, open + 1);
                if (e < 0) e = n;
                lit.text = src.mid(open + 1, e - open - 1);
                lit.end = qMin(n, e + close.size());
            } else {
                qsizetype e = i + 1;
                while (e < n && src.at(e) != QLatin1Char('"') && src.at(e) != QLatin1Char('\n')) {
                    if (src.at(e) == QLatin1Char('\\') && e + 1 < n) {
                        lit.text += escaped(src.at(e + 1));
                        e += 2;
                    } else {
                        lit.text += src.at(e++);
                    }
                }
                lit.end = qMin(n, e + 1);
            }
            blank(i + 1, lit.end - 1);
            out.literals << lit;
            i = lit.end;
            continue;
        }
        ++i;
    }
    return out;
}

// Literals that stand next to each other are one text.
QList<Literal> joined(const Lexed& l) {
    QList<Literal> out;
    for (const Literal& lit : l.literals) {
        if (!out.isEmpty() && l.code.mid(out.last().end, lit.begin - out.last().end).trimmed().isEmpty()) {
            out.last().text += lit.text;
            out.last().end = lit.end;
        } else {
            out << lit;
        }
    }
    return out;
}

// The statement a literal's text starts, or empty when it starts none.
QString statement_of(const QString& text) {
    static const QRegularExpression verb(
        QStringLiteral("^\\s*(update(?:\\s+or\\s+\\w+)?|delete\\s+from|insert(?:\\s+or\\s+\\w+)?\\s+into|replace\\s+into)"
                       "(?:\\s+([A-Za-z_]\\w*|%\\d+|\\[[^\\]]*\\]))?(\\s+set\\b)?(\\s*$)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = verb.match(text);
    if (!m.hasMatch()) return {};
    const QString v = m.captured(1).simplified().toUpper();
    const QString table = m.captured(2);
    const bool ended = m.capturedLength(4) > 0 || m.capturedEnd(0) == text.size();
    if (table.isEmpty()) {
        // The verb, a space and nothing more: the table is put in at run time. A
        // verb alone ("UPDATE") is a word the code compares, no statement.
        if (!ended || m.capturedEnd(1) == text.size()) return {};
        return v + QStringLiteral(" (built)");
    }
    // "update the list" is no statement: an update names its table and then SET.
    if (v.startsWith(QStringLiteral("UPDATE")) && m.capturedLength(3) == 0 && !ended && !table.startsWith(QLatin1Char('%')))
        return {};
    return v + QLatin1Char(' ') + table;
}

const QSet<QString>& not_functions() {
    static const QSet<QString> words = {
        QStringLiteral("if"),       QStringLiteral("for"),           QStringLiteral("while"),         QStringLiteral("switch"),
        QStringLiteral("catch"),    QStringLiteral("return"),        QStringLiteral("sizeof"),        QStringLiteral("alignof"),
        QStringLiteral("decltype"), QStringLiteral("noexcept"),      QStringLiteral("static_assert"), QStringLiteral("alignas"),
        QStringLiteral("requires"), QStringLiteral("__attribute__"),
    };
    return words;
}

// The text of `s` with everything inside parentheses blanked, so only what
// stands at the header's own level is read.
QString top_level(const QString& s) {
    QString out = s;
    int depth = 0;
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s.at(k);
        if (c == QLatin1Char(')')) --depth;
        if (depth > 0) out[k] = QLatin1Char(' ');
        if (c == QLatin1Char('(')) ++depth;
    }
    return out;
}

// What the text before a brace opens: a function (its name as written), an
// initialised variable (its name: what it holds runs under that name), or
// another scope (a namespace, a class: `klass` is its name where it has one).
struct Opened {
    bool function = false;
    QString name;
    QString klass;
};

Opened opened_by(const QString& header) {
    Opened o;
    const QString top = top_level(header);
    static const QRegularExpression kind(QStringLiteral("\\b(namespace|class|struct|union|enum)\\b\\s*([A-Za-z_]\\w*)?"));
    static const QRegularExpression assign(QStringLiteral("([A-Za-z_]\\w*)\\s*(?:\\[[^\\]]*\\]\\s*)*=(?!=)"));
    static const QRegularExpression call(QStringLiteral(
        "((?:~?[A-Za-z_]\\w*\\s*::\\s*)*(?:operator\\s*\\(\\s*\\)|operator\\s*[^\\s\\w(]+|~?[A-Za-z_]\\w*))\\s*\\("));
    const QRegularExpressionMatch k = kind.match(top);
    if (k.hasMatch()) {
        o.klass = k.captured(1) == QStringLiteral("namespace") ? QString() : k.captured(2);
        return o;
    }
    const QRegularExpressionMatch a = assign.match(top);
    for (auto it = call.globalMatch(top); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (a.hasMatch() && a.capturedStart(0) < m.capturedStart(0)) break;
        QString name = m.captured(1);
        name.remove(QRegularExpression(QStringLiteral("\\s+")));
        const QString last = name.section(QStringLiteral("::"), -1);
        if (not_functions().contains(last) || last.startsWith(QStringLiteral("Q_"))) continue;
        o.function = true;
        o.name = name;
        return o;
    }
    // "QList<X> kTable = {" or "db::Statement add_{c, ...}": what it holds runs under its name.
    static const QRegularExpression declared(QStringLiteral("([A-Za-z_]\\w*)\\s*$"));
    const QRegularExpressionMatch d = declared.match(top);
    if (a.hasMatch() || (d.hasMatch() && !top.contains(QLatin1Char('(')) && !top.contains(QLatin1Char('"')))) {
        o.function = true;
        o.name = a.hasMatch() ? a.captured(1) : d.captured(1);
    }
    return o;
}

struct Scope {
    enum class Kind { Other, Function, Init } kind = Kind::Other;
    QString name;
};

// The name each of `points` (positions, in order) stands under.
QStringList names_at(const QString& code, const QList<qsizetype>& points) {
    QStringList out;
    QList<Scope> stack;
    qsizetype boundary = 0;
    qsizetype next = 0;
    // Inside a function, or a brace of a constructor's initialiser list, a brace opens nothing with a name.
    const auto inside = [&] {
        for (const Scope& s : stack)
            if (s.kind != Scope::Kind::Other) return true;
        return false;
    };
    const auto name_here = [&](qsizetype at) {
        for (auto s = stack.crbegin(); s != stack.crend(); ++s)
            if (s->kind == Scope::Kind::Function) return s->name;
        // A constant at namespace or class level: its own name, else its class's.
        const Opened o = opened_by(code.mid(boundary, at - boundary));
        if (o.function && !o.name.isEmpty()) return o.name;
        for (auto s = stack.crbegin(); s != stack.crend(); ++s)
            if (!s->name.isEmpty()) return s->name;
        return QStringLiteral("(file)");
    };
    static const QRegularExpression initialisers(QStringLiteral("\\)[^)]*[^:]:(?!:)"));
    for (qsizetype i = 0; i <= code.size() && next < points.size(); ++i) {
        while (next < points.size() && points.at(next) == i) {
            out << name_here(i);
            ++next;
        }
        if (i == code.size()) break;
        const QChar c = code.at(i);
        if (c == QLatin1Char('{')) {
            if (inside()) {
                stack << Scope{};
                continue;
            }
            const QString header = code.mid(boundary, i - boundary);
            const Opened o = opened_by(header);
            // `x_{a}` in "Window::Window(int a) : x_{a} {": a member's value, the body is still to come.
            if (o.function && i > 0 && (word_char(code.at(i - 1)) || code.at(i - 1) == QLatin1Char('>')) &&
                initialisers.match(top_level(header)).hasMatch()) {
                stack << Scope{Scope::Kind::Init, {}};
                continue;
            }
            stack << Scope{o.function ? Scope::Kind::Function : Scope::Kind::Other, o.function ? o.name : o.klass};
            boundary = i + 1;
        } else if (c == QLatin1Char('}')) {
            const bool init = !stack.isEmpty() && stack.last().kind == Scope::Kind::Init;
            if (!stack.isEmpty()) stack.removeLast();
            if (!inside() && !init) boundary = i + 1;
        } else if (c == QLatin1Char(';') && !inside()) {
            boundary = i + 1;
        }
    }
    while (out.size() < points.size()) out << QStringLiteral("(file)");
    return out;
}

int line_of(const QString& s, qsizetype at) { return static_cast<int>(s.left(at).count(QLatin1Char('\n'))) + 1; }

QString key(const QString& path, const QString& function, const QString& statement) {
    return path + QLatin1Char('\t') + function + QLatin1Char('\t') + statement.simplified().toUpper();
}

QStringList cells(const QString& line) {
    QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('|'))) t.remove(0, 1);
    if (t.endsWith(QLatin1Char('|'))) t.chop(1);
    QStringList out;
    for (QString c : t.split(QLatin1Char('|'))) out << c.remove(QLatin1Char('`')).trimmed();
    return out;
}

QString read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

QString named(const QString& path, const QString& function, const QString& statement) {
    return path + QStringLiteral(": ") + function + QStringLiteral(": ") + statement;
}

QList<Found> scan_source(const QString& path, const QString& text, const QList<Builder>& builders) {
    const Lexed l = lex(text);
    struct Point {
        qsizetype at;
        QString statement;
        QString text;
    };
    QList<Point> points;
    for (const Literal& lit : joined(l)) {
        const QString s = statement_of(lit.text);
        if (!s.isEmpty()) points << Point{lit.begin, s, lit.text};
    }
    for (const Builder& b : builders) {
        if (b.files.contains(path)) continue;
        const QString last = b.name.section(QStringLiteral("::"), -1);
        const QRegularExpression use(QStringLiteral("\\b%1\\b(?!\\s*::)").arg(QRegularExpression::escape(last)));
        for (auto it = use.globalMatch(l.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A forward declaration names the class, it does not write.
            static const QRegularExpression declared(QStringLiteral("\\b(class|struct)\\s*$"));
            if (declared.match(l.code.left(m.capturedStart(0))).hasMatch()) continue;
            points << Point{m.capturedStart(0), b.name, {}};
        }
    }
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.at < b.at; });
    QList<qsizetype> at;
    for (const Point& p : points) at << p.at;
    const QStringList names = names_at(l.code, at);
    QList<Found> out;
    for (qsizetype k = 0; k < points.size(); ++k)
        out << Found{path, names.at(k), points.at(k).statement, line_of(text, points.at(k).at), points.at(k).text};
    return out;
}

QList<Found> scan_tree(const QString& root, const QList<Builder>& builders) {
    QStringList files;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    files.sort();
    QList<Found> out;
    for (const QString& f : files) out << scan_source(f, read_file(root + QLatin1Char('/') + f), builders);
    return out;
}

Register read_register(const QString& text) {
    Register r;
    enum class Section { None, Builders, File } section = Section::None;
    QString path;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("## "))) {
            QString title = line.mid(3).trimmed();
            title.remove(QLatin1Char('`'));
            if (title.compare(QStringLiteral("Builders"), Qt::CaseInsensitive) == 0) {
                section = Section::Builders;
            } else if (title.startsWith(QStringLiteral("src/"))) {
                section = Section::File;
                path = title;
            } else {
                section = Section::None;
            }
            continue;
        }
        if (!line.startsWith(QLatin1Char('|')) || section == Section::None) continue;
        const QStringList c = cells(line);
        if (c.isEmpty() || c.first().startsWith(QStringLiteral("---")) || c.first() == QStringLiteral("function") ||
            c.first() == QStringLiteral("builder"))
            continue;
        if (section == Section::Builders) {
            if (c.size() < 2) {
                r.faults << line;
                continue;
            }
            Builder b{c.at(0), {}};
            for (const QString& f : c.at(1).split(QLatin1Char(','))) b.files << f.trimmed();
            r.builders << b;
        } else {
            if (c.size() != 4 || c.at(0).isEmpty() || c.at(1).isEmpty() || c.at(3).isEmpty()) {
                r.faults << path + QStringLiteral(": ") + line;
                continue;
            }
            r.entries << Entry{path, c.at(0), c.at(1), c.at(2), c.at(3)};
        }
    }
    return r;
}

QStringList compare(const QList<Found>& found, const Register& r, const QStringList& pending) {
    QStringList out;
    for (const QString& f : r.faults) out << QStringLiteral("unreadable register line: ") + f;
    QHash<QString, const Entry*> entries;
    for (const Entry& e : r.entries) {
        const QString k = key(e.path, e.function, e.statement);
        if (entries.contains(k)) out << QStringLiteral("entry given twice: ") + named(e.path, e.function, e.statement);
        entries.insert(k, &e);
        static const QStringList kinds = {QStringLiteral("listed"), QStringLiteral("run"), QStringLiteral("own"),
                                          QStringLiteral("fault")};
        if (!kinds.contains(e.kind))
            out << QStringLiteral("kind \"%1\" is none of listed, run, own, fault: ").arg(e.kind) +
                       named(e.path, e.function, e.statement);
    }
    QSet<QString> seen;
    for (const Found& f : found) {
        const QString k = key(f.path, f.function, f.statement);
        if (seen.contains(k)) continue;
        seen.insert(k);
        if (!entries.contains(k))
            out << QStringLiteral("no entry (line %1): ").arg(f.line) + named(f.path, f.function, f.statement);
    }
    QSet<QString> pending_keys;
    for (const QString& p : pending) {
        const QStringList parts = p.split(QStringLiteral(": "));
        if (parts.size() != 3) {
            out << QStringLiteral("unreadable pending line: ") + p;
            continue;
        }
        const QString k = key(parts.at(0), parts.at(1), parts.at(2));
        pending_keys.insert(k);
        const Entry* e = entries.value(k);
        if (!e || e->kind != QStringLiteral("fault")) out << QStringLiteral("pending, but no fault in the register: ") + p;
    }
    for (const Entry& e : r.entries) {
        const QString k = key(e.path, e.function, e.statement);
        if (!seen.contains(k)) out << QStringLiteral("statement gone: ") + named(e.path, e.function, e.statement);
        if (e.kind == QStringLiteral("fault") && !pending_keys.contains(k))
            out << QStringLiteral("fault not pending: ") + named(e.path, e.function, e.statement);
    }
    return out;
}

QStringList check_tree(const QString& root) {
    const QString text = read_file(root + QStringLiteral("/docs/WRITES.md"));
    if (text.isEmpty()) return {QStringLiteral("no register at docs/WRITES.md")};
    const Register r = read_register(text);
    QStringList pending;
    for (const QString& line :
         read_file(root + QStringLiteral("/tests/core/write_register_pending.txt")).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#'))) pending << t;
    }
    return compare(scan_tree(root, r.builders), r, pending);
}

}  // namespace kiv::test::writes
