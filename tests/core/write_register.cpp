#include "core/write_register.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
    QString clean;  // the source with only comments and preprocessor lines blanked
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
    out.clean = src;
    const qsizetype n = src.size();
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (code.at(k) != QLatin1Char('\n')) code[k] = QLatin1Char(' ');
    };
    const auto blank_both = [&](qsizetype from, qsizetype to) {
        blank(from, to);
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out.clean.at(k) != QLatin1Char('\n')) out.clean[k] = QLatin1Char(' ');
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
            blank_both(i, e);
            i = e;
            continue;
        }
        if (!c.isSpace()) line_start = false;
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype e = src.indexOf(QLatin1Char('\n'), i);
            if (e < 0) e = n;
            blank_both(i, e);
            i = e;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype e = src.indexOf(QStringLiteral("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            blank_both(i, e);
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
    bool constant = false;  // a variable's initialiser, not a function's body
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
        o.constant = true;
        o.name = a.hasMatch() ? a.captured(1) : d.captured(1);
    }
    return o;
}

struct Scope {
    enum class Kind { Other, Function, Init } kind = Kind::Other;
    QString name;
    bool constant = false;
    qsizetype open = -1;  // its brace
};

struct Named {
    QString name;
    bool constant = false;  // a constant's or member's name, not a function's
    qsizetype body = -1;    // the brace that opens the function's body; -1 outside one
};

// The name each of `points` (positions, in order) stands under.
QList<Named> names_at(const QString& code, const QList<qsizetype>& points) {
    QList<Named> out;
    QList<Scope> stack;
    qsizetype boundary = 0;
    qsizetype next = 0;
    // Inside a function, or a brace of a constructor's initialiser list, a brace opens nothing with a name.
    const auto inside = [&] {
        for (const Scope& s : stack)
            if (s.kind != Scope::Kind::Other) return true;
        return false;
    };
    const auto name_here = [&](qsizetype at) -> Named {
        for (auto s = stack.crbegin(); s != stack.crend(); ++s)
            if (s->kind == Scope::Kind::Function) return {s->name, s->constant, s->open};
        // A constant at namespace or class level: its own name, else its class's.
        const Opened o = opened_by(code.mid(boundary, at - boundary));
        if (o.function && !o.name.isEmpty()) return {o.name, o.constant, -1};
        for (auto s = stack.crbegin(); s != stack.crend(); ++s)
            if (!s->name.isEmpty()) return {s->name, false, -1};
        return {QStringLiteral("(file)"), false, -1};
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
            stack << Scope{o.function ? Scope::Kind::Function : Scope::Kind::Other, o.function ? o.name : o.klass,
                           o.function && o.constant, i};
            boundary = i + 1;
        } else if (c == QLatin1Char('}')) {
            const bool init = !stack.isEmpty() && stack.last().kind == Scope::Kind::Init;
            if (!stack.isEmpty()) stack.removeLast();
            if (!inside() && !init) boundary = i + 1;
        } else if (c == QLatin1Char(';') && !inside()) {
            boundary = i + 1;
        }
    }
    while (out.size() < points.size()) out << Named{QStringLiteral("(file)"), false, -1};
    return out;
}

// The source (comments left out) of the body whose brace is at `open`, simplified.
QString body_at(const Lexed& l, qsizetype open) {
    if (open < 0) return QString();
    int depth = 0;
    qsizetype e = open;
    for (; e < l.code.size(); ++e) {
        if (l.code.at(e) == QLatin1Char('{')) ++depth;
        if (l.code.at(e) == QLatin1Char('}') && --depth == 0) break;
    }
    return l.clean.mid(open, e - open + 1).simplified();
}

// The source of the whole C++ statement that holds `at`, simplified: back to the
// `;` or brace that opens it (the calls it stands in belong to it), on to its `;`.
QString enclosing_statement(const Lexed& l, qsizetype at) {
    const auto opens = [](QChar c) { return c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'); };
    const auto closes = [](QChar c) { return c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'); };
    // `nest`: the groups passed over whole; a paren left at none is a call the statement stands in.
    int nest = 0;
    qsizetype b = at;
    for (; b > 0; --b) {
        const QChar c = l.code.at(b - 1);
        if (closes(c)) {
            if (nest == 0 && c == QLatin1Char('}')) break;
            ++nest;
        } else if (opens(c)) {
            if (nest > 0)
                --nest;
            else if (c == QLatin1Char('{'))
                break;
        } else if (c == QLatin1Char(';') && nest == 0) {
            break;
        }
    }
    nest = 0;
    qsizetype e = at;
    for (; e < l.code.size(); ++e) {
        const QChar c = l.code.at(e);
        if (opens(c)) {
            ++nest;
        } else if (closes(c)) {
            if (nest > 0)
                --nest;
            else if (c == QLatin1Char('}'))
                break;
        } else if (c == QLatin1Char(';') && nest == 0) {
            break;
        }
    }
    return l.clean.mid(b, e - b).simplified();
}

int line_of(const QString& s, qsizetype at) { return static_cast<int>(s.left(at).count(QLatin1Char('\n'))) + 1; }

QString key(const QString& path, const QString& function, const QString& statement) {
    return path + QLatin1Char('\t') + function + QLatin1Char('\t') + statement.simplified().toUpper();
}

QStringList raw_cells(const QString& line) {
    QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('|'))) t.remove(0, 1);
    if (t.endsWith(QLatin1Char('|'))) t.chop(1);
    return t.split(QLatin1Char('|'));
}

