#include "ui/build.h"

#include "ui/tab_keys.h"

#include "frame/frame.h"
#include "ui/byte_limit.h"
#include "ui/caret_start.h"
#include "ui/form_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace kiv::ui {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height) {
    auto* b = control<QPushButton>(parent, name, left, top, width, height, caption);
    // Alt+E leaves a program: the button taking that letter is the one a window close presses.
    if (accelerator_letter(caption) == QLatin1Char('E')) frame::mark_leave_button(b);
    return b;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height, const LabelStyle& style,
              const char* name) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    if (style.red) l->setStyleSheet(QStringLiteral("color: #ff0000;"));
    if (style.underline) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
    }
    l->setAlignment(style.align);
    place(l, left, top, width, height);
    return l;
}

namespace {

constexpr const char* kOffset = "kiv_design_offset";
constexpr const char* kCentred = "kiv_design_centred";
constexpr const char* kGrowth = "kiv_design_growth";
constexpr const char* kGrows = "kiv_grows_with_window";
constexpr const char* kRelayout = "kiv_relayout_pending";

bool is_control(const QObject* o) {
    const auto* w = qobject_cast<const QWidget*>(o);
    return w && !w->isWindow();
}

// The widgets from a grown grid up to the window whose geometry is ours to set:
// a tab widget lays out its own pages, so the chain steps over them.
QList<QWidget*> growth_chain(QWidget* grid, QWidget* window) {
    QList<QWidget*> chain;
    for (QWidget* w = grid; w && w != window; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        const bool laid_out_by_parent =
            qobject_cast<QStackedWidget*>(parent) || qobject_cast<QTabWidget*>(parent) || (parent && parent->layout());
        if (!laid_out_by_parent) chain.append(w);
    }
    return chain;
}

// Grows (or with a negative size shrinks) the widgets of the chains by `by`, moving
// the controls that lie right of or below a grown widget's edges along with them.
void grow_chains(const QList<QList<QWidget*>>& chains, QSize by) {
    if (by.isNull()) return;
    QSet<QWidget*> done;
    for (const auto& chain : chains) {
        for (QWidget* w : chain) {
            if (done.contains(w)) continue;
            done.insert(w);
            // Edges before a growth, after a shrink: what the siblings are compared with.
            const QRect design = by.width() >= 0 && by.height() >= 0 ? w->geometry() : QRect(w->pos(), w->size() + by);
            for (QObject* o : w->parent()->children()) {
                auto* sibling = qobject_cast<QWidget*>(o);
                if (sibling == w || !is_control(sibling) || done.contains(sibling)) continue;
                const QPoint shift(sibling->x() >= design.right() + 1 ? by.width() : 0,
                                   sibling->y() >= design.bottom() + 1 ? by.height() : 0);
                if (!shift.isNull()) sibling->move(sibling->pos() + shift);
            }
            w->resize(w->size() + by);
        }
    }
}

// What a grid takes beyond its design size: the width its columns need, and all
// the height there is. Rows come and go as the grid loads and saves; were the
// height to follow them, the centred form would move under the mouse each time.
QSize size_needed(QAbstractScrollArea* grid) {
    auto* table = qobject_cast<QTableView*>(grid);
    if (!table) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QHeaderView* across = table->horizontalHeader();
    const QHeaderView* down = table->verticalHeader();
    const int frame = 2 * table->frameWidth();
    const int width =
        across->length() + (down->isVisible() ? down->width() : 0) + frame + table->verticalScrollBar()->sizeHint().width();
    return {std::max(0, width - grid->width()), QWIDGETSIZE_MAX};
}

class DesignCentre : public QObject {
public:
    DesignCentre(QWidget* window, bool vertical) : QObject(window), window_(window), vertical_(vertical) {}

