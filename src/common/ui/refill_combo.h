#pragma once
// A selection list rebuilt from the database each time
// it opens, so it shows rows added since the window was loaded.

#include <QComboBox>
#include <functional>

namespace kiv::ui {

class RefillComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit RefillComboBox(QWidget* parent = nullptr);
    // The window's filler for this list; it clears and refills the items.
    void set_filler(std::function<void(QComboBox*)> filler);
    // A filler that answers whether the list was read (a failure told by it): a
    // list that could not be read does not open.
    void set_checked_filler(std::function<bool(QComboBox*)> filler);
    // False when the filler could not read the list.
    bool refill();
    void showPopup() override;

protected:
    // A list not opened yet has no entries: the arrows fill it first, so they choose from it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool(QComboBox*)> filler_;
};

}  // namespace kiv::ui