QStringList cells(const QString& line) {
    QStringList out;
    for (QString c : raw_cells(line)) out << c.remove(QLatin1Char('`')).trimmed();
    return out;
}

// The texts a cell holds in backticks.
QStringList quoted(const QString& cell) {
    QStringList out;
    const QStringList parts = cell.split(QLatin1Char('`'));
    for (qsizetype k = 1; k < parts.size(); k += 2) out << parts.at(k).simplified();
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

QString function_body(const QString& text, const QString& function) {
    const Lexed l = lex(text);
    const QRegularExpression named_here(QStringLiteral("(?<![\\w.>])%1\\s*\\(").arg(QRegularExpression::escape(function)));
    for (auto it = named_here.globalMatch(l.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Past its parameters, the function's body or the end of a call.
        int depth = 0;
        qsizetype e = m.capturedEnd(0) - 1;
        for (; e < l.code.size(); ++e) {
            const QChar c = l.code.at(e);
            if (c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char(')') && --depth == 0) break;
        }
        while (++e < l.code.size() && l.code.at(e) != QLatin1Char('{') && l.code.at(e) != QLatin1Char(';') &&
               l.code.at(e) != QLatin1Char('}') && l.code.at(e) != QLatin1Char(')') && l.code.at(e) != QLatin1Char(',')) {
        }
        if (e >= l.code.size() || l.code.at(e) != QLatin1Char('{')) continue;
        const QList<Named> n = names_at(l.code, {e + 1});
        if (!n.isEmpty() && n.first().body == e &&
            (n.first().name == function || n.first().name.endsWith(QStringLiteral("::") + function)))
            return body_at(l, e);
    }
    return {};
}

QString fingerprint(const QString& text) {
    return QLatin1Char('#') +
           QString::fromLatin1(QCryptographicHash::hash(text.simplified().toUtf8(), QCryptographicHash::Sha1).toHex().left(6));
}

QList<Found> scan_source(const QString& path, const QString& text, const QList<Builder>& builders) {
    const Lexed l = lex(text);
    struct Point {
        qsizetype at;
        QString statement;
        QString text;  // empty for a builder's use
    };
    QList<Point> points;
    for (const Literal& lit : joined(l)) {
        const QString s = statement_of(lit.text);
        if (!s.isEmpty()) points << Point{lit.begin, s, lit.text.simplified()};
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
    const QList<Named> names = names_at(l.code, at);
    const auto context_of = [&](qsizetype from) { return enclosing_statement(l, from); };
    const auto body_of = [&](qsizetype open) { return body_at(l, open); };
    QList<Found> out;
    for (qsizetype k = 0; k < points.size(); ++k) {
        const Point& p = points.at(k);
        const QString context = context_of(p.at);
        // A builder's use is told by its call, so a second use in a function is a write of its own.
        const QString fp = fingerprint(p.text.isEmpty() ? context : p.text);
        Found f{path, names.at(k).name, p.statement, line_of(text, p.at), p.text, context, body_of(names.at(k).body), fp};
        if (!names.at(k).constant) {
            out << f;
            continue;
        }
        // A constant or member runs where a function of this source names it.
        const QRegularExpression use(QStringLiteral("(?<![\\w.>:])%1\\b").arg(QRegularExpression::escape(f.function)));
        QList<qsizetype> uses;
        for (auto it = use.globalMatch(l.code); it.hasNext();) uses << it.next().capturedStart(0);
        bool used = false;
        const QList<Named> where = names_at(l.code, uses);
        for (qsizetype u = 0; u < uses.size(); ++u) {
            if (where.at(u).constant || where.at(u).name == QStringLiteral("(file)")) continue;
            Found run = f;
            run.function = where.at(u).name + QStringLiteral(" (") + f.function + QLatin1Char(')');
            run.line = line_of(text, uses.at(u));
            run.body = body_of(where.at(u).body);
            out << run;
            used = true;
        }
        if (!used) out << f;
    }
    return out;
}

QHash<QString, QString> read_sources(const QString& root) {
    QHash<QString, QString> out;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(root).relativeFilePath(path), read_file(path));
    }
    return out;
}

namespace {

QList<Found> scan_sources(const QHash<QString, QString>& sources, const QList<Builder>& builders) {
    QStringList files = sources.keys();
    files.sort();
    QList<Found> out;
    for (const QString& f : files) out << scan_source(f, sources.value(f), builders);
    return out;
}

}  // namespace

QList<Found> scan_tree(const QString& root, const QList<Builder>& builders) { return scan_sources(read_sources(root), builders); }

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
            // | function | statement | kind | guard | why |; a row without the guard's cell is read with none.
            const bool guarded = c.size() == 5;
            if ((c.size() != 4 && !guarded) || c.at(0).isEmpty() || c.at(1).isEmpty() || c.last().isEmpty()) {
                r.faults << path + QStringLiteral(": ") + line;
                continue;
            }
            const QStringList raw = raw_cells(line);
            Entry e{path, c.at(0), {}, c.at(2), c.last(), {}, guarded ? quoted(raw.at(3)) : QStringList()};
            // "`UPDATE T` `#1a2b3c`": the statement, then its text's fingerprint.
            for (const QString& q : quoted(raw.at(1))) {
                if (q.startsWith(QLatin1Char('#')))
                    e.fingerprint = q;
                else if (e.statement.isEmpty())
                    e.statement = q;
            }
            if (e.statement.isEmpty()) e.statement = c.at(1).section(QLatin1Char('#'), 0, 0).trimmed();
            r.entries << e;
        }
    }
    return r;
}

