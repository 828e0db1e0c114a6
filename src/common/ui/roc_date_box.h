#pragma once
// The ROC date mask box: "999/99/99" with "_" for an empty place, so a blank
// box reads "___/__/__" (the windows compare that text). A click puts the
// caret at the first empty place, as in every masked field of the suite.

#include <QLineEdit>

namespace kiv::ui {

class RocDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit RocDateBox(QWidget* parent = nullptr);

    static inline const QString kBlank = QStringLiteral("___/__/__");

    // The text as the box shows it, "___/__/__" when blank.
    QString shown() const { return displayText(); }
    bool blank() const { return shown() == kBlank; }
    // Shows an ROC "yyy/mm/dd" text; the empty text blanks the box.
    void show_date(const QString& roc);
};

}  // namespace kiv::ui
