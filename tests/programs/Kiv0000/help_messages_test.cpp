// Every box a program can show is told in its page's 訊息說明 table. The boxes are read
// from the sources: the texts given to the message seam (dialogs, app::Ending, a failed
// outcome) directly, through a name or through a shorthand of the program or of a shared
// source it reaches; the texts written the way the system writes its boxes (characters
// spaced out); a check's answer made in place; the boxes of the shared sources (src/common)
// the program includes, and those include in turn, as far as it calls them (a core's
// summary, a window part's question); the shared endings with words of their own (a
// duplicate key, rows changed or gone meanwhile) wherever the program or a shared source it
// reaches makes them; and the paste's box where a window holds a grid. The boxes any
// program may show are told once, in the index's table of the shared messages. To pass
// with a new box, give its page a row whose quote holds the text as the code has it, a
// value put in written as N (or 某, 姓名, 路徑); a text that is no box goes in
// help_messages_exempt.txt with its reason.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include "help_sources.h"

namespace {

using kiv::test::help::read_text;
using kiv::test::help::repo_root;

QString without_comments(QString source) {
    static const QRegularExpression line(QStringLiteral(R"(^[ \t]*//.*$)"), QRegularExpression::MultilineOption);
    static const QRegularExpression tail(QStringLiteral(R"([ \t]//[^"\n]*$)"), QRegularExpression::MultilineOption);
    return source.remove(line).remove(tail);
}

const QRegularExpression& literal() {
    static const QRegularExpression re(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    return re;
}

bool has_han(const QString& t, int at_least = 1) {
    int n = 0;
    for (const QChar c : t)
        if (c.script() == QChar::Script_Han && ++n >= at_least) return true;
    return false;
}

QStringList literals(const QString& code) {
    QStringList out;
    for (auto m = literal().globalMatch(code); m.hasNext();) out << m.next().captured(1);
    return out;
}

// From just after an opening bracket to its closing one, literals skipped.
QString bracketed(const QString& t, qsizetype from) {
    int depth = 1;
    qsizetype i = from;
    for (; i < t.size() && depth > 0; ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('"')) {
            for (++i; i < t.size() && t.at(i) != QLatin1Char('"'); ++i)
                if (t.at(i) == QLatin1Char('\\')) ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            --depth;
        }
    }
    return t.mid(from, i - from - 1);
}

// The arguments of a call, split at the commas of its own level.
QStringList arguments(const QString& inside) {
    QStringList out{QString()};
    int depth = 0;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype start = i;
            for (++i; i < inside.size() && inside.at(i) != QLatin1Char('"'); ++i)
                if (inside.at(i) == QLatin1Char('\\')) ++i;
            out.last() += inside.mid(start, i - start + 1);
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
        if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) --depth;
        if (c == QLatin1Char(',') && depth == 0)
            out << QString();
        else
            out.last() += c;
    }
    return out;
}

// The seam: a call and which of its arguments is the box's text (the others are
// parents, titles, buttons). `.text =` is the text of a dialogs::Message; a failed
// outcome's description is the reason its box tells.
struct Seam {
    QRegularExpression call;
    int text_argument;
};

const QList<Seam>& seams() {
    static const QList<Seam> list = {
        {QRegularExpression(QStringLiteral(R"(\bdialogs::(?:inform|notify|error|ask_yes_no|show)\s*\()")), 0},
        {QRegularExpression(QStringLiteral(R"(\bEnding::(?:message|done|refusal|stopped|failed_with|error|file_error)\s*\()")),
         0},
        {QRegularExpression(QStringLiteral(R"(\bEnding::told\s*\()")), 1},
        {QRegularExpression(QStringLiteral(R"(\bexit_button_handler\s*\()")), 2},
        {QRegularExpression(QStringLiteral(R"(\bdb::failed\s*\()")), 0},
        {QRegularExpression(QStringLiteral(R"(\.text\s*=(?!=))")), -1},
    };
    return list;
}

// The expression a seam's match takes for the box's text; empty where the match is a
// function's own definition rather than a call.
QString text_expression(const QString& s, const QRegularExpressionMatch& c, int argument) {
    if (argument < 0) {
        // Up to the end of the designated member or statement.
        const QString rest = s.mid(c.capturedEnd());
        return arguments(rest.left(rest.indexOf(QLatin1Char(';')))).value(0);
    }
    const QString inside = bracketed(s, c.capturedEnd());
    static const QRegularExpression body(QStringLiteral(R"(^\s*(?:const\s*)?(?:->\s*[\w:<>]+\s*)?\{)"));
    if (body.match(s.mid(c.capturedEnd() + inside.size() + 1)).hasMatch()) return {};
    const QString given = arguments(inside).value(argument).trimmed();
    // A declaration's parameter (`const QString& question = kAsk`) is no text shown.
    static const QRegularExpression parameter(QStringLiteral(R"(^(?:const\s+)?[\w:<>]+(?:\s*[&*]+\s*|\s+)\w+\s*(?:=|$))"));
    if (parameter.match(given).hasMatch()) return {};
    // A message made in place (`{text, title, icon}`): its first member; a designated one is `.text =`'s.
    if (given.startsWith(QLatin1Char('{'))) {
        const QString members = bracketed(given, 1);
        return members.trimmed().startsWith(QLatin1Char('.')) ? QString() : arguments(members).value(0);
    }
    return given;
}

