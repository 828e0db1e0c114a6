#include "db/database_check.h"

#include "db/database.h"
#include "db/schema.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <optional>

namespace kiv::db {

namespace {

DatabaseCheck refuse(const QString& reason) { return {false, reason, {}}; }

// A read of the file the engine refused: the engine's result is kept for the clerk's text.
DatabaseCheck unreadable(const QString& reason, const Outcome& o) { return {false, reason, o}; }

// The engine's number of a damaged file.
constexpr int sqlite_corrupt = 11;

// Names compare as the engine compares them: ASCII letters without regard to case, nothing else folded.
QString ascii_lower(QString s) {
    for (QChar& ch : s)
        if (ch.unicode() >= 'A' && ch.unicode() <= 'Z') ch = QChar(ch.unicode() + ('a' - 'A'));
    return s;
}

// ---- the words of a CREATE TABLE statement -------------------------------------

enum class Kind { Word, Name, String, Number, Symbol };

struct Token {
    Kind kind;
    QString text;  // a word or name folded, a name without its quotes, a string as written
};

// The engine's own classes: only ASCII is space or digit, anything beyond ASCII may make a name.
bool space(QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\f' || ch == u'\r'; }
bool digit(QChar ch) { return ch.unicode() >= '0' && ch.unicode() <= '9'; }
bool id_char(QChar ch) {
    const char16_t u = ch.unicode();
    return digit(ch) || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '$' || u >= 0x80;
}

// The statement cut as the engine reads it; comments and spacing go. Nothing when a
// quote or comment is left open, which the engine would not have stored.
std::optional<QList<Token>> tokens(const QString& sql) {
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // The text up to the closing `close`, a doubled one standing for itself; nothing when
    // it is left open.
    const auto quoted = [&](QChar close, bool doubled) -> std::optional<QString> {
        QString text;
        for (++i; i < n; ++i) {
            if (sql[i] != close) {
                text += sql[i];
                continue;
            }
            if (doubled && i + 1 < n && sql[i + 1] == close) {
                text += close;
                ++i;
                continue;
            }
            ++i;
            return text;
        }
        return std::nullopt;
    };
    while (i < n) {
        const QChar ch = sql[i];
        if (space(ch)) {
            ++i;
        } else if (ch == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (ch == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (ch == u'"' || ch == u'`' || ch == u'[') {
            const std::optional<QString> text = quoted(ch == u'[' ? QChar(u']') : ch, ch != u'[');
            if (!text) return std::nullopt;
            out.push_back({Kind::Name, ascii_lower(*text)});
        } else if (ch == u'\'') {
            std::optional<QString> text = quoted(u'\'', true);
            if (!text) return std::nullopt;
            out.push_back({Kind::String, std::move(*text)});
        } else if (digit(ch) || (ch == u'.' && i + 1 < n && digit(sql[i + 1]))) {
            const qsizetype start = i;
            for (++i; i < n; ++i) {
                const QChar c = sql[i];
                const bool sign = (c == u'+' || c == u'-') && (sql[i - 1] == u'e' || sql[i - 1] == u'E');
                if (!id_char(c) && c != u'.' && !sign) break;
            }
            out.push_back({Kind::Number, ascii_lower(sql.mid(start, i - start))});
        } else if (id_char(ch)) {
            const qsizetype start = i;
            while (i < n && id_char(sql[i])) ++i;
            out.push_back({Kind::Word, ascii_lower(sql.mid(start, i - start))});
        } else {
            static const QStringList pairs = {
                QStringLiteral("->>"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("!="),
                QStringLiteral("=="),  QStringLiteral("||"), QStringLiteral("<<"), QStringLiteral(">>"), QStringLiteral("->")};
            qsizetype len = 1;
            for (const QString& p : pairs)
                if (QStringView(sql).mid(i).startsWith(p)) {
                    len = p.size();
                    break;
                }
            out.push_back({Kind::Symbol, sql.mid(i, len)});
            i += len;
        }
    }
    return out;
}

// One token written so that two tokens read alike only when the engine reads them alike.
QString spelled(const Token& t) {
    switch (t.kind) {
        case Kind::Word: return QStringLiteral("w:") + t.text;
        case Kind::Name: return QStringLiteral("n:") + t.text;
        case Kind::String: return QStringLiteral("s:") + t.text;
        case Kind::Number: return QStringLiteral("d:") + t.text;
        case Kind::Symbol: return t.text;
    }
    return {};
}

QString spelled(const QList<Token>& ts, qsizetype from = 0) {
    QStringList out;
    for (qsizetype i = from; i < ts.size(); ++i) out << spelled(ts[i]);
    return out.join(QChar(0x1f));
}

bool is_word(const Token& t, const char* w) { return t.kind == Kind::Word && t.text == QLatin1String(w); }

// A CREATE TABLE statement taken apart: each column's definition after its name,
// the table constraints, and what follows the closing parenthesis.
struct Definition {
    QHash<QString, QString> columns;  // by name in lower case
    QStringList constraints;          // sorted
    QString options;
};

std::optional<Definition> definition(const QString& sql) {
    const std::optional<QList<Token>> ts = tokens(sql);
    if (!ts) return std::nullopt;
    const QList<Token>& t = *ts;
    qsizetype i = 0;
    if (t.size() < 4 || !is_word(t[0], "create") || !is_word(t[1], "table")) return std::nullopt;
    i = 2;
    if (i + 2 < t.size() && is_word(t[i], "if") && is_word(t[i + 1], "not") && is_word(t[i + 2], "exists")) i += 3;
    if (i + 1 >= t.size() || t[i].kind == Kind::Symbol || t[i + 1].text != QLatin1String("(") || t[i + 1].kind != Kind::Symbol)
        return std::nullopt;
    i += 2;

    Definition d;
    QList<Token> part;
    int depth = 0;
    const auto close_part = [&] {
        if (part.isEmpty()) return false;
        const Token& head = part.first();
        static const char* const constraint_words[] = {"constraint", "primary", "unique", "check", "foreign"};
        for (const char* w : constraint_words)
            if (is_word(head, w)) {
                d.constraints << spelled(part);
                part.clear();
                return true;
            }
        if (head.kind == Kind::Symbol || head.kind == Kind::Number) return false;
        const QString name = ascii_lower(head.text);
        if (d.columns.contains(name)) return false;
        d.columns.insert(name, spelled(part, 1));
        part.clear();
        return true;
    };
    for (; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.kind == Kind::Symbol && k.text == QLatin1String("(")) ++depth;
        if (k.kind == Kind::Symbol && k.text == QLatin1String(")")) {
            if (depth == 0) break;
            --depth;
        }
        if (depth == 0 && k.kind == Kind::Symbol && k.text == QLatin1String(",")) {
            if (!close_part()) return std::nullopt;
            continue;
        }
        part << k;
    }
    if (i >= t.size() || !close_part()) return std::nullopt;
    d.constraints.sort();
    d.options = spelled(t, i + 1);
    return d;
}

// ---- a table as a file defines it --------------------------------------------------

struct TableShape {
    QString name;                         // as the file has it
    QStringList columns;                  // as the file has them, in its order
    QHash<QString, QString> typed;        // by column name in lower case: its definition and what the engine makes of it
    QString table;                        // the table constraints, options and foreign keys; "?" when unreadable
    QMap<QString, QString> indexes;       // by index name in lower case: kind and key columns
    QHash<QString, QString> index_names;  // lower case to as the file has it
};
using Shapes = QHash<QString, TableShape>;  // by table name in lower case

QString field(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

QString fields(const QVariantList& r, qsizetype from) {
    QStringList out;
    for (qsizetype i = from; i < r.size(); ++i) out << field(r[i]);
    return out.join(QChar(0x1e));
}

// The definitions of every table and index of `schema` ("main" or the attached
// model): the statement's own words, and the engine's reading of columns, keys,
// indexes and foreign keys, so that a difference neither reading shows alone is caught.
Shapes read_shapes(Connection& c, const QString& where, Outcome* o) {
    Shapes out;
    const QString tables = QStringLiteral("FROM %1.sqlite_schema AS m").arg(where);
    const QString only_tables = QStringLiteral("WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");

    for (const QVariantList& r : select_rows(c, QStringLiteral("SELECT m.name, m.sql %1 %2").arg(tables, only_tables), {}, *o)) {
        TableShape& s = out[ascii_lower(r.value(0).toString())];
        s.name = r.value(0).toString();
        if (const std::optional<Definition> d = definition(r.value(1).toString())) {
            s.typed = d->columns;
            s.table = d->constraints.join(QChar(0x1e)) + QChar(0x1d) + d->options + QChar(0x1d);
        } else {
            s.table = QStringLiteral("?");
        }
    }
    if (!o->ok) return {};

    for (const QVariantList& r :
         select_rows(c,
                     QStringLiteral("SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk, "
                                    "p.hidden %1, pragma_table_xinfo(m.name, '%3') AS p %2 ORDER BY m.name, p.cid")
                         .arg(tables, only_tables, where),
                     {}, *o)) {
        TableShape& s = out[ascii_lower(r.value(0).toString())];
        const QString column = r.value(1).toString();
        s.columns << column;
        const QString key = ascii_lower(column);
        // A column the statement's words do not give reads as unlike any other.
        s.typed[key] = s.typed.value(key, QStringLiteral("?")) + QChar(0x1d) + fields(r, 2);
    }
    if (!o->ok) return {};

    for (const QVariantList& r : select_rows(
             c,
             QStringLiteral("SELECT m.name, p.* %1, pragma_foreign_key_list(m.name, '%3') AS p %2 ORDER BY m.name, p.id, p.seq")
                 .arg(tables, only_tables, where),
             {}, *o))
        out[ascii_lower(r.value(0).toString())].table += QChar(0x1e) + fields(r, 1);
    if (!o->ok) return {};

    // The key columns by name, not position: a column added later stands last in the file.
    QHash<QString, QString> keys;
    for (const QVariantList& r :
         select_rows(c,
                     QStringLiteral("SELECT m.name, x.seqno, coalesce(x.name, '#' || x.cid), x.\"desc\", x.coll, x.\"key\" %1, "
                                    "pragma_index_xinfo(m.name, '%2') AS x WHERE m.type = 'index' ORDER BY m.name, x.seqno")
                         .arg(tables, where),
                     {}, *o)) {
        QString& k = keys[ascii_lower(r.value(0).toString())];
        k += QChar(0x1e) + ascii_lower(r.value(2).toString()) + QChar(0x1f) + fields(r, 3);
    }
    if (!o->ok) return {};

    for (const QVariantList& r : select_rows(c,
                                             QStringLiteral("SELECT m.name, l.name, l.\"unique\", l.origin, l.partial %1, "
                                                            "pragma_index_list(m.name, '%3') AS l %2")
                                                 .arg(tables, only_tables, where),
                                             {}, *o)) {
        TableShape& s = out[ascii_lower(r.value(0).toString())];
        const QString index = r.value(1).toString();
        s.indexes.insert(ascii_lower(index), fields(r, 2) + keys.value(ascii_lower(index)));
        s.index_names.insert(ascii_lower(index), index);
    }
    if (!o->ok) return {};
    return out;
}

// The name the model is attached under while a file is checked.
const QString kModel = QStringLiteral("kiv_model");

// The model's tables and indexes, made by the statements that make every new database,
// in an empty database attached to `c`.
Outcome attach_model(Connection& c) {
    if (const Outcome o = exec(c, QStringLiteral("ATTACH DATABASE ':memory:' AS %1").arg(kModel)); !o) return o;
    for (const Table& t : schema()) {
        QStringList statements{t.create_sql()};
        statements << t.index_sql();
        for (QString s : statements) {
            // Each statement's first quoted name is the object it makes.
            s.insert(s.indexOf(u'"'), kModel + u'.');
            if (const Outcome o = exec(c, s); !o) return o;
        }
    }
    return {};
}

// Why the file's table differs from the model's; empty when it does not.
QString table_difference(const Table& model_table, const TableShape& model, const TableShape& file) {
    QSet<QString> have, made;
    for (const QString& col : file.columns) have.insert(ascii_lower(col));
    for (const QString& col : model.columns) made.insert(ascii_lower(col));
    for (const QString& col : model.columns)
        if (!have.contains(ascii_lower(col))) return QStringLiteral("缺少欄位 %1.%2").arg(model_table.name, col);
    for (const QString& col : file.columns)
        if (!made.contains(ascii_lower(col))) return QStringLiteral("含有本系統沒有的欄位 %1.%2").arg(file.name, col);
    for (const QString& col : model.columns)
        if (file.typed.value(ascii_lower(col)) != model.typed.value(ascii_lower(col)))
            return QStringLiteral("含有本系統沒有的欄位定義 %1.%2").arg(model_table.name, col);
    // The statement's words name no column the engine does not list.
    if (file.table != model.table || file.typed.size() != model.typed.size())
        return QStringLiteral("含有本系統沒有的資料表定義 %1").arg(file.name);
    for (auto it = file.indexes.constBegin(); it != file.indexes.constEnd(); ++it)
        if (model.indexes.value(it.key()) != it.value())
            return QStringLiteral("含有本系統沒有的索引 %1").arg(file.index_names.value(it.key()));
    for (auto it = model.indexes.constBegin(); it != model.indexes.constEnd(); ++it)
        if (!file.indexes.contains(it.key())) return QStringLiteral("缺少索引 %1").arg(model.index_names.value(it.key()));
    return {};
}

}  // namespace

DatabaseCheck check_database(const QString& path, const QString& version) {
    Connection c(path);
    if (!c.is_open()) return unreadable(QStringLiteral("資料庫無法開啟"), open_failure(c));

    // Every page, every index against its table, every constraint.
    Outcome o;
    const QList<QVariantList> problems = select_rows(c, QStringLiteral("PRAGMA integrity_check(5)"), {}, o);
    if (!o) return unreadable(QStringLiteral("資料庫損壞"), o);
    if (problems.size() != 1 || problems[0].value(0).toString() != QLatin1String("ok")) {
        QStringList lines;
        for (const QVariantList& r : problems) lines << r.value(0).toString();
        Outcome damaged;
        damaged.ok = false;
        damaged.kind = ErrorKind::Other;
        damaged.number = sqlite_corrupt;
        damaged.description = lines.join(QStringLiteral("\n"));
        damaged.engine = true;
        return unreadable(QStringLiteral("資料庫損壞"), damaged);
    }

    const QList<QVariantList> objects =
        select_rows(c, QStringLiteral("SELECT type, name FROM main.sqlite_schema ORDER BY rowid"), {}, o);
    if (!o) return unreadable(QStringLiteral("資料庫損壞"), o);
    for (const QVariantList& r : objects) {
        const QString type = r.value(0).toString();
        const QString name = r.value(1).toString();
        if (type == QLatin1String("trigger")) return refuse(QStringLiteral("含有本系統沒有的觸發程序 %1").arg(name));
        if (type == QLatin1String("view")) return refuse(QStringLiteral("含有本系統沒有的檢視 %1").arg(name));
        if (type == QLatin1String("table")) {
            // The engine's own tables (the counters of AUTOINCREMENT keys, statistics) belong to any database.
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
            if (!find_table(name)) return refuse(QStringLiteral("含有本系統沒有的資料表 %1").arg(name));
            continue;
        }
        // An index stands on a table: the model's tables' indexes are compared below, any other table is refused.
        if (type != QLatin1String("index")) return refuse(QStringLiteral("含有本系統沒有的物件 %1").arg(name));
    }

    // Every table and index defined as the model defines it: a constraint dropped, a
    // column added or an index gone would change what the programs may store and find.
    const Shapes file = read_shapes(c, QStringLiteral("main"), &o);
    if (!o) return unreadable(QStringLiteral("資料庫損壞"), o);
    if (o = attach_model(c); !o) return unreadable(QStringLiteral("資料表定義無法比對"), o);
    const Shapes model = read_shapes(c, kModel, &o);
    if (!o) return unreadable(QStringLiteral("資料表定義無法比對"), o);
    for (const Table& t : schema()) {
        const auto it = file.constFind(ascii_lower(t.name));
        if (it == file.constEnd()) return refuse(QStringLiteral("缺少資料表 %1").arg(t.name));
        if (const QString why = table_difference(t, model.value(ascii_lower(t.name)), *it); !why.isEmpty()) return refuse(why);
    }

    const QList<QVariantList> versions = select_rows(c, QStringLiteral("SELECT VersionNum FROM main.KIV99_Version"), {}, o);
    if (!o) return unreadable(QStringLiteral("版本資料無法讀取"), o);
    if (versions.size() != 1 || text(versions[0].value(0)) != version) {
        QStringList found;
        for (const QVariantList& r : versions) found << text(r.value(0));
        return refuse(QStringLiteral("資料庫版本不符:%1,應為 %2")
                          .arg(found.isEmpty() ? QStringLiteral("無版本資料") : found.join(QStringLiteral(", ")), version));
    }
    return {};
}

}  // namespace kiv::db