namespace {

// An entry's or statement's full key: its file, function, statement and fingerprint.
QString full_key(const QString& base, const QString& fp) { return base + QLatin1Char('\t') + fp; }

// Whether a guard names a count: the outcome's `rows_affected` compared, as
// `o.rows_affected != 1`, or `helper: o.rows_affected < 1` where another
// function (a helper the outcome is handed to, or a caller it is returned to)
// compares it.
bool is_count(const QString& guard) { return guard.contains(QStringLiteral("rows_affected")); }

bool is_name(const QString& guard) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][\\w:]*$"));
    return name.match(guard).hasMatch();
}

// Whether `context` carries `guard`: case and white space do not count; a guard
// that is a name (a constant's, a helper's) stands there as a whole word.
bool carries(const QString& context, const QString& guard) {
    if (is_name(guard))
        return QRegularExpression(QStringLiteral("(?<![\\w:])%1(?![\\w:])").arg(QRegularExpression::escape(guard)))
            .match(context)
            .hasMatch();
    return context.simplified().contains(guard.simplified(), Qt::CaseInsensitive);
}

// The span of each call of `name` in `text` (from the name to its closing paren).
QList<std::pair<qsizetype, qsizetype>> calls_of(const QString& text, const QString& name) {
    QList<std::pair<qsizetype, qsizetype>> out;
    const QRegularExpression call(QStringLiteral("(?<![\\w])%1\\s*\\(").arg(QRegularExpression::escape(name)));
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        int depth = 0;
        qsizetype e = m.capturedEnd(0) - 1;
        for (; e < text.size(); ++e) {
            if (text.at(e) == QLatin1Char('(')) ++depth;
            if (text.at(e) == QLatin1Char(')') && --depth == 0) break;
        }
        out << std::pair{m.capturedStart(0), e};
    }
    return out;
}

}  // namespace

Definition definition_of(const QHash<QString, QString>& sources, const QString& path, const QString& name, const QString& body) {
    const QString last = name.section(QStringLiteral("::"), -1);
    // "kSql = …", "x.guard = …", "parts << …", "sql += …", "add_{c, …}": what the name is given.
    const QRegularExpression given(
        QStringLiteral("(?<![\\w])%1\\s*(?:=(?!=)|\\{|<<|\\+=)").arg(QRegularExpression::escape(last)));
    const auto in_text = [&](const QString& text, bool functions) {
        Definition d;
        if (!text.contains(last)) return d;
        if (functions) {
            const QString fb = function_body(text, last);
            if (!fb.isEmpty()) {
                d.function = true;
                d.texts << fb;
            }
        }
        const Lexed l = lex(text);
        for (auto it = given.globalMatch(l.code); it.hasNext();) d.texts << enclosing_statement(l, it.next().capturedStart(0));
        return d;
    };
    // A local of the function first, then the file, then (a name qualified, or none in the file) every file.
    const bool qualified = name.contains(QStringLiteral("::"));
    Definition d = qualified ? Definition{} : in_text(body, false);
    if (!d.texts.isEmpty()) return d;
    d = in_text(sources.value(path), true);
    if (!d.texts.isEmpty() && !qualified) return d;
    QStringList files = sources.keys();
    files.sort();
    for (const QString& f : files) {
        if (f == path) continue;
        const Definition here = in_text(sources.value(f), true);
        d.function = d.function || here.function;
        d.texts << here.texts;
    }
    return d;
}