// The program's own shorthands: a function or lambda that hands one of its QString
// parameters on to a seam is a seam for that argument (a window's say(), a core's
// inform(), the hooks a window gives its core).
QList<Seam> with_shorthands(const QStringList& sources) {
    static const QRegularExpression function(QStringLiteral(R"((\w+)\s*\(([^;{}()]*)\)\s*(?:const\s*)?(?:->\s*[\w:<>]+\s*)?\{)"));
    static const QRegularExpression lambda(QStringLiteral(R"(\b(\w+)\s*=\s*\[[^\]]*\]\s*\(([^)]*)\)[^{;]*\{)"));
    static const QSet<QString> statements = {QStringLiteral("if"),     QStringLiteral("for"),   QStringLiteral("while"),
                                             QStringLiteral("switch"), QStringLiteral("catch"), QStringLiteral("return")};
    QList<Seam> all = seams();
    QSet<QString> named;
    for (int round = 0; round < 3; ++round) {
        const QList<Seam> known = all;
        for (const QString& s : sources) {
            for (const QRegularExpression* form : {&function, &lambda}) {
                for (auto m = form->globalMatch(s); m.hasNext();) {
                    const auto d = m.next();
                    const QString name = d.captured(1);
                    if (statements.contains(name) || named.contains(name)) continue;
                    const QStringList params = arguments(d.captured(2));
                    const QString body = bracketed(s, d.capturedEnd());
                    int found = -1;
                    for (const Seam& seam : known) {
                        for (auto c = seam.call.globalMatch(body); c.hasNext() && found < 0;) {
                            const QString expr = text_expression(body, c.next(), seam.text_argument);
                            for (int i = 0; i < params.size() && found < 0; ++i) {
                                const QString param = params.at(i).section(QLatin1Char('='), 0, 0).trimmed();
                                if (!param.contains(QLatin1String("QString"))) continue;
                                const QString pname = param.section(QRegularExpression(QStringLiteral(R"([^\w])")), -1);
                                if (expr.contains(QRegularExpression(QStringLiteral(R"(\b%1\b)").arg(pname)))) found = i;
                            }
                        }
                        if (found >= 0) break;
                    }
                    if (found < 0) continue;
                    named << name;
                    all.append({QRegularExpression(QStringLiteral(R"((?<!\w)%1\s*\()").arg(name)), found});
                }
            }
        }
        if (all.size() == known.size()) break;
    }
    return all;
}

// Characters spaced out, as the system writes its boxes ("存 檔 成 功"); a line drawn
// with the box-drawing characters is a printed table's.
bool box_style(const QString& t) {
    static const QRegularExpression spaced(QStringLiteral(R"(\p{Han} \p{Han} \p{Han})"));
    static const QRegularExpression drawn(QStringLiteral(R"([\x{2500}-\x{257F}])"));
    return spaced.match(t).hasMatch() && !drawn.match(t).hasMatch();
}

struct Found {
    QString text;
    QString where;  // file:line
};

