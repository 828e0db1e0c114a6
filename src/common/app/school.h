#pragma once
// What a window says when the school record it needs has not been entered yet.

#include <QString>

namespace kiv::app {

// "查 無 資 料", then where to enter the school record.
const QString& no_school_text();

}  // namespace kiv::app
