#pragma once
// Compaction of KIV.mdb: the database is written compacted into a temporary
// file in mdb/ and renamed over KIV.mdb in one step, so that at every moment
// KIV.mdb is a complete database.

#include <QString>
#include <functional>

namespace kiv::db {

enum class CompactReport {
    Standard,  // "錯誤:" description "(" number ")", title "Morvane"
    Batch,     // program 2200: "錯 誤:" description "(" number ")(" step code ")", empty title
};

// The temporary file names the programs use.
inline constexpr const char* compact_temp_6200 = "kiv6200tmp.mdb";  // 6200 and 2200
inline constexpr const char* compact_temp_2700 = "kiv2700tmp.mdb";
inline constexpr const char* compact_temp_3700 = "kiv3700tmp.mdb";
inline constexpr const char* compact_temp_6100 = "kiv6100tmp.mdb";
inline constexpr const char* compact_temp_6400 = "kiv6400tmp.mdb";
inline constexpr const char* compact_temp_6600 = "kiv6600tmp.mdb";

// How a compaction ended. On failure: the reason, its number (errno or the
// engine's code) and the step code the batch report shows.
struct [[nodiscard]] Compaction {
    bool ok = true;
    bool stopped = false;  // stopped on the spot by a test's simulated crash: nothing to report
    QString description;
    int number = 0;
    QString step;
    bool engine = false;  // the description and number are the engine's result
    QString folder;       // the folder of KIV.mdb and the temporary file, which a failure names
    explicit operator bool() const { return ok; }
};

// Compacts the session's mdb/KIV.mdb through mdb/<temp_file_name> and says how it
// ended; frame::compress_mdb shows the box. With the Batch style a leftover that
// cannot be removed is not a failure of its own. A KIV.mdb that may not be written is
// refused before anything, as every write refuses it; the temporary file's failures
// are told by the folder's fault (the folder then named), never by the temporary file.
// Every connection of the caller to KIV.mdb must be closed.
Compaction compact_database(const QString& temp_file_name = QString::fromLatin1(compact_temp_6200),
                            CompactReport style = CompactReport::Standard);

// What a compaction killed before its swap left: mdb/<temp_file_name> with its journals
// (a full copy of the office's data). A program removes its own at its start.
void remove_compaction_leftover(const QString& temp_file_name);

namespace testing {
// Steps a test can break: "leftovers", "vacuum", "sync", "lock", "rename".
enum class Fault { None, Fail, Crash };  // Crash: stop on the spot, as a killed process would
void set_compaction_fault(std::function<Fault(const QString& step)> fault);
}  // namespace testing

}  // namespace kiv::db
