#pragma once
// The working state of program 1200's window, shared by its tabs.

#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::p1200 {

struct WorkState {
    QString cur_stdid;
    QString cur_stdyr1;
    QString loaded_grid = QStringLiteral("0");  // "0" none, "1" batch grid, "2" query grid, "3" duplicate grid
    int edit_state = 0;                         // 0 nothing unsaved, 1 a grid, 2 the single-entry fields
    int loaded_rows = 0;
    int cur_row_pos = 0;
    QList<int> seat_list;
    int seat_count = 0;
    int cell_edit_flag = 0;
    int query_done = 0;
    bool acct_id_changed = false;
    QString acct_id_value, off_no_value, acct_no_value, giro_no_value;
    QStringList status_list;  // identity code of each entry of Lst_status
    bool loading = false;     // fields are being set by the program, not typed
};

}  // namespace kiv::p1200