// What a name stands for in the sources: the expressions a QString of that name is
// given, and the returned expressions of a function of that name that answers a QString.
// A shared source's own names (a parameter, a local text, a member it fills) stand for
// its texts in it alone; its functions and constants (`kTitle`) wherever they are used.
QMap<QString, QStringList> definitions(const QStringList& sources, bool outward = false) {
    static const QRegularExpression constant(QStringLiteral("^k[A-Z]"));
    static const QRegularExpression variable(QStringLiteral(R"(\b(?:QString|auto)\s+(\w+)\s*=\s*([^;]*);)"));
    static const QRegularExpression assigned(QStringLiteral(R"(^\s*(\w+)\s*=\s*([^;=][^;]*);)"),
                                             QRegularExpression::MultilineOption);
    // A member given a text (`r.message = …`) stands for it wherever the member is shown.
    static const QRegularExpression member(QStringLiteral(R"((?:\.|->)(\w+)\s*=\s*([^;=][^;]*);)"));
    static const QRegularExpression function(QStringLiteral(R"(\bQString\s+(?:\w+::)*(\w+)\s*\([^;{)]*\)\s*(?:const\s*)?\{)"));
    static const QRegularExpression returned(QStringLiteral(R"(\breturn\b([^;]*);)"));
    QMap<QString, QStringList> defs;
    for (const QString& s : sources) {
        for (auto m = variable.globalMatch(s); m.hasNext();) {
            const auto d = m.next();
            if (!outward || constant.match(d.captured(1)).hasMatch()) defs[d.captured(1)] << d.captured(2);
        }
        for (const QRegularExpression* form : {&assigned, &member})
            for (auto m = form->globalMatch(s); m.hasNext() && !outward;) {
                const auto d = m.next();
                // Up to the end of the member when the value sits among designated ones.
                defs[d.captured(1)] << arguments(d.captured(2)).value(0);
            }
        for (auto m = function.globalMatch(s); m.hasNext();) {
            const auto d = m.next();
            const QString body = bracketed(s, d.capturedEnd());
            for (auto r = returned.globalMatch(body); r.hasNext();) defs[d.captured(1)] << r.next().captured(1);
        }
    }
    return defs;
}

bool window_part(const QString& path);