namespace {

// Whether a `run` statement can be what its kind says: its function opens the
// transaction (`db::in_transaction`, a `db::Transaction`) or runs on the
// connection its caller passes (in the caller's run), or a caller named in its
// entry runs it, or it is one statement that reads the row it writes, by a
// condition named in its entry that stands in its text and compares with no
// value bound from outside (no `?`: a bound value is no reading of the row, and
// one read before makes the statement `listed`).
bool run_is_held(const Found& f, const Entry& e) {
    static const QRegularExpression opens(QStringLiteral("\\b(in_transaction\\s*\\(|Transaction\\s+\\w+\\s*[({])"));
    if (opens.match(f.body).hasMatch()) return true;
    // A function that opens no connection of its own runs on its caller's, in the
    // caller's run, which the entry tells; one that opens its own and no
    // transaction runs each statement alone, which is a run only as one statement.
    static const QRegularExpression own_connection(QStringLiteral("\\bdb::Connection\\s+\\w+\\s*[;({]"));
    if (!f.body.isEmpty() && !own_connection.match(f.body).hasMatch()) return true;
    static const QRegularExpression in_caller(QStringLiteral("^[A-Za-z_][\\w:]*:\\s+\\S"));
    for (const QString& g : e.guards) {
        if (is_count(g)) continue;
        if (in_caller.match(g).hasMatch()) return true;
        if (!is_name(g) && !g.contains(QLatin1Char('?')) && carries(f.text, g)) return true;
    }
    return false;
}

// Whether `guard` stands in `text` beside an OR, at its own level or any around
// it (parenthesised groups inside a level left out), so the statement writes
// where the guard does not hold.
bool or_beside(const QString& text, const QString& guard) {
    const QString t = text.simplified();
    const qsizetype at = t.indexOf(guard.simplified(), 0, Qt::CaseInsensitive);
    if (at < 0) return false;
    QString code = sql_code(t);
    for (qsizetype k = at; k < at + guard.simplified().size(); ++k) code[k] = QLatin1Char(' ');
    QList<qsizetype> opens{-1};
    for (qsizetype k = 0; k < at; ++k) {
        if (code.at(k) == QLatin1Char('(')) opens << k;
        if (code.at(k) == QLatin1Char(')') && opens.size() > 1) opens.removeLast();
    }
    for (qsizetype o : opens)
        if (or_at_level(code, o)) return true;
    return false;
}

// Where the C++ statement of `text` that starts at `at` ends: at its `;`, or at
// the paren it stands in closing.
qsizetype statement_end(const QString& text, qsizetype at) {
    int depth = 0;
    qsizetype e = at;
    for (; e < text.size(); ++e) {
        const QChar c = text.at(e);
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
        if ((c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) && --depth < 0) break;
        if (c == QLatin1Char(';') && depth == 0) break;
    }
    return e;
}

QString statement_from(const QString& text, qsizetype at) { return text.mid(at, statement_end(text, at) - at).trimmed(); }

// The name the C++ statement of a literal gives what it holds ("update" in
// `db::Statement update(c, "UPDATE …")`, "o" in `const db::Outcome o = exec(c, "…")`).
QString holder_of(const QString& context) {
    static const QRegularExpression given(QStringLiteral("(?<![\\w:.>])([A-Za-z_]\\w*)\\s*(?:=(?!=)|\\(|\\{)"));
    for (auto it = given.globalMatch(top_level(context)); it.hasNext();) {
        const QString n = it.next().captured(1);
        if (!not_functions().contains(n)) return n;
    }
    return {};
}

// Why the count at `at` in `text` (a simplified function body) is not read, or
// empty when it is: it stands in an `if` or `while` condition, before a `?` or
// after a `return`; no `true` or `false` decides that condition; an `if` it
// decides does something.
QString count_unread(const QString& text, qsizetype at, qsizetype length) {
    QList<qsizetype> opens;
    for (qsizetype k = 0; k < at; ++k) {
        if (text.at(k) == QLatin1Char('(')) opens << k;
        if (text.at(k) == QLatin1Char(')') && !opens.isEmpty()) opens.removeLast();
    }
    static const QRegularExpression branch(QStringLiteral("\\b(if|while)\\s*$"));
    static const QRegularExpression constant(QStringLiteral("\\b(true|false)\\b"));
    for (qsizetype k = opens.size() - 1; k >= 0; --k) {
        if (!branch.match(text.left(opens.at(k))).hasMatch()) continue;
        const qsizetype close = statement_end(text, opens.at(k) + 1);
        if (constant.match(text.mid(opens.at(k), close - opens.at(k))).hasMatch())
            return QStringLiteral("decided by a constant beside it");
        const QString then = text.mid(close + 1).trimmed();
        if (then.startsWith(QLatin1Char(';')) || QString(then).remove(QLatin1Char(' ')).startsWith(QStringLiteral("{}")))
            return QStringLiteral("its branch does nothing");
        return {};
    }
    // The statement it stands in, from its start.
    qsizetype b = at;
    while (b > 0 && text.at(b - 1) != QLatin1Char(';') && text.at(b - 1) != QLatin1Char('{') &&
           text.at(b - 1) != QLatin1Char('}'))
        --b;
    const QString whole = text.mid(b, at - b + length + statement_from(text, at + length).size() + 1);
    if (constant.match(whole).hasMatch()) return QStringLiteral("decided by a constant beside it");
    static const QRegularExpression returned(QStringLiteral("^\\s*return\\b"));
    if (returned.match(whole).hasMatch() || text.mid(at + length).trimmed().startsWith(QLatin1Char('?'))) return {};
    return QStringLiteral("not read as a condition");
}

// What is wrong with the counts `e` names for `f`. A count stands in the
// function the statement runs in, read (see count_unread), the last value its
// outcome was given before it being the statement's; or, `helper: count`, in
// a function the statement's function hands its outcome to or is run by, read.
QStringList count_faults(const Found& f, const Entry& e, const QHash<QString, QString>& sources) {
    QStringList out;
    const QString where =
        QStringLiteral(" (line %1): ").arg(f.line) + named(e.path, e.function, e.statement) + QLatin1Char(' ') + e.fingerprint;
    static const QRegularExpression in_other(QStringLiteral("^([A-Za-z_]\\w*(?:::\\w+)*):\\s+(.+)$"));
    const QString runs = e.function.section(QStringLiteral(" ("), 0, 0).section(QStringLiteral("::"), -1);
    for (const QString& g : e.guards) {
        if (!is_count(g)) continue;
        const QRegularExpressionMatch m = in_other.match(g);
        const QString count = m.hasMatch() ? m.captured(2) : g;
        const QString outcome = count.section(QStringLiteral(".rows_affected"), 0, 0).trimmed();
        QStringList texts;
        if (m.hasMatch()) {
            const QString helper = m.captured(1);
            const Definition d = definition_of(sources, e.path, helper, f.body);
            const QString last = helper.section(QStringLiteral("::"), -1);
            // It takes the outcome (named in the statement's function, or in what a
            // name of the cell is defined as, or called around a call of it) or runs it.
            bool joined = carries(f.body, last) || carries(f.context, last);
            for (const QString& t : d.texts) joined = joined || !calls_of(t, runs).isEmpty();
            for (const QString& n : e.guards)
                if (is_name(n) && !joined)
                    for (const QString& t : definition_of(sources, e.path, n, f.body).texts) joined = joined || carries(t, last);
            for (auto it = sources.cbegin(); it != sources.cend() && !joined; ++it) {
                if (!it.value().contains(last) || !it.value().contains(runs)) continue;
                const QString code = lex(it.value()).code;
                for (const auto& span : calls_of(code, last))
                    if (!calls_of(code.mid(span.first, span.second - span.first), runs).isEmpty()) joined = true;
            }
            if (!d.function) {
                out << QStringLiteral("count `%1`: no function `%2` in src/").arg(g, helper) + where;
                continue;
            }
            if (!joined) {
                out << QStringLiteral("count `%1`: `%2` neither takes nor runs the statement").arg(g, helper) + where;
                continue;
            }
            texts = d.texts;
        } else {
            texts << f.body;
        }
        QRegularExpression pattern(
            QStringLiteral("(?<![\\w.])") +
            QRegularExpression::escape(count.simplified()).replace(QStringLiteral("\\ "), QStringLiteral("\\s*")) +
            QStringLiteral("(?=\\s*(?:\\)|;|&&|\\|\\||\\?|,|\\}))"));
        QString why = QStringLiteral("not in the function");
        for (const QString& t : texts) {
            for (auto it = pattern.globalMatch(t); it.hasNext();) {
                const QRegularExpressionMatch c = it.next();
                why = count_unread(t, c.capturedStart(0), c.capturedLength(0));
                if (!why.isEmpty() || m.hasMatch()) break;
                // The outcome it reads: the last value given it before, which is the statement's.
                const QRegularExpression given(
                    QStringLiteral("(?<![\\w.>])%1\\s*(?:=(?!=)|\\{)").arg(QRegularExpression::escape(outcome)));
                // The statement's own, and after it none but in another branch of its `if`.
                const QString holder = holder_of(f.context);
                qsizetype own = -1;
                bool after = false;
                for (auto a = given.globalMatch(t.left(c.capturedStart(0))); a.hasNext();) {
                    const qsizetype at = a.next().capturedStart(0);
                    const QString assigned = statement_from(t, at);
                    if (holder == outcome ? f.context.contains(assigned) : !holder.isEmpty() && carries(assigned, holder)) {
                        own = at;
                        after = false;
                    } else if (own >= 0 && !t.mid(own, at - own).contains(QStringLiteral("else"))) {
                        after = true;
                    }
                }
                if (own < 0 || after) why = QStringLiteral("`%1` is not the statement's outcome there").arg(outcome);
                if (why.isEmpty()) break;
            }
            if (why.isEmpty()) break;
        }
        if (!why.isEmpty()) out << QStringLiteral("count `%1` %2").arg(g, why) + where;
    }
    return out;
}

// What is wrong with the guards `e` names for `f`. A condition (a text) stands in
// the statement's own text or the C++ statement it stands in, or in what a name
// of the same cell is defined as; a name stands there too (a function's also
// anywhere in the function, as a check it runs), is defined in src/, and the
// cell names a condition its definition holds. "caller: name": every function
// of src/ that runs this one is a caller so named, and runs it inside that call.
QStringList guard_faults(const Found& f, const Entry& e, const QHash<QString, QString>& sources) {
    QStringList out;
    const QString where =
        QStringLiteral(" (line %1): ").arg(f.line) + named(e.path, e.function, e.statement) + QLatin1Char(' ') + e.fingerprint;
    static const QRegularExpression in_caller(QStringLiteral("^([A-Za-z_]\\w*(?:::\\w+)*):\\s+(.+)$"));
    QStringList names, conditions, held_by_caller;
    QList<std::pair<QString, QString>> callers;
    QStringList counts;
    for (const QString& g : e.guards) {
        if (is_count(g)) {
            counts << g.section(QStringLiteral(": "), -1);
            continue;
        }
        const QRegularExpressionMatch m = in_caller.match(g);
        if (m.hasMatch()) {
            callers << std::pair{m.captured(1), m.captured(2)};
            // What the caller's guard is defined as is read as every name's is.
            if (is_name(m.captured(2))) held_by_caller << m.captured(2);
        } else if (is_name(g)) {
            names << g;
        } else {
            conditions << g;
        }
    }
    QHash<QString, Definition> defined;
    for (const QString& n : names + held_by_caller) defined.insert(n, definition_of(sources, e.path, n, f.body));
    const auto in_definitions = [&](const QString& g, const QString& except) {
        for (const QString& n : names + held_by_caller)
            if (n != except)
                for (const QString& t : defined.value(n).texts)
                    if (carries(t, g)) return true;
        return false;
    };
    for (const QString& g : conditions) {
        if (!carries(f.text, g) && !carries(f.context, g) && !in_definitions(g, {}))
            out << QStringLiteral("guard `%1` not in the statement").arg(g) + where;
        else if (or_beside(f.text, g))
            out << QStringLiteral("guard `%1` beside an OR that writes without it").arg(g) + where;
    }
    for (const QString& n : names + held_by_caller) {
        const Definition& d = defined[n];
        if (d.texts.isEmpty()) {
            out << QStringLiteral("guard `%1` is defined nowhere in src/").arg(n) + where;
            continue;
        }
        const bool bound = held_by_caller.contains(n) || carries(f.text, n) || carries(f.context, n) ||
                           (d.function && carries(f.body, n)) || in_definitions(n, n);
        if (!bound) out << QStringLiteral("guard `%1` not in the statement").arg(n) + where;
        bool read = false;
        for (const QString& t : d.texts)
            for (const QString& g : conditions + names + held_by_caller + counts)
                if (g != n && carries(t, g)) read = true;
        if (!read) out << QStringLiteral("guard `%1`: the cell names no condition its definition holds").arg(n) + where;
    }
    if (callers.isEmpty()) return out;
    // The function this statement runs in, and every call of it in src/.
    const QString runs = e.function.section(QStringLiteral(" ("), 0, 0).section(QStringLiteral("::"), -1);
    QStringList files = sources.keys();
    files.sort();
    bool called = false;
    for (const QString& file : files) {
        const QString text = sources.value(file);
        // A file that defines a function of that name itself calls its own.
        if (!text.contains(runs) || (file != e.path && !function_body(text, runs).isEmpty())) continue;
        const Lexed l = lex(text);
        const QList<std::pair<qsizetype, qsizetype>> calls = calls_of(l.code, runs);
        QList<qsizetype> at;
        for (const auto& c : calls) at << c.first;
        const QList<Named> in = names_at(l.code, at);
        for (qsizetype k = 0; k < calls.size(); ++k) {
            const Named& n = in.at(k);
            // Its own definition, or a declaration outside any function.
            if (n.body < 0 || n.name.section(QStringLiteral("::"), -1) == runs) continue;
            if (l.code.mid(calls.at(k).second + 1).trimmed().startsWith(QLatin1Char('{'))) continue;
            called = true;
            bool held = false;
            for (const auto& [caller, guard] : callers) {
                if (n.name.section(QStringLiteral("::"), -1) != caller.section(QStringLiteral("::"), -1)) continue;
                const QString g = guard.section(QStringLiteral("::"), -1);
                for (const auto& span : calls_of(l.code, g))
                    if ((span.first < calls.at(k).first && calls.at(k).second <= span.second) ||
                        (calls.at(k).first < span.first && span.second <= calls.at(k).second))
                        held = true;
            }
            if (!held)
                out << QStringLiteral("run by %1 (%2 line %3) outside a guard its entry names")
                               .arg(n.name, file)
                               .arg(line_of(text, calls.at(k).first)) +
                           where;
        }
    }
    if (!called) out << QStringLiteral("guard held by a caller, but nothing in src/ runs %1").arg(runs) + where;
    return out;
}

}  // namespace

