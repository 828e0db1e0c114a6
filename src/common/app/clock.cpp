/*
 * Gives the system's local time unless a moment was fixed; an invalid QDateTime in the shared
 * static means that none is.
 */
#include "app/clock.h"

namespace kiv::app {

namespace {
QDateTime& fixed() {
    static QDateTime moment;
    return moment;
}
}  // namespace

QDateTime now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

namespace clock {
void set(const QDateTime& moment) { fixed() = moment; }
void reset() { fixed() = QDateTime(); }
}  // namespace clock

}  // namespace kiv::app
