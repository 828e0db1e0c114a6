#pragma once
// The working state of program 1200's window, shared by its tabs.

#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::p1200 {

// Which grid holds a search result.
enum class LoadedGrid { None, Batch, Query, Duplicate };
// What holds unsaved changes: the tab that holds them cannot be left, and the exit asks.
enum class EditState { None, Grid, Fields };

struct WorkState {
    QString cur_stdid;
    QString cur_stdyr1;
    LoadedGrid loaded_grid = LoadedGrid::None;
    EditState edit_state = EditState::None;  // Grid: the batch or the query grid
    int loaded_rows = 0;
    int cur_row_pos = 0;
    QList<int> seat_list;
    int seat_count = 0;
    bool cell_edit_flag = false;  // an account cell is open or refused its text: Enter keeps to it
    bool query_done = false;      // the query tab's search ran; the export needs one
    bool acct_id_changed = false;
    QString acct_id_value, off_no_value, acct_no_value, giro_no_value;
    QStringList status_list;  // identity code of each entry of Lst_status
    bool loading = false;     // fields are being set by the program, not typed
};

}  // namespace kiv::p1200
