#pragma once
// What a print answers: the pages went out, the clerk cancelled the print
// dialog, or the printer failed with its reason. A cancel is an answer of its
// own (nothing to tell, nothing kept), never a failure without words.

#include "db/database.h"

#include <utility>

namespace kiv::report {

class [[nodiscard]] Printed {
public:
    // The pages reached the printer.
    static Printed done() { return Printed(false, {}); }
    // The clerk cancelled the print dialog: nothing was printed and nothing is to be said.
    static Printed cancelled() { return Printed(true, {}); }
    // The printer failed; the outcome says why.
    static Printed failed(db::Outcome why) {
        if (why.ok) {  // a failure says why; never an ok outcome for a print that failed
            why.ok = false;
            why.kind = db::ErrorKind::Other;
        }
        return Printed(false, std::move(why));
    }

    bool ok() const { return !cancelled_ && outcome_.ok; }
    explicit operator bool() const { return ok(); }
    bool is_cancelled() const { return cancelled_; }
    bool is_failed() const { return !outcome_.ok; }
    // The printer's failure; ok for a print done or cancelled.
    const db::Outcome& outcome() const { return outcome_; }

private:
    Printed(bool cancelled, db::Outcome outcome) : cancelled_(cancelled), outcome_(std::move(outcome)) {}
    bool cancelled_ = false;
    db::Outcome outcome_;
};

}  // namespace kiv::report
