#pragma once
// The suite's one clock: every "today" and "now" a program uses comes from here,
// so that tests can fix the date a rule depends on (a new school year, a due date).

#include <QDate>
#include <QDateTime>

namespace kiv::app {

QDateTime now();
QDate today();

namespace clock {
// Fixes the clock at `moment` until reset() (tests only).
void set(const QDateTime& moment);
void reset();
}  // namespace clock

}  // namespace kiv::app