// The texts a set of sources (name → text) can show in a box. `shared` (name → code) are
// the shared sources they reach: what their names stand for and their shorthands count,
// and so do their seams; a spaced-out text or a check's answer made in place counts there
// only in a part of a window (a printed heading is spaced out too).
QList<Found> box_texts(const QMap<QString, QString>& files, const QMap<QString, QString>& shared = {}) {
    QMap<QString, QString> all = shared;
    for (auto f = files.constBegin(); f != files.constEnd(); ++f) all[f.key()] = f.value();
    QStringList sources;
    for (const QString& s : all) sources << without_comments(s);
    // What a name stands for where a file uses it: the names of the file's own side (the
    // program's files together, or the one shared source), and the outward ones of all.
    QList<QMap<QString, QStringList>> own;
    QMap<QString, QStringList> outward;
    {
        QStringList program_sources;
        qsizetype i = 0;
        for (auto f = all.constBegin(); f != all.constEnd(); ++f, ++i)
            if (files.contains(f.key())) program_sources << sources.at(i);
        const QMap<QString, QStringList> program_names = definitions(program_sources);
        i = 0;
        for (auto f = all.constBegin(); f != all.constEnd(); ++f, ++i) {
            own << (files.contains(f.key()) ? program_names : definitions({sources.at(i)}));
            const QMap<QString, QStringList> d = definitions({sources.at(i)}, true);
            for (auto n = d.constBegin(); n != d.constEnd(); ++n) outward[n.key()] += n.value();
        }
    }
    const QMap<QString, QStringList>* local = nullptr;
    const QList<Seam> program_seams = with_shorthands(sources);
    // A name used as a value (not an object whose member is taken).
    static const QRegularExpression identifier(QStringLiteral(R"(\b[A-Za-z_]\w*\b(?!\s*(?:->|\.)))"));
    // A widget made with its caption is no text of a box.
    static const QRegularExpression widget(QStringLiteral(R"(\bui::(?:control|button|label)\b|\bnew\s)"));
    QList<Found> out;
    QSet<QString> texts;
    // The error box's lead: what follows it is the reason, told where it is the program's own.
    const QString lead = QStringLiteral("錯誤:");
    // A statement's text (a column named in Chinese) is no box.
    static const QRegularExpression statement(QStringLiteral(R"(\bcoalesce\s*\(|\b(?:SELECT|FROM|WHERE)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto add = [&](const QString& t, const QString& where) {
        if (!has_han(t) || t == lead || texts.contains(t) || statement.match(t).hasMatch()) return;
        texts << t;
        out.append({t, where});
    };
    QSet<QString> followed;
    std::function<void(const QString&, const QString&, int)> take = [&](const QString& expr, const QString& where, int depth) {
        for (const QString& t : literals(expr)) add(t, where);
        if (depth > 4) return;
        QString bare = expr;
        bare.remove(literal());
        for (auto m = identifier.globalMatch(bare); m.hasNext();) {
            const QString name = m.next().captured();
            if (followed.contains(name) || (!outward.contains(name) && !local->contains(name))) continue;
            followed << name;
            for (const QString& d : outward.value(name) + local->value(name))
                if (!widget.match(d).hasMatch()) take(d, where, depth + 1);
        }
    };
    qsizetype k = 0;
    for (auto f = all.constBegin(); f != all.constEnd(); ++f, ++k) {
        const QString& s = sources.at(k);
        const bool whole = files.contains(f.key()) || window_part(f.key());
        local = &own.at(k);
        const QString file = QFileInfo(f.key()).fileName();
        const auto line_of = [&](qsizetype at) {
            return QStringLiteral("%1:%2").arg(file).arg(s.left(at).count(QLatin1Char('\n')) + 1);
        };
        for (const Seam& seam : program_seams) {
            for (auto m = seam.call.globalMatch(s); m.hasNext();) {
                const auto c = m.next();
                const QString expr = text_expression(s, c, seam.text_argument);
                followed.clear();
                take(expr, line_of(c.capturedStart()), 0);
            }
        }
        if (!whole) continue;
        // A check answers its refusal as a value made in place (`return {text, field}`).
        static const QRegularExpression made(QStringLiteral(R"(\breturn\s*\{)"));
        for (auto m = made.globalMatch(s); m.hasNext();) {
            const auto r = m.next();
            for (const QString& t : literals(bracketed(s, r.capturedEnd())))
                if (has_han(t, 2)) add(t, line_of(r.capturedStart()));
        }
        // A caption given to a control as it is made is no box, spaced out or not.
        static const QRegularExpression caption(
            QStringLiteral(R"(\b(?:label|button|control<\w+>|addTab|setText|setTitle|ChoiceList)\s*\()"));
        for (const QString& line : s.split(QLatin1Char('\n'))) {
            if (caption.match(line).hasMatch()) continue;
            for (auto m = literal().globalMatch(line); m.hasNext();) {
                const auto l = m.next();
                if (box_style(l.captured(1))) add(l.captured(1), line_of(s.indexOf(line)));
            }
        }
    }
    return out;
}

// The quotes of a page's table under `heading` (its 訊息說明), markup and blanks gone.
QStringList told_quotes(const QString& html, const QString& heading = QStringLiteral("訊息說明")) {
    const qsizetype at = html.indexOf(QStringLiteral("<h2>%1</h2>").arg(heading));
    if (at < 0) return {};
    const qsizetype next = html.indexOf(QStringLiteral("<h2>"), at + 4);
    // A quote may hold one of its own (「「N」太長」), as a box names what it quotes.
    static const QRegularExpression quoted(QStringLiteral("「((?:[^「」]|「[^「」]*」)*)」"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (auto m = quoted.globalMatch(html.mid(at, next < 0 ? -1 : next - at)); m.hasNext();) {
        QString q = m.next().captured(1).replace(tag, QString());
        q.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        q.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        q.removeIf([](QChar c) { return c.isSpace() || c == QChar(0x300C) || c == QChar(0x300D); });
        out << q;
    }
    return out;
}

// A source text is told when one quote holds each of its parts: the parts are what
// stands between the values put in (%1) and the line breaks, blanks left out; a part
// without two Chinese characters tells nothing by itself.
bool told(const QString& text, const QStringList& quotes) {
    static const QRegularExpression between(QStringLiteral(R"(%\d|\\[rnt])"));
    QStringList parts;
    for (QString p : text.split(between)) {
        p.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
        p.removeIf([](QChar c) { return c.isSpace() || c == QChar(0x300C) || c == QChar(0x300D); });
        if (has_han(p, 2)) parts << p;
    }
    if (parts.isEmpty()) return true;
    return std::any_of(quotes.begin(), quotes.end(), [&](const QString& q) {
        return std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return q.contains(p); });
    });
}

QStringList shared_literals(const QString& file, const QString& function) {
    const QString s = without_comments(read_text(file));
    const qsizetype at = s.indexOf(QRegularExpression(QStringLiteral(R"(\b%1\s*\([^;{]*\)\s*(?:const\s*)?\{)").arg(function)));
    if (at < 0) return {};
    QStringList out;
    for (const QString& t : literals(bracketed(s, s.indexOf(QLatin1Char('{'), at) + 1)))
        if (has_han(t, 2)) out << t;
    return out;
}

// A shared part of a window (src/common/ui), by its source: its texts show in the window it is part of.
bool window_part(const QString& path) {
    static const QRegularExpression part(QStringLiteral(R"(/src/common/ui/[^/]+\.(?:cpp|h)$)"));
    return part.match(path).hasMatch();
}

// The names a text calls.
QSet<QString> called_names(const QString& code) {
    static const QRegularExpression call(QStringLiteral(R"(\b([A-Za-z_]\w*)\s*\()"));
    QSet<QString> out;
    for (auto m = call.globalMatch(code); m.hasNext();) out << m.next().captured(1);
    return out;
}

// A shared source, its comments gone, with its functions: where each body stands,
// whether the source's header declares it, and what it calls.
struct Function {
    QString name;
    qsizetype from = 0, size = 0;
    bool declared = false;
    QSet<QString> calls;
};
struct SharedSource {
    QString code;
    QList<Function> functions;
};

SharedSource shared_source(const QString& path, const QString& source) {
    SharedSource out{without_comments(source), {}};
    const bool header = path.endsWith(QLatin1String(".h"));
    const QSet<QString> declared =
        called_names(header ? out.code : without_comments(read_text(path.chopped(4) + QStringLiteral(".h"))));
    static const QRegularExpression definition(
        QStringLiteral(R"(^[A-Za-z][^;{}()\n]*?\b(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:->\s*[\w:<>]+\s*)?\{)"),
        QRegularExpression::MultilineOption);
    for (auto m = definition.globalMatch(out.code); m.hasNext();) {
        const auto d = m.next();
        const QString body = bracketed(out.code, d.capturedEnd());
        out.functions.append({d.captured(1), d.capturedEnd(), body.size(), declared.contains(d.captured(1)), called_names(body)});
    }
    return out;
}

// What of the shared sources (path → source) a program reaches, by the names its code
// calls: each source's code with the functions it does not reach blanked (lines kept). A
// function a source's header declares counts where the program calls it or a reached
// function does; one the source keeps to itself where a reached function calls it, and
// always in a part of a window, where it runs on the part's own events (a button, a
// list); what stands outside any function counts.
QMap<QString, QString> reached_code(const QMap<QString, QString>& sources, const QString& program_code) {
    struct Reach {
        SharedSource source;
        QList<bool> reached;
    };
    QMap<QString, Reach> all;
    QSet<QString> called = called_names(program_code);
    for (auto f = sources.constBegin(); f != sources.constEnd(); ++f) {
        Reach r{shared_source(f.key(), f.value()), {}};
        for (const Function& fn : r.source.functions) {
            r.reached << (!fn.declared && window_part(f.key()));
            if (r.reached.last()) called.unite(fn.calls);
        }
        all.insert(f.key(), r);
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (Reach& r : all)
            for (qsizetype i = 0; i < r.source.functions.size(); ++i)
                if (!r.reached.at(i) && called.contains(r.source.functions.at(i).name)) {
                    r.reached[i] = grew = true;
                    called.unite(r.source.functions.at(i).calls);
                }
    }
    QMap<QString, QString> out;
    for (auto r = all.constBegin(); r != all.constEnd(); ++r) {
        QString code = r->source.code;
        for (qsizetype i = 0; i < r->source.functions.size(); ++i) {
            if (r->reached.at(i)) continue;
            const Function& fn = r->source.functions.at(i);
            for (qsizetype c = fn.from; c < fn.from + fn.size; ++c)
                if (code.at(c) != QLatin1Char('\n')) code[c] = QLatin1Char(' ');
        }
        out.insert(r.key(), code);
    }
    return out;
}

// The shared sources (src/common) a program's files include, and those they include in
// turn: each header with its source beside it.
QMap<QString, QString> included_sources(const QString& common, const QMap<QString, QString>& files,
                                        const QSet<QString>& left_out) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QMap<QString, QString> out;
    QStringList pending = files.values();
    while (!pending.isEmpty()) {
        const QString s = pending.takeLast();
        for (auto m = include.globalMatch(s); m.hasNext();) {
            const QString header = QDir::cleanPath(common + m.next().captured(1));
            for (const QString& path : {header, header.chopped(2) + QStringLiteral(".cpp")}) {
                if (out.contains(path) || left_out.contains(path) || !QFileInfo(path).isFile()) continue;
                out[path] = read_text(path);
                pending << out[path];
            }
        }
    }
    return out;
}

