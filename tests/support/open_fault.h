#pragma once
// The file taken away right after a write: while an OpenFault lives, a statement
// that calls arm_open_fault() (a trigger's, as the write commits) makes every
// connection opened after it fail to open, as when another program takes the file
// between a save and the window's read of what it stored.

#include <sqlite3.h>

#include <atomic>

namespace kiv::test {

class OpenFault {
public:
    OpenFault() {
        armed() = false;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&init));
    }
    ~OpenFault() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&init));
        armed() = false;
    }
    OpenFault(const OpenFault&) = delete;
    OpenFault& operator=(const OpenFault&) = delete;

private:
    static std::atomic<bool>& armed() {
        static std::atomic<bool> a{false};
        return a;
    }
    static void arm(sqlite3_context* context, int, sqlite3_value**) {
        armed() = true;
        sqlite3_result_null(context);
    }
    static int init(sqlite3* db, char** error, const sqlite3_api_routines*) {
        if (armed()) {
            *error = sqlite3_mprintf("unable to open database file");
            return SQLITE_CANTOPEN;
        }
        return sqlite3_create_function(db, "arm_open_fault", 0, SQLITE_UTF8, nullptr, &arm, nullptr, nullptr);
    }
};

}  // namespace kiv::test
