#pragma once
// Bare SQLite for the floors, every call checked: a floor whose statement fails
// did less than the layer it is set against, so it must fail its benchmark and
// never give a ratio. A failure is kept in floor_error() until it is cleared.
#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kiv::bench {

// Why a floor statement failed since the last clear_floor_error(); empty when none did.
inline std::string& floor_error() {
    static std::string e;
    return e;
}
inline void clear_floor_error() { floor_error().clear(); }

inline bool checked(sqlite3* db, int rc, int want, const char* what) {
    if (rc == want) return true;
    const std::string why = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (floor_error().empty()) floor_error() = why;
    std::fprintf(stderr, "floor statement failed: %s\n", why.c_str());
    return false;
}

// One prepared statement. Texts are bound without a copy: they must live until run() or next().
class Stmt {
public:
    Stmt(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
    Stmt& text(int i, const QByteArray& s) {
        return bound(sqlite3_bind_text(st_, i, s.constData(), int(s.size()), SQLITE_STATIC));
    }
    Stmt& text(int i, const char* s) { return bound(sqlite3_bind_text(st_, i, s, -1, SQLITE_STATIC)); }
    Stmt& integer(int i, sqlite3_int64 v) { return bound(sqlite3_bind_int64(st_, i, v)); }
    Stmt& real(int i, double v) { return bound(sqlite3_bind_double(st_, i, v)); }
    Stmt& null(int i) { return bound(sqlite3_bind_null(st_, i)); }
    // Runs a write to its end; false when it failed.
    bool run() {
        const bool ok = st_ && checked(db_, sqlite3_step(st_), SQLITE_DONE, sql());
        if (st_) sqlite3_reset(st_);
        return ok;
    }
    // Runs a write that must change exactly `rows` rows.
    bool run_changing(int rows) {
        if (!run()) return false;
        return checked(db_, sqlite3_changes(db_), rows, "rows changed");
    }
    // The next row of a read: false at its end (the statement is reset) or on failure.
    bool next() {
        if (!st_) return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        checked(db_, rc, SQLITE_DONE, sql());
        sqlite3_reset(st_);
        return false;
    }
    sqlite3_stmt* get() const { return st_; }

private:
    const char* sql() const { return st_ ? sqlite3_sql(st_) : "statement"; }
    Stmt& bound(int rc) {
        checked(db_, rc, SQLITE_OK, "bind");
        return *this;
    }
    sqlite3* db_;
    sqlite3_stmt* st_;
};

// A bare connection: the file opened read-write, statements finalized and the file closed when it goes.
class Bare {
public:
    explicit Bare(const QByteArray& path) {
        if (!checked(nullptr, sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK, "open")) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Bare() {
        for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    bool exec(const char* sql) { return db_ && checked(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK, sql); }
    Stmt prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (db_ && checked(db_, sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK, sql)) statements_.push_back(st);
        return Stmt(db_, st);
    }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

// A work table read back as a print reads it: every row, each column's value
// (a text's bytes, a number) looked at in place, nothing made of them. The rows'
// count, or -1 when the read failed.
inline int read_back(sqlite3* db, const QByteArray& select) {
    sqlite3_stmt* st = nullptr;
    if (!checked(db, sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr), SQLITE_OK, select.constData())) return -1;
    const int n = sqlite3_column_count(st);
    sqlite3_int64 seen = 0;
    int rows = 0, rc = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: seen += sqlite3_column_int64(st, i); break;
                default: {
                    const unsigned char* text = sqlite3_column_text(st, i);
                    const int bytes = sqlite3_column_bytes(st, i);
                    seen += bytes + (bytes > 0 ? text[bytes - 1] : 0);
                }
            }
    }
    const bool ok = checked(db, rc, SQLITE_DONE, select.constData());
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(seen);
    return ok ? rows : -1;
}
// "select <columns> from <table> order by Grade, Clsid, Seatno<then>": the read-back a print makes.
inline QByteArray read_back_sql(const QStringList& columns, const char* table, const char* then = "") {
    return QStringLiteral("select %1 from %2 order by Grade, Clsid, Seatno%3")
        .arg(columns.join(QStringLiteral(", ")), QLatin1String(table), QLatin1String(then))
        .toUtf8();
}

// A listing's floor writes each row as one line of a listing's width (100
// bytes: its columns' texts cut or padded alike), one fwrite a line.
constexpr int kListingWidth = 100;
inline void listing_line(sqlite3_stmt* q, FILE* out) {
    char line[kListingWidth + 2];
    const int n = sqlite3_column_count(q);
    const int w = kListingWidth / n;
    int at = 0;
    for (int c = 0; c < n; ++c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
        at += std::snprintf(line + at, sizeof line - at, "%-*.*s", w, w, t ? t : "");
    }
    while (at < kListingWidth) line[at++] = ' ';
    line[at++] = '\r';
    line[at++] = '\n';
    std::fwrite(line, 1, at, out);
}

// The median of five runs of `work` in milliseconds, each after `before` (not
// timed); 0 when a floor statement failed in any of them.
inline double median_ms(const std::function<void()>& work, const std::function<void()>& before = {}) {
    clear_floor_error();
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        if (before) before();
        QElapsedTimer t;
        t.start();
        work();
        if (!floor_error().empty()) return 0;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A benchmark's loop over `work`, each round after `before` (not timed); a
// failed floor statement ends it as failed.
inline void rounds(benchmark::State& state, const std::function<void()>& work, const std::function<void()>& before = {}) {
    clear_floor_error();
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        work();
        if (!floor_error().empty()) return state.SkipWithError(floor_error().c_str());
    }
}

}  // namespace kiv::bench