struct Program {
    QString page;
    QList<Found> boxes;
    QStringList more_pages;  // the launcher tells its boxes on its two pages
};

// Each page's program, with the boxes it can show.
QList<Program> programs(const QString& root) {
    const QString common = root + QStringLiteral("/src/common/");
    const QString ending = common + QStringLiteral("app/ending.cpp");
    // The endings with words of their own (a duplicate key, rows changed or gone meanwhile),
    // by the constructor that makes them; the error box's lead alone is none.
    QMap<QString, QStringList> refusal_texts;
    {
        static const QRegularExpression constructor(QStringLiteral(R"(\bEnding\s+Ending::(\w+)\s*\()"));
        const QString code = without_comments(read_text(ending));
        for (auto m = constructor.globalMatch(code); m.hasNext();) {
            const QString name = m.next().captured(1);
            QStringList texts = shared_literals(ending, QStringLiteral("Ending::") + name);
            texts.removeAll(QStringLiteral("錯誤:"));
            if (!texts.isEmpty()) refusal_texts[name] += texts;
        }
    }
    const QStringList refusals = refusal_texts.keys();
    const QStringList paste = shared_literals(common + QStringLiteral("ui/grid_typing.cpp"), QStringLiteral("left_out_text"));
    static const QRegularExpression grid(QStringLiteral(R"re(#\s*include\s+"ui/(?:code|amount)_grid\.h")re"));

    QList<Program> out;
    const QDir pages(root + QStringLiteral("/resources/help/HELP"));
    // Each program's page is named by its folder; the launcher's are its two windows'.
    QList<QPair<QString, QString>> named;
    for (const QString& page : pages.entryList({QStringLiteral("Kiv*.htm")}, QDir::Files)) named.append({page.chopped(4), page});
    if (pages.exists(QStringLiteral("login.htm"))) named.append({QStringLiteral("Kiv0000"), QStringLiteral("login.htm")});
    for (const auto& [program, page] : named) {
        const QDir folder(root + QStringLiteral("/src/programs/") + program);
        QMap<QString, QString> files;
        for (const QString& f : folder.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files))
            files[folder.filePath(f)] = read_text(folder.filePath(f));
        QString program_code;
        for (const QString& s : files) program_code += without_comments(s);
        // The shared sources the program reaches (a notes tab, a print window, a core's summary).
        const QMap<QString, QString> shared = reached_code(included_sources(common, files, {ending}), program_code);
        Program p{page, box_texts(files, shared), {}};
        if (program == QLatin1String("Kiv0000")) p.more_pages << QStringLiteral("menu.htm");
        QSet<QString> have;
        for (const Found& f : p.boxes) have << f.text;
        const auto add = [&](const QStringList& texts, const QString& where) {
            for (const QString& t : texts)
                if (!have.contains(t)) {
                    have << t;
                    p.boxes.append({t, where});
                }
        };
        QMap<QString, QString> reached = shared;
        for (auto f = files.constBegin(); f != files.constEnd(); ++f) reached[f.key()] = without_comments(f.value());
        bool grids = false;
        for (auto f = reached.constBegin(); f != reached.constEnd(); ++f) {
            // A shared header declares the constructors it does not call.
            const bool declares = !files.contains(f.key()) && f.key().endsWith(QLatin1String(".h"));
            for (const QString& r : refusals)
                if (!declares && f.value().contains(QRegularExpression(QStringLiteral(R"(\b%1\s*\()").arg(r))))
                    add(refusal_texts.value(r), QFileInfo(f.key()).fileName() + QStringLiteral(": ") + r);
            if (files.contains(f.key()) && grid.match(f.value()).hasMatch()) grids = true;
        }
        if (grids) add(paste, QStringLiteral("ui/grid_typing.cpp: the paste's box"));
        out << p;
    }
    return out;
}