QStringList compare(const QList<Found>& found, const Register& r, const QStringList& pending,
                    const QHash<QString, QString>& sources) {
    QStringList out;
    for (const QString& f : r.faults) out << QStringLiteral("unreadable register line: ") + f;
    const auto told = [](const QString& path, const QString& function, const QString& statement, const QString& fp) {
        return named(path, function, statement) + (fp.isEmpty() ? QString() : QLatin1Char(' ') + fp);
    };
    // The statements found, by their full key (the first of identical ones), and
    // the fingerprints under each file, function and statement.
    QHash<QString, const Found*> statements;
    QHash<QString, QStringList> fingerprints;
    for (const Found& f : found) {
        const QString base = key(f.path, f.function, f.statement);
        const QString k = full_key(base, f.fingerprint);
        // Identical literals of a function are one statement run from two places; a
        // builder's use is a write each time, so two alike cannot share a row.
        if (statements.contains(k) && f.text.isEmpty())
            out << QStringLiteral("a builder used twice alike (line %1): ").arg(f.line) +
                       told(f.path, f.function, f.statement, f.fingerprint);
        if (statements.contains(k)) continue;
        statements.insert(k, &f);
        fingerprints[base] << f.fingerprint;
    }
    QHash<QString, const Entry*> entries;
    for (const Entry& e : r.entries) {
        const QString base = key(e.path, e.function, e.statement);
        // An entry without a fingerprint stands for the one statement a builder's use is.
        const QString k = full_key(base, e.fingerprint);
        const QString name = told(e.path, e.function, e.statement, e.fingerprint);
        if (entries.contains(k)) out << QStringLiteral("entry given twice: ") + name;
        entries.insert(k, &e);
        static const QStringList kinds = {QStringLiteral("listed"), QStringLiteral("run"), QStringLiteral("own"),
                                          QStringLiteral("command"), QStringLiteral("fault")};
        if (!kinds.contains(e.kind))
            out << QStringLiteral("kind \"%1\" is none of listed, run, own, command, fault: ").arg(e.kind) + name;
        const QStringList fps = fingerprints.value(base);
        if (e.fingerprint.isEmpty() && !fps.isEmpty() && !fps.contains(QString())) {
            out << QStringLiteral("entry without its statement's fingerprint (%1): ").arg(fps.join(QStringLiteral(", "))) +
                       named(e.path, e.function, e.statement);
            continue;
        }
        const Found* f = statements.value(k);
        if (!f) {
            out << QStringLiteral("statement gone: ") + name;
            continue;
        }
        // A listed statement names the condition that holds it to what was listed.
        if (e.kind == QStringLiteral("listed") && e.guards.isEmpty() && !f->text.isEmpty())
            out << QStringLiteral("listed without a guard (line %1): ").arg(f->line) + name;
        out << guard_faults(*f, e, sources) << count_faults(*f, e, sources);
        // A listed statement that says it is counted names the count that refuses, so an inert one fails;
        // a builder's own statement is counted by its uses, each with its row.
        bool counts = false;
        for (const QString& g : e.guards) counts = counts || is_count(g);
        bool builders_own = false;
        for (const Builder& b : r.builders) builders_own = builders_own || b.files.contains(e.path);
        static const QRegularExpression said(QStringLiteral("\\bcounted\\b"));
        if (e.kind == QStringLiteral("listed") && !f->text.isEmpty() && !counts && !builders_own && said.match(e.why).hasMatch())
            out << QStringLiteral("listed and counted, its count named nowhere (line %1): ").arg(f->line) + name;
        if (e.kind == QStringLiteral("run") && !f->text.isEmpty() && !run_is_held(*f, e))
            out << QStringLiteral("run outside a transaction, with no condition of its own (line %1): ").arg(f->line) + name;
    }
    QSet<QString> seen;
    for (const Found& f : found) {
        const QString base = key(f.path, f.function, f.statement);
        const QString k = full_key(base, f.fingerprint);
        if (seen.contains(k)) continue;
        seen.insert(k);
        // An entry of the old form, without the fingerprint, was told above.
        if (entries.contains(k) || entries.contains(full_key(base, QString()))) continue;
        out << QStringLiteral("no entry (line %1): ").arg(f.line) + told(f.path, f.function, f.statement, f.fingerprint);
    }
    QSet<QString> pending_bases;
    for (const QString& p : pending) {
        const QStringList parts = p.split(QStringLiteral(": "));
        if (parts.size() != 3) {
            out << QStringLiteral("unreadable pending line: ") + p;
            continue;
        }
        const QString base = key(parts.at(0), parts.at(1), parts.at(2));
        pending_bases.insert(base);
        bool fault = false;
        for (const Entry& e : r.entries)
            if (key(e.path, e.function, e.statement) == base && e.kind == QStringLiteral("fault")) fault = true;
        if (!fault) out << QStringLiteral("pending, but no fault in the register: ") + p;
    }
    for (const Entry& e : r.entries)
        if (e.kind == QStringLiteral("fault") && !pending_bases.contains(key(e.path, e.function, e.statement)))
            out << QStringLiteral("fault not pending: ") + named(e.path, e.function, e.statement);
    return out;
}

