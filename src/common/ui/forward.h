#pragma once
// The controls a window's header names only by pointer, declared once for every
// window header instead of in each.

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace kiv::ui {
class ChoiceList;
class CodeGrid;
class PaymentFilter;
class RefillComboBox;
class RocDateBox;
class SlipSelection;
}  // namespace kiv::ui