    void apply() {
        const QList<QList<QWidget*>> chains = grown_chains();
        const QSize grown = window_->property(kGrowth).toSize();
        if (grown.isValid()) grow_chains(chains, QSize(0, 0) - grown);
        window_->setProperty(kGrowth, QSize(0, 0));

        const QPoint old = design_offset(window_);
        QRect area;
        QList<QWidget*> controls;
        for (QObject* o : window_->children()) {
            if (!is_control(o)) continue;
            auto* w = static_cast<QWidget*>(o);
            controls.append(w);
            area |= w->geometry().translated(-old);
        }
        if (controls.isEmpty()) return;
        // The design's own margins on both sides: the right and bottom ones mirror the left and top.
        QSize design(area.right() + 1 + area.left(), area.bottom() + 1 + area.top());
        for (QWidget* w : controls) w->move(w->pos() - old);
        window_->setProperty(kOffset, QPoint());

        if (!chains.isEmpty()) {
            QSize needed(0, 0);
            for (QWidget* grid : grids()) needed = needed.expandedTo(size_needed(static_cast<QAbstractScrollArea*>(grid)));
            const QSize growth(std::clamp(window_->width() - design.width(), 0, needed.width()),
                               std::clamp(window_->height() - design.height(), 0, needed.height()));
            grow_chains(chains, growth);
            window_->setProperty(kGrowth, growth);
            design += growth;
        }
        const QPoint now(std::max(0, (window_->width() - design.width()) / 2),
                         vertical_ ? std::max(0, (window_->height() - design.height()) / 2) : 0);
        for (QWidget* w : controls) w->move(w->pos() + now);
        window_->setProperty(kOffset, now);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) apply();
        return false;
    }

private:
    QList<QWidget*> grids() const {
        QList<QWidget*> found;
        for (auto* w : window_->findChildren<QAbstractScrollArea*>())
            if (w->property(kGrows).toBool()) found.append(w);
        return found;
    }
    QList<QList<QWidget*>> grown_chains() const {
        QList<QList<QWidget*>> chains;
        for (QWidget* grid : grids()) chains.append(growth_chain(grid, window_));
        return chains;
    }

    QWidget* window_;
    bool vertical_;
};

}  // namespace

QPoint design_offset(const QWidget* window) { return window->property(kOffset).toPoint(); }

namespace {

// Lays the window out again once its grids have settled (rows loaded, columns sized).
void relayout_soon(QWidget* window) {
    if (window->property(kRelayout).toBool()) return;
    window->setProperty(kRelayout, true);
    QTimer::singleShot(0, window, [window] {
        window->setProperty(kRelayout, false);
        if (!window->property(kCentred).toBool()) return;
        QResizeEvent relayout(window->size(), window->size());
        QCoreApplication::sendEvent(window, &relayout);
    });
}

}  // namespace

void grow_with_window(QAbstractScrollArea* grid) {
    grid->setProperty(kGrows, true);
    QWidget* window = grid->window();
    if (auto* table = qobject_cast<QTableView*>(grid)) {
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
            QObject::connect(header, &QHeaderView::sectionCountChanged, window, [window] { relayout_soon(window); });
            QObject::connect(header, &QHeaderView::sectionResized, window, [window] { relayout_soon(window); });
        }
    }
    relayout_soon(window);
}

void centre_design_area(QWidget* window, bool vertical) {
    if (window->property(kCentred).toBool()) return;
    window->setProperty(kCentred, true);
    window->installEventFilter(new DesignCentre(window, vertical));
}

void init_program_window(QWidget* window, const char* form_name) {
    window->setObjectName(QLatin1String(form_name));
    window->setWindowTitle(frame::window_caption());
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    refuse_non_big5_everywhere();
    install_field_entry_rules();
    install_tab_keys();
    centre_design_area(window);
}

QLabel* figure_box(QWidget* parent, const char* name, int left, int top, int width, int height) {
    QLabel* l = label(parent, QString(), left, top, width, height, {.align = Qt::AlignRight | Qt::AlignVCenter}, name);
    l->setFrameShape(QFrame::Box);
    return l;
}

QGroupBox* program_frame(QWidget* window, const char* frame_name, const QString& frame_caption, const QString& program_name,
                         int left, int top, int width, int height, const FrameLabels& labels) {
    auto* frame = control<QGroupBox>(window, frame_name, left, top, width, height, frame_caption);
    const QRect& c = labels.caption;
    const QRect& n = labels.name;
    label(frame, QStringLiteral("程式名稱"), c.x(), c.y(), c.width(), c.height(), {}, labels.caption_object);
    label(frame, program_name, n.x(), n.y(), n.width(), n.height(), {.underline = labels.underline}, labels.name_object);
    return frame;
}

std::pair<QLabel*, QLabel*> frame_labels(const QGroupBox* frame) {
    // The frame's two labels, in the order it made them.
    const auto labels = frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return {labels.value(0), labels.value(1)};
}

void disconnect_controls(QWidget* window) {
    for (QObject* child : window->findChildren<QObject*>()) QObject::disconnect(child, nullptr, window, nullptr);
    // The application's focus changes reach a window on its way out too.
    if (QCoreApplication::instance()) QObject::disconnect(QCoreApplication::instance(), nullptr, window, nullptr);
}

}  // namespace kiv::ui