// Texts a scan takes for a box that are none, each with why: "page<TAB>text<TAB>why".
QMap<QString, QString> exemptions(const QString& root, QStringList& faults) {
    QMap<QString, QString> out;
    const QString file = root + QStringLiteral("/tests/programs/Kiv0000/help_messages_exempt.txt");
    for (const QString& line : read_text(file).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 3 || f.at(2).trimmed().size() < 8)
            faults << QStringLiteral("help_messages_exempt.txt: a line needs page, text and a reason: ") + line;
        else
            out[f.at(0) + QLatin1Char('\t') + f.at(1)] = f.at(2);
    }
    return out;
}

// What the pages of a root fail to tell, with how many programs and boxes were looked at.
struct PageCheck {
    QStringList faults;
    int programs = 0;
    int boxes = 0;
};

PageCheck check_pages(const QString& root) {
    PageCheck check;
    QStringList& faults = check.faults;
    QMap<QString, QString> exempt = exemptions(root, faults);
    // The boxes any program may show (a database it cannot open or write, a failed start)
    // are told once, in the index's table of the messages all programs share.
    const QStringList common =
        told_quotes(read_text(root + QStringLiteral("/resources/help/HELP/index.htm")), QStringLiteral("各作業共同的訊息"));
    for (const Program& p : programs(root)) {
        ++check.programs;
        QStringList quotes;
        for (const QString& page : QStringList{p.page} + p.more_pages)
            quotes += told_quotes(read_text(root + QStringLiteral("/resources/help/HELP/") + page));
        if (quotes.isEmpty()) faults << p.page + QStringLiteral(" has no 訊息說明 table");
        quotes += common;
        for (const Found& f : p.boxes) {
            ++check.boxes;
            if (exempt.remove(p.page + QLatin1Char('\t') + f.text)) continue;
            if (!told(f.text, quotes)) faults << QStringLiteral("%1 does not tell 「%2」 (%3)").arg(p.page, f.text, f.where);
        }
    }
    for (auto e = exempt.constBegin(); e != exempt.constEnd(); ++e)
        faults << QStringLiteral("help_messages_exempt.txt: no such text any more: ") + e.key();
    return check;
}

