#include "KIV2200F1.h"

#include "frame/frame.h"
#include "ui/roc_date_box.h"

int main(int argc, char** argv) {
    // The calendars' arrows are looked up while the fonts are read; the group list is
    // read on the start check's connection.
    kiv::db::Connection* start = nullptr;
    return kiv::frame::run_program(argc, argv,
                                   [&] { return start ? new kiv::p2200::KIV2200F1(*start) : new kiv::p2200::KIV2200F1; },
                                   {.meanwhile = [&](kiv::db::Connection& c) {
                                       kiv::ui::look_up_calendar_arrows();
                                       start = &c;
                                   }});
}
