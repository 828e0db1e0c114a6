#pragma once
// Program 1200: the students of the school. One student at a time on the
// first tab, a query with corrections in a grid on the third; the class batch
// and the duplicate search have their tabs beside them. Each tab is its own
// class over the shared working state; the window holds the frame, the tab
// switching and the resets that reach every tab.

#include "batch_tab.h"
#include "duplicate_tab.h"
#include "kiv1200_core.h"
#include "query_tab.h"
#include "single_tab.h"
#include "ui/forward.h"
#include "ui/program_window.h"
#include "work_state.h"

#include <QWidget>

namespace kiv::p1200 {

class KIV1200F1 : public ui::ProgramWindow {
    Q_OBJECT
public:
    explicit KIV1200F1(QWidget* parent = nullptr);
    ~KIV1200F1() override;

    QLabel* Label7;
    QTabWidget* SST_Single;
    SingleTab* single_tab;        // "單筆資料登錄"
    BatchTab* batch_tab;          // "多筆資料登錄"
    QueryTab* query_tab;          // "資料查詢及修改"
    DuplicateTab* duplicate_tab;  // "異常資料查詢"

    const WorkState& state() const { return st_; }

    // Every tab emptied; false when the identity list could not be read (told).
    bool clear_Text();
    // The first tab emptied and nothing loaded; false as clear_Text.
    bool clear_Text1();

private:
    void Form_Load();
    void insert_CBO(bool check_school);
    void tab_changed(int index);
    void exit_click();

    WorkState st_;
    int shown_tab_ = 0;
};

}  // namespace kiv::p1200

using kiv::p1200::KIV1200F1;