TEST(HelpMessages, EveryBoxAProgramCanShowIsToldInItsPagesMessageTable) {
    const QString root = repo_root();
    const PageCheck check = check_pages(root);
    ASSERT_GE(check.programs, 45);
    EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(check.boxes, 400);
}

// The scan on sources of its own: what reaches a box and what does not.
TEST(HelpMessages, TheScanFindsTheBoxesOfASourceWhateverWayTheirTextsTake) {
    const QString source = QStringLiteral(R"src(
const QString kSaved = QStringLiteral("已存檔");
QString question(int n) { return QStringLiteral("要刪除 %1 筆嗎?").arg(n); }
Check check(const Entry& e) {
    if (e.name.isEmpty()) return {QStringLiteral("姓名必須輸入"), Fault::Name};
    if (e.fee < 0) r.message = QStringLiteral("手續費超出範圍");
    return {};
}
void Window::say(const QString& text, QWidget* back) {
    dialogs::inform(text, this);
    back->setFocus();
}
void Window::save() {
    const auto refuse = [&](const QString& why) { return app::Ending::refusal(why, Box::Plain); };
    dialogs::inform(kSaved, this);
    dialogs::inform(flow.message, this);
    if (!dialogs::ask_yes_no(question(rows), QStringLiteral("刪除確認"), this)) return;
    dialogs::show({.text = QStringLiteral("檔案已存在"), .title = QStringLiteral("匯出功能")}, this);
    const QString lead = QStringLiteral("寫入失敗:");
    frame::show_ending(app::Ending::told(outcome, lead), this);
    label(frame, QStringLiteral("學 生 姓 名"), 0, 0, 100);
    say(QStringLiteral("代號重複"), box);
    if (!fee) return refuse(QStringLiteral("不能刪除"));
    return db::failed(QStringLiteral("查無手續費"));
    // dialogs::inform(QStringLiteral("舊的訊息"));
}
)src");
    QStringList found;
    for (const Found& f : box_texts({{QStringLiteral("a.cpp"), source}})) found << f.text;
    found.sort();
    QStringList wanted = {QStringLiteral("已存檔"),     QStringLiteral("要刪除 %1 筆嗎?"), QStringLiteral("姓名必須輸入"),
                          QStringLiteral("檔案已存在"), QStringLiteral("寫入失敗:"),       QStringLiteral("代號重複"),
                          QStringLiteral("不能刪除"),   QStringLiteral("查無手續費"),      QStringLiteral("手續費超出範圍")};
    wanted.sort();
    EXPECT_EQ(found.join(QLatin1Char('|')).toStdString(), wanted.join(QLatin1Char('|')).toStdString());

    const QStringList quotes = {QStringLiteral("要刪除N筆嗎?"), QStringLiteral("已存檔")};
    EXPECT_TRUE(told(QStringLiteral("要刪除 %1 筆嗎?"), quotes));
    EXPECT_TRUE(told(QStringLiteral("已 存 檔"), quotes));
    EXPECT_FALSE(told(QStringLiteral("要刪除 %1 列嗎?"), quotes));
    EXPECT_FALSE(told(QStringLiteral("檔案已存在"), quotes));
    EXPECT_TRUE(told(QStringLiteral("第 %1 行"), quotes));  // nothing of its own to tell
}

