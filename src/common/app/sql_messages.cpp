#include "app/sql_messages.h"

#include "app/paths.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace kiv::app {

namespace {

// The engine's primary result codes that say something about the file.
constexpr int sqlite_busy = 5;
constexpr int sqlite_locked = 6;
constexpr int sqlite_readonly = 8;
constexpr int sqlite_ioerr = 10;
constexpr int sqlite_corrupt = 11;
constexpr int sqlite_full = 13;
constexpr int sqlite_cantopen = 14;
constexpr int sqlite_notadb = 26;

// The engine's own texts for them, for outcomes that kept the text but lost the number.
struct EngineText {
    const char* text;
    int number;
};
constexpr EngineText kEngineTexts[] = {
    {"database is locked", sqlite_busy},
    {"database table is locked", sqlite_locked},
    {"attempt to write a readonly database", sqlite_readonly},
    {"disk I/O error", sqlite_ioerr},
    {"database disk image is malformed", sqlite_corrupt},
    {"malformed database schema", sqlite_corrupt},
    {"database or disk is full", sqlite_full},
    // "unable to open database file", and "unable to open database: <file>" of a copy's target
    {"unable to open database", sqlite_cantopen},
    {"file is not a database", sqlite_notadb},
};

// The system's errors that say something about a file, with their text in the C locale
// (the text in the program's own locale is asked of the system when it is read).
struct SystemText {
    int number;
    const char* text;
};
constexpr SystemText kSystemTexts[] = {
    {EROFS, "Read-only file system"}, {ENOSPC, "No space left on device"}, {EDQUOT, "Disk quota exceeded"},
    {EFBIG, "File too large"},        {EACCES, "Permission denied"},       {EPERM, "Operation not permitted"},
    {EIO, "Input/output error"},
};

// The engine's English of a failure that is no fault of the file, and the suite's words
// for it; the names it captures are kept.
struct EnginePhrase {
    const char* pattern;
    const char* words;
};
constexpr EnginePhrase kEnginePhrases[] = {
    {R"(no such table: ([^\s:]+))", "資料庫中沒有資料表 %1"},
    {R"(no such column: ([^\s:]+))", "資料庫中沒有欄位 %1"},
    {R"(table ([^\s:]+) has no column named ([^\s:]+))", "資料表 %1 中沒有欄位 %2"},
    {R"re(table "?([^\s:"]+)"? already exists)re", "資料表 %1 已存在"},
    {R"(NOT NULL constraint failed: ([^\s:]+))", "欄位 %1 不可空白"},
    {R"(UNIQUE constraint failed: ([^:]+?)\s*$)", "資料重複(%1)"},
    {R"(CHECK constraint failed: ([^:]+?)\s*$)", "資料不符合欄位的限制(%1)"},
    {R"(FOREIGN KEY constraint failed)", "資料與其他資料表的關聯不符"},
    {R"(datatype mismatch)", "資料型態不符"},
    {R"(string or blob too big)", "資料太大,無法存入"},
    {R"(out of memory)", "記憶體不足"},
};

// The system's errors of a file that are no fault of the disk (see kSystemTexts), with
// their text in the C locale, and the suite's words.
struct SystemWords {
    int number;
    const char* text;
    const char* words;
};
constexpr SystemWords kSystemWords[] = {
    {ENOENT, "No such file or directory", "找不到檔案或資料夾"},
    {ENOTDIR, "Not a directory", "路徑中有一項不是資料夾"},
    {EISDIR, "Is a directory", "所指的是資料夾,不是檔案"},
    {ENAMETOOLONG, "File name too long", "檔案名稱太長"},
    {EEXIST, "File exists", "檔案已存在"},
    {EBUSY, "Device or resource busy", "檔案正由其他程式使用中"},
    {EMFILE, "Too many open files", "開啟的檔案太多"},
};

// Qt's own texts of a file that cannot be written in place, and the suite's words.
struct QtWords {
    const char* text;
    const char* words;
};
constexpr QtWords kQtWords[] = {
    {"Filename refers to a directory", "所指的是資料夾,不是檔案"},
    {"Existing file is not writable", "現有的檔案無法寫入"},
    {"Partial write. Partition full?", "磁碟空間已滿,資料無法寫入"},
};

// The file an engine's "unable to open database: <file>" names; empty when none.
QString named_file(const QString& description) {
    static const QLatin1String head("unable to open database: ");
    const qsizetype at = description.indexOf(head);
    return at < 0 ? QString() : description.mid(at + head.size()).trimmed();
}

// The fault an outcome tells and the number to show with it: the engine's number, or
// the engine's own text when the number was lost or is not the engine's.
struct Found {
    EngineFault fault = EngineFault::None;
    int number = 0;
};
Found find_fault(const db::Outcome& o) {
    if (o.ok) return {};
    if (o.engine)
        if (const EngineFault f = engine_fault(o.number); f != EngineFault::None) return {f, o.number};
    for (const EngineText& t : kEngineTexts)
        if (o.description.contains(QLatin1String(t.text))) return {engine_fault(t.number), o.number != 0 ? o.number : t.number};
    for (const SystemText& t : kSystemTexts)
        if (o.description.contains(QLatin1String(t.text)) ||
            o.description.contains(QString::fromLocal8Bit(std::strerror(t.number))))
            return {system_fault(t.number), o.number != 0 ? o.number : t.number};
    return {};
}

// A fault's words: its text, with the file the engine could not open named.
QString fault_words(const Found& found, const db::Outcome& o) {
    QString text = engine_fault_text(found.fault);
    if (found.fault == EngineFault::CantOpen)
        if (const QString file = named_file(o.description); !file.isEmpty()) text += QLatin1Char(':') + file;
    return text;
}

// Whether a text holds any Chinese: every text of the suite's own does.
bool has_chinese(const QString& text) {
    for (const QChar ch : text)
        if (ch.script() == QChar::Script_Han) return true;
    return false;
}

}  // namespace

QString failure_words(const QString& description) {
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        for (const EnginePhrase& p : kEnginePhrases) list.append(QRegularExpression(QString::fromUtf8(p.pattern)));
        return list;
    }();
    QString text = description;
    for (qsizetype k = 0; k < patterns.size(); ++k) {
        const QRegularExpressionMatch m = patterns[k].match(text);
        if (!m.hasMatch()) continue;
        const QString phrase = QString::fromUtf8(kEnginePhrases[k].words);
        const QString words = patterns[k].captureCount() == 2   ? phrase.arg(m.captured(1), m.captured(2))
                              : patterns[k].captureCount() == 1 ? phrase.arg(m.captured(1))
                                                                : phrase;
        text.replace(m.capturedStart(), m.capturedLength(), words);
    }
    // A system error, in the C locale's text and in the program's own.
    const auto system = [&](int number, const char* c_text, const QString& words) {
        text.replace(QLatin1String(c_text), words);
        if (const QString local = QString::fromLocal8Bit(std::strerror(number)); local != QLatin1String(c_text))
            text.replace(local, words);
    };
    for (const SystemWords& w : kSystemWords) system(w.number, w.text, QString::fromUtf8(w.words));
    // The faults of the file told without their number, where a text alone carries them.
    for (const SystemText& t : kSystemTexts) system(t.number, t.text, engine_fault_text(system_fault(t.number)));
    text.replace(QLatin1String("unable to open database file"), engine_fault_text(EngineFault::CantOpen));
    for (const EngineText& t : kEngineTexts) text.replace(QLatin1String(t.text), engine_fault_text(engine_fault(t.number)));
    for (const QtWords& w : kQtWords) text.replace(QLatin1String(w.text), QString::fromUtf8(w.words));
    return text;
}

QString system_words(int error_number) {
    for (const SystemWords& w : kSystemWords)
        if (w.number == error_number) return QString::fromUtf8(w.words);
    if (const EngineFault f = system_fault(error_number); f != EngineFault::None) return engine_fault_text(f);
    return QString::fromLocal8Bit(std::strerror(error_number));
}

EngineFault engine_fault(int number) {
    switch (number & 0xff) {
        case sqlite_busy:
        case sqlite_locked: return EngineFault::Busy;
        case sqlite_full: return EngineFault::Full;
        case sqlite_readonly: return EngineFault::ReadOnly;
        case sqlite_ioerr: return EngineFault::Io;
        case sqlite_cantopen: return EngineFault::CantOpen;
        case sqlite_corrupt:
        case sqlite_notadb: return EngineFault::Damaged;
        default: return EngineFault::None;
    }
}

EngineFault engine_fault(const db::Outcome& outcome) { return find_fault(outcome).fault; }

EngineFault system_fault(int error_number) {
    switch (error_number) {
        case EROFS: return EngineFault::ReadOnlyDisk;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return EngineFault::Full;
        case EACCES:
        case EPERM: return EngineFault::NoAccess;
        case EIO: return EngineFault::Io;
        default: return EngineFault::None;
    }
}

QString engine_fault_text(EngineFault fault) {
    switch (fault) {
        case EngineFault::None: return {};
        case EngineFault::Busy: return QStringLiteral("資料庫正由其他程式使用中,請稍後再試");
        case EngineFault::Full: return QStringLiteral("磁碟空間已滿,資料無法寫入");
        case EngineFault::ReadOnly: return QStringLiteral("資料庫檔案唯讀,無法寫入");
        case EngineFault::Io: return QStringLiteral("資料庫檔案讀寫錯誤");
        case EngineFault::CantOpen: return QStringLiteral("資料庫檔案無法開啟");
        case EngineFault::Damaged: return QStringLiteral("資料庫檔案已損壞");
        case EngineFault::ReadOnlyDisk: return QStringLiteral("磁碟為唯讀,無法寫入");
        case EngineFault::NoAccess: return QStringLiteral("沒有存取檔案或資料夾的權限");
    }
    return {};
}

QString outcome_text(const db::Outcome& outcome, const QString& database, const QString& road) {
    const Found found = find_fault(outcome);
    if (found.fault == EngineFault::None) return failure_words(outcome.description);
    QString text = fault_words(found, outcome) + QStringLiteral("(%1)").arg(found.number);
    if (found.fault == EngineFault::Damaged)
        text += QLatin1Char('\n') + (database.isEmpty() ? database_path() : database) + QLatin1Char('\n') +
                (road.isEmpty() ? kRestoreRoad : road);
    return text;
}

QString lead_with(const QString& lead, const QString& reason) {
    if (lead.isEmpty() || reason.isEmpty()) return lead + reason;
    const QChar last = lead.back();
    if (last == QLatin1Char(':') || last == QChar(0xFF1A) || last == QLatin1Char('\n')) return lead + reason;
    return lead + QLatin1Char('\n') + reason;
}

QString outcome_words(const db::Outcome& outcome) {
    const Found found = find_fault(outcome);
    if (found.fault == EngineFault::None) return failure_words(outcome.description);
    if (found.fault == EngineFault::Damaged)
        return engine_fault_text(found.fault) + QLatin1Char('\n') + database_path() + QLatin1Char('\n') + kRestoreRoad;
    return fault_words(found, outcome);
}

QString error_text(const db::Outcome& outcome, const QString& database) {
    if (engine_fault(outcome) == EngineFault::None)
        return QStringLiteral("錯誤:%1(%2)").arg(failure_words(outcome.description)).arg(outcome.number);
    return QStringLiteral("錯誤:") + outcome_text(outcome, database);
}

QString backup_words(const db::Outcome& outcome, const QString& backup) {
    const Found found = find_fault(outcome);
    // The suite's own words (a refusal of a text too long included) are Chinese; the engine's
    // and the readers' are not.
    const bool damaged =
        found.fault == EngineFault::Damaged || (found.fault == EngineFault::None && !has_chinese(outcome.description));
    if (damaged) return engine_fault_text(EngineFault::Damaged) + QLatin1Char('\n') + backup;
    if (found.fault != EngineFault::None) return fault_words(found, outcome);
    return outcome.description;
}

QString compaction_text(const db::Compaction& done, db::CompactReport style) {
    db::Outcome o;
    o.ok = false;
    o.description = done.description;
    o.number = done.number;
    o.engine = done.engine;
    const QString words = outcome_words(o);
    const qsizetype end = engine_fault(o) == EngineFault::None ? words.size() : words.indexOf(QLatin1Char('\n'));
    const QString head = end < 0 ? words : words.left(end);
    const QString tail = end < 0 ? QString() : words.mid(end);
    if (style == db::CompactReport::Batch)
        return QStringLiteral("錯 誤:%1(%2)(%3)").arg(head).arg(done.number).arg(done.step) + tail;
    return QStringLiteral("錯誤:%1(%2)").arg(head).arg(done.number) + tail;
}

QString compaction_not_done_text(const db::Compaction& done, db::CompactReport style) {
    QString text = kCompactionNotDone + QLatin1Char('\n') + compaction_text(done, style);
    if (!done.folder.isEmpty()) text += QStringLiteral("\n資料夾:") + done.folder;
    return text;
}

Statement statement_of(const QString& sql) {
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (verb == QLatin1String("INSERT")) return Statement::Insert;
    if (verb == QLatin1String("UPDATE")) return Statement::Update;
    return Statement::Other;
}

}  // namespace kiv::app
