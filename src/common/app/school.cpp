/*
 * Holds one fixed message, built on the first call and returned by reference afterwards.
 */
#include "app/school.h"

namespace kiv::app {

const QString& no_school_text() {
    static const QString text = QStringLiteral("                        查 無 資 料 ") + QStringLiteral("\r\r") +
                                QStringLiteral(" 請 先 到 學 校 基 本 資 料 設 定 新 增 資 料");
    return text;
}

}  // namespace kiv::app