// Writes `text` at `path` below `dir`, with the folders it needs.
bool write_file(const QTemporaryDir& dir, const QString& path, const QString& text) {
    const QString full = dir.filePath(path);
    if (!QDir().mkpath(QFileInfo(full).absolutePath())) return false;
    QFile f(full);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

// A shared source's boxes count where the program reaches them: a function its header
// declares when the program calls it (or a reached function does); one it keeps to
// itself where a reached function calls it, and always in a part of a window, where it
// runs on the part's own events. Outside a window's parts a spaced-out text is no box.
TEST(HelpMessages, ASharedSourcesBoxesCountWhereTheProgramReachesThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString header = QStringLiteral("void check_dates();\nvoid check_deadlines();\nvoid fail();\n");
    const QString part = QStringLiteral(R"src(
void fail() {
    dialogs::inform(QStringLiteral("讀取失敗"));
}
void on_clicked() {
    dialogs::inform(QStringLiteral("按鈕訊息"));
}
void check_dates() {
    fail();
    dialogs::inform(QStringLiteral("日期錯誤"));
    const QString heading = QStringLiteral("學 生 姓 名");
}
void check_deadlines() {
    dialogs::inform(QStringLiteral("截止日期必須輸入"));
}
)src");
    for (const QString& folder : {QStringLiteral("src/common/ui/"), QStringLiteral("src/common/app/")}) {
        ASSERT_TRUE(write_file(dir, folder + QStringLiteral("part.h"), header));
        ASSERT_TRUE(write_file(dir, folder + QStringLiteral("part.cpp"), part));
    }
    const auto shown = [&](const QString& folder, const QString& program) {
        const QString path = dir.filePath(folder + QStringLiteral("part.cpp"));
        QStringList texts;
        for (const Found& f : box_texts({}, reached_code({{path, part}}, program))) texts << f.text;
        texts.sort();
        return texts.join(QLatin1Char('|')).toStdString();
    };
    const QString window = QStringLiteral("src/common/ui/");
    const QString core = QStringLiteral("src/common/app/");
    EXPECT_EQ(shown(window, QStringLiteral("void w() { selection->check_dates(); }")), "學 生 姓 名|按鈕訊息|日期錯誤|讀取失敗");
    EXPECT_EQ(shown(window, QStringLiteral("void w() { selection->check_deadlines(); }")), "截止日期必須輸入|按鈕訊息");
    EXPECT_EQ(shown(core, QStringLiteral("void w() { check_dates(); }")), "日期錯誤|讀取失敗");
    EXPECT_EQ(shown(core, QStringLiteral("void w() { check_deadlines(); }")), "截止日期必須輸入");
    EXPECT_EQ(shown(core, QStringLiteral("void w() {}")), "");
}

// A program on a root of its own: a question its core header holds, asked through a shared
// window part's shorthand, and a summary a shared non-window source makes for the core's
// ending. Its page fails until its table tells both.
TEST(HelpMessages, APageFailsOnABoxItsProgramShowsThroughItsCoreAndTheSharedSourcesItCalls) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<std::pair<QString, QString>> files = {
        {QStringLiteral("src/common/ui/choice.h"),
         QStringLiteral("bool confirm_all(const QString& question, QWidget* parent);\n")},
        {QStringLiteral("src/common/ui/choice.cpp"), QStringLiteral(R"src(#include "ui/choice.h"
bool confirm_all(const QString& question, QWidget* parent) {
    return dialogs::show({question, QString(), dialogs::Icon::None, dialogs::Buttons::YesNo}, parent) == dialogs::Answer::Yes;
}
)src")},
        {QStringLiteral("src/common/collection/tally.h"), QStringLiteral("QString tally_text(int n);\nQString old_text();\n")},
        {QStringLiteral("src/common/collection/tally.cpp"), QStringLiteral(R"src(#include "collection/tally.h"
QString tally_text(int n) { return QStringLiteral("共產生%1筆").arg(n); }
QString old_text() { return app::Ending::done(QStringLiteral("舊的訊息")).text; }
)src")},
        {QStringLiteral("src/programs/Kiv9100/kiv9100_core.h"), QStringLiteral(R"src(#include "collection/tally.h"
inline const QString kAll = QStringLiteral("要處理全部資料嗎?");
app::Ending finish(int n);
)src")},
        {QStringLiteral("src/programs/Kiv9100/kiv9100_core.cpp"),
         QStringLiteral("#include \"kiv9100_core.h\"\napp::Ending finish(int n) { return app::Ending::done(tally_text(n)); }\n")},
        {QStringLiteral("src/programs/Kiv9100/KIV9100F1.cpp"), QStringLiteral(R"src(#include "ui/choice.h"
#include "kiv9100_core.h"
void KIV9100F1::run() {
    if (!confirm_all(kAll, this)) return;
    frame::show_ending(finish(3), this);
}
)src")},
    };
    for (const auto& [path, text] : files) ASSERT_TRUE(write_file(dir, path, text));
    const auto page = [&](const QString& rows) {
        return write_file(
            dir, QStringLiteral("resources/help/HELP/Kiv9100.htm"),
            QStringLiteral("<h2>訊息說明</h2><table><tr><td>「存檔成功」</td><td>已存入。</td></tr>%1</table>").arg(rows));
    };
    ASSERT_TRUE(page(QString()));
    EXPECT_EQ(check_pages(dir.path()).faults.join(QLatin1Char('\n')).toStdString(),
              "Kiv9100.htm does not tell 「要處理全部資料嗎?」 (KIV9100F1.cpp:4)\n"
              "Kiv9100.htm does not tell 「共產生%1筆」 (kiv9100_core.cpp:2)");
    ASSERT_TRUE(
        page(QStringLiteral("<tr><td>「要處理全部資料嗎?」</td><td>確認。</td></tr>"
                            "<tr><td>「共產生 N 筆」</td><td>完成。</td></tr>")));
    const PageCheck told_all = check_pages(dir.path());
    EXPECT_TRUE(told_all.faults.isEmpty()) << told_all.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(told_all.boxes, 2);
}

}  // namespace
