#pragma once
// What a read answers: its value together with how the read went. A caller
// asks first (ok(), or the bool) and only then takes the value, so a failed read
// can never pass for "nothing there", "no such row" or a default.

#include "db/database.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace kiv::db {

template <class T>
class [[nodiscard]] Read {
public:
    // A read that went through, with what it found (an empty value is a true answer).
    Read(T value) : value_(std::move(value)) {}  // NOLINT: a value converts to a good read
    // A read that failed: no value (none is made, so T needs no default).
    static Read failed(Outcome why) {
        if (why.ok) {  // a failure must say why; never an ok outcome without a value
            why.ok = false;
            why.kind = ErrorKind::Other;
        }
        return Read(Failure{}, std::move(why));
    }
    // The failure of another read (of any type), passed on.
    template <class U>
    static Read failed(const Read<U>& other) {
        return failed(other.outcome());
    }

    bool ok() const { return outcome_.ok; }
    explicit operator bool() const { return outcome_.ok; }
    const Outcome& outcome() const { return outcome_; }

    // The value of a read that went through. Taking it from a failed read is a
    // fault of the caller and stops the program rather than hand on a false answer.
    const T& value() const& {
        require();
        return *value_;
    }
    // By value, so that `for (x : reader(...).value())` does not walk a temporary gone.
    T value() && {
        require();
        return std::move(*value_);
    }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    // What a window shows after it told a failed read: the value, or `shown`
    // when the read failed. Never a value to keep or write back: whatever
    // may be stored again takes value() behind the check, so a failed read's
    // default can never travel back into the file.
    T shown_or(T shown) const { return outcome_.ok ? *value_ : std::move(shown); }

private:
    struct Failure {};
    Read(Failure, Outcome why) : outcome_(std::move(why)) {}
    void require() const {
        if (!outcome_.ok) {
            std::fputs("kiv: the value of a failed read was taken\n", stderr);
            std::abort();
        }
    }
    std::optional<T> value_;  // empty exactly when the read failed
    Outcome outcome_;
};

// A read that only checks (a row exists, a code is free): the answer is the bool.
using Check = Read<bool>;

// select(), select_rows() and scalar() answering as a Read.
Read<QList<QVariantMap>> read_maps(Connection& c, const QString& sql, const QVariantList& params = {});
Read<QList<QVariantList>> read_rows(Connection& c, const QString& sql, const QVariantList& params = {});
Read<QVariant> read_scalar(Connection& c, const QString& sql, const QVariantList& params = {});

}  // namespace kiv::db