QString sql_code(const QString& text) {
    QString out = text;
    qsizetype i = 0;
    while (i < out.size()) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype e = out.indexOf(QLatin1Char('\''), i + 1);
            if (e < 0) e = out.size();
            for (qsizetype k = i + 1; k < e; ++k) out[k] = QLatin1Char(' ');
            i = e + 1;
        } else if (out.mid(i, 2) == QStringLiteral("--")) {
            qsizetype e = out.indexOf(QLatin1Char('\n'), i);
            if (e < 0) e = out.size();
            for (qsizetype k = i; k < e; ++k) out[k] = QLatin1Char(' ');
            i = e;
        } else {
            ++i;
        }
    }
    return out;
}

bool or_at_level(const QString& code, qsizetype open) {
    QString level;
    int depth = 0;
    for (qsizetype k = open + 1; k < code.size(); ++k) {
        const QChar c = code.at(k);
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')') && --depth < 0) break;
        level += depth == 0 && c != QLatin1Char(')') ? c : QLatin1Char(' ');
    }
    static const QRegularExpression word(QStringLiteral("\\bor\\b"), QRegularExpression::CaseInsensitiveOption);
    return word.match(level).hasMatch();
}

QStringList check_tree(const QString& root) {
    const QString text = read_file(root + QStringLiteral("/docs/WRITES.md"));
    if (text.isEmpty()) return {QStringLiteral("no register at docs/WRITES.md")};
    const Register r = read_register(text);
    const QHash<QString, QString> sources = read_sources(root);
    QStringList pending;
    for (const QString& line :
         read_file(root + QStringLiteral("/tests/core/write_register_pending.txt")).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#'))) pending << t;
    }
    return compare(scan_sources(sources, r.builders), r, pending, sources);
}

QStringList copy_tree(const QString& root, const QString& to, const QList<Edit>& edits) {
    QHash<QString, QString> files = read_sources(root);
    for (const QString& f : {QStringLiteral("docs/WRITES.md"), QStringLiteral("tests/core/write_register_pending.txt"),
                             QStringLiteral("tests/core/write_references_exempt.txt")})
        files.insert(f, read_file(root + QLatin1Char('/') + f));
    QStringList faults;
    for (const Edit& e : edits) {
        QString& text = files[e.path];
        const qsizetype n = text.count(e.from);
        if (n != e.times) {
            faults << QStringLiteral("%1: `%2` stands %3 times, not %4").arg(e.path, e.from).arg(n).arg(e.times);
            continue;
        }
        text.replace(e.from, e.to);
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = to + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(it.value().toUtf8()) < 0)
            faults << QStringLiteral("cannot write ") + path;
    }
    return faults;
}

}  // namespace kiv::test::writes
