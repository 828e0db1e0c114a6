#include "app/sql_messages.h"

#include "app/paths.h"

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
    {"unable to open database file", sqlite_cantopen},
    {"file is not a database", sqlite_notadb},
};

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
    return {};
}

}  // namespace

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

QString engine_fault_text(EngineFault fault) {
    switch (fault) {
        case EngineFault::None: return {};
        case EngineFault::Busy: return QStringLiteral("資料庫正由其他程式使用中,請稍後再試");
        case EngineFault::Full: return QStringLiteral("磁碟空間已滿,資料無法寫入");
        case EngineFault::ReadOnly: return QStringLiteral("資料庫檔案唯讀,無法寫入");
        case EngineFault::Io: return QStringLiteral("資料庫檔案讀寫錯誤");
        case EngineFault::CantOpen: return QStringLiteral("資料庫檔案無法開啟");
        case EngineFault::Damaged: return QStringLiteral("資料庫檔案已損壞");
    }
    return {};
}

QString outcome_text(const db::Outcome& outcome, const QString& database, const QString& road) {
    const Found found = find_fault(outcome);
    if (found.fault == EngineFault::None) return outcome.description;
    QString text = engine_fault_text(found.fault) + QStringLiteral("(%1)").arg(found.number);
    if (found.fault == EngineFault::Damaged)
        text += QLatin1Char('\n') + (database.isEmpty() ? database_path() : database) + QLatin1Char('\n') +
                (road.isEmpty() ? kRestoreRoad : road);
    return text;
}

QString outcome_words(const db::Outcome& outcome) {
    const EngineFault fault = engine_fault(outcome);
    if (fault == EngineFault::None) return outcome.description;
    if (fault == EngineFault::Damaged)
        return engine_fault_text(fault) + QLatin1Char('\n') + database_path() + QLatin1Char('\n') + kRestoreRoad;
    return engine_fault_text(fault);
}

QString error_text(const db::Outcome& outcome, const QString& database) {
    if (engine_fault(outcome) == EngineFault::None)
        return QStringLiteral("錯誤:%1(%2)").arg(outcome.description).arg(outcome.number);
    return QStringLiteral("錯誤:") + outcome_text(outcome, database);
}

}  // namespace kiv::app
