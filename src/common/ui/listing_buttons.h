#pragma once
// The buttons of a listing window: "列印 P", "預覽列印 Z", "清除 X" and "離開 E".

#include <functional>

class QPushButton;
class QWidget;

namespace kiv::ui {

struct ListingButtons {
    QPushButton* print = nullptr;    // Cmd_print
    QPushButton* preview = nullptr;  // Cmd_preprint
    QPushButton* clear = nullptr;    // Cmd_clear
    QPushButton* exit = nullptr;     // Cmd_exit

    // Print and preview call `command` with whether it is the preview, clear calls
    // `clear_fields`, exit goes back to the menu.
    void connect(QWidget* window, const std::function<void(bool preview)>& command,
                 const std::function<void()>& clear_fields) const;
    // Runs `work` with the four buttons disabled under the wait cursor.
    void wait_while(const std::function<void()>& work) const;
};

// The buttons in the bar Frame2 across the foot of a listing window.
ListingButtons listing_bar(QWidget* parent);

}  // namespace kiv::ui
